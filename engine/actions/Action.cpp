/*
 * Turns time steps into progress for update(): an interval action reports its elapsed share of the
 * duration, an instant one reports 1 in its first step. m_done then blocks further updates until
 * startWithTarget() clears it.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace eng {

ActionInterval::ActionInterval(float duration) { m_duration = std::max(0.0f, duration); }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_started = true;
    m_done = false;
}

void ActionInterval::step(float dt) {
    if (m_done) return;
    m_elapsed += std::max(0.0f, dt);
    // A zero duration always ends here, so the division below never divides by zero.
    if (m_elapsed + kTimeSlack >= m_duration) {
        m_done = true;
        update(1.0f);  // exactly once, so the action ends on its target value
        return;
    }
    update(static_cast<float>(m_elapsed / m_duration));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float dt) {
    if (m_done) return;
    m_done = true;
    update(1.0f);
}

}  // namespace eng
