/*
 * Guards the dispatcher calls with a flag: a repeated `add` keeps the first priority and swallow
 * setting, and a repeated `remove` does nothing.
 */
#include "engine/controls/TouchRegistration.h"

#include "engine/input/TouchDispatcher.h"

namespace eng {

void TouchRegistration::add(int priority, bool swallows) {
    if (m_registered) return;
    TouchDispatcher::shared().addTargetedDelegate(m_delegate, priority, swallows);
    m_registered = true;
}

void TouchRegistration::remove() {
    if (!m_registered) return;
    TouchDispatcher::shared().removeDelegate(m_delegate);
    m_registered = false;
}

}  // namespace eng
