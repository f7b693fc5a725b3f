#pragma once
// A targeted delegate's entry in the touch dispatcher, held at most once and
// given up at the latest when its holder is destroyed: the dispatcher keeps
// plain pointers, so a delegate must never outlive its entry.
#include "engine/input/Touch.h"

namespace eng {

class TouchRegistration {
public:
    explicit TouchRegistration(TargetedTouchDelegate* delegate) : m_delegate(delegate) {}
    ~TouchRegistration() { remove(); }
    TouchRegistration(const TouchRegistration&) = delete;
    TouchRegistration& operator=(const TouchRegistration&) = delete;

    // Registers the delegate unless it already is.
    void add(int priority, bool swallows);
    void remove();
    bool isRegistered() const { return m_registered; }

private:
    TargetedTouchDelegate* m_delegate;
    bool m_registered = false;
};

}  // namespace eng
