#include "ui/ButtonLock.h"

#include "engine/controls/Button.h"

bool ButtonLock::admit(eng::Ref* sender, int event) {
    if (m_locked && sender != m_holder) return false;
    if (event != eng::CONTROL_EVENT_TOUCH_DOWN) return true;
    m_locked = true;
    m_holder = sender;
    return false;
}

void ButtonLock::letGo(int event) {
    if (event != eng::CONTROL_EVENT_DRAG_EXIT && event != eng::CONTROL_EVENT_TOUCH_UP_INSIDE &&
        event != eng::CONTROL_EVENT_TOUCH_UP_OUTSIDE && event != eng::CONTROL_EVENT_TOUCH_CANCEL)
        return;
    m_unlocking = true;
    m_holder = nullptr;
}

void ButtonLock::update(float dt) {
    // A held button that left the stage under the finger never reports the
    // end of its press: it lets go now.
    if (m_locked && !m_unlocking && m_holder && eng::Button::takeLostPress(m_holder))
        letGo(eng::CONTROL_EVENT_TOUCH_CANCEL);
    if (!m_unlocking) return;
    m_unlockTimer -= dt;
    if (m_unlockTimer > 0) return;
    m_locked = false;
    m_unlockTimer = UNLOCK_SECONDS;
    m_unlocking = false;
}

void ButtonLock::reset() {
    m_locked = false;
    m_holder = nullptr;
    m_unlocking = false;
    m_unlockTimer = UNLOCK_SECONDS;
}
