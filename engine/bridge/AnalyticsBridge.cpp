/*
 * Passes events straight to the handler installed on one process-wide bridge, or drops them
 * without one.
 */
#include "engine/bridge/AnalyticsBridge.h"

namespace eng {

AnalyticsBridge& AnalyticsBridge::shared() {
    static AnalyticsBridge bridge;
    return bridge;
}

void AnalyticsBridge::logEvent(const std::string& eventName, const Dictionary& parameters) const {
    if (m_handler) m_handler(eventName, parameters);
}

}  // namespace eng
