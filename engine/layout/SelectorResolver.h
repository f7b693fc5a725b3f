#pragma once
// When a layout document is loaded with an owner, the reader asks the owner
// to resolve each button's selector name into a handler. An owner that
// answers with an empty handler leaves the button without one.
#include <functional>
#include <string>

namespace eng {

class Ref;

// sender: the button (or menu item); event: the control event it reports
// (1 touch down, 16 drag exit, 32 touch up inside, 128 touch cancel; menu
// items report 32).
using ControlHandler = std::function<void(Ref* sender, int event)>;

class SelectorResolver {
public:
    virtual ~SelectorResolver() = default;
    virtual ControlHandler resolveMenuItemSelector(Ref* target, const std::string& selectorName) = 0;
    virtual ControlHandler resolveControlSelector(Ref* target, const std::string& selectorName) = 0;
};

}  // namespace eng
