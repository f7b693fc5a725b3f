#pragma once
// The seam to the platform's analytics package: an event name with an
// ordered dictionary of parameters (integer and string objects). On a phone
// the handler forwards them to the analytics service; on the desktop the
// platform stand-in records them. Without a handler events go nowhere.
#include <functional>
#include <string>

#include "engine/base/Dictionary.h"

namespace eng {

class AnalyticsBridge {
public:
    using Handler = std::function<void(const std::string& eventName, const Dictionary& parameters)>;

    static AnalyticsBridge& shared();

    // An empty handler removes the current one.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    bool hasHandler() const { return static_cast<bool>(m_handler); }

    void logEvent(const std::string& eventName, const Dictionary& parameters) const;

private:
    Handler m_handler;
};

}  // namespace eng
