// Actions on a progress timer's percentage.
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"

namespace eng {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    // The new action is handed to the autorelease pool, so a caller that keeps it must retain it.
    auto* action = new ProgressFromTo(duration, fromPercent, toPercent);
    action->autorelease();
    return action;
}

void ProgressFromTo::update(float t) {
    auto* timer = dynamic_cast<ProgressTimer*>(m_target);
    if (!timer) return;
    // The end value is set exactly at t == 1 rather than computed, which avoids rounding error.
    // From 20 to 80, t = 0.25 gives 35.
    timer->setPercentage(t == 1.0f ? m_to : m_from + (m_to - m_from) * t);
}

Action* ProgressFromTo::clone() const { return ProgressFromTo::create(m_duration, m_from, m_to); }

ProgressTo* ProgressTo::create(float duration, float toPercent) {
    auto* action = new ProgressTo(duration, toPercent);
    action->autorelease();
    return action;
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (!timer) {
        log("ProgressTo: the target is not a progress timer");
        return;
    }
    // The start value is read when the action starts, not when it is created, so it continues from
    // wherever the timer stands then.
    m_from = timer->getPercentage();
}

// Only the end value is passed on; the copy reads its own start value from its target.
Action* ProgressTo::clone() const { return ProgressTo::create(m_duration, m_to); }

}  // namespace eng
