#pragma once
// What every text-showing node offers, so that code which translates or
// rewrites texts (the UI node cache) treats TTF and atlas labels alike.
#include <string>

namespace eng {

class LabelText {
public:
    virtual ~LabelText() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

}  // namespace eng
