// Frame animation on a sprite (kept apart from the other actions, which do
// not need sprites).
#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

// The null check has to come before the constructor, whose initialiser list already reads the
// animation.
Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate: null animation");
        return nullptr;
    }
    auto* action = new Animate(animation);
    action->autorelease();
    return action;
}

// Counts below 1 are treated as one pass, so a duration of 0.4 with 3 loops lasts 1.2, and with 0
// loops 0.4.
Animate::Animate(Animation* animation)
    : ActionInterval(animation->duration() * static_cast<float>(std::max(1, animation->loops()))),
      m_animation(animation) {
    m_animation->retain();
}

Animate::~Animate() {
    releaseAndNull(m_originalFrame);
    m_animation->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No real index equals -1, so update(0) below sets a frame even when the action is started
    // again.
    m_lastIndex = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        log("Animate: the target is not a sprite, nothing is shown");
        return;
    }
    // The frame must be saved before update(0) replaces it, or stop() would restore the
    // animation's own first frame.
    assignRetained(m_originalFrame, sprite->displayFrame());
    update(0);  // the first frame shows from the start
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->frames();
    if (!sprite || frames.empty()) return;
    const int count = static_cast<int>(frames.size());
    // With 4 frames and 2 loops there are 8 units: t = 0.5 gives unit 4, so index 0 of the second
    // pass, and t = 1 gives unit 7, index 3.
    const int units = count * std::max(1, m_animation->loops());
    // Each frame shows for one delay unit; the last one stays at the end.
    int unit = t >= 1.0f ? units - 1 : static_cast<int>(std::floor(t * static_cast<float>(units)));
    unit = std::clamp(unit, 0, units - 1);
    const int index = unit % count;
    if (index == m_lastIndex) return;
    m_lastIndex = index;
    if (frames[index]) sprite->setDisplayFrame(frames[index]);
}

void Animate::stop() {
    // The restore reads m_target, so it comes before the base class stop.
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    if (sprite && m_animation->restoreOriginalFrame() && m_originalFrame) sprite->setDisplayFrame(m_originalFrame);
    releaseAndNull(m_originalFrame);
    ActionInterval::stop();
}

Action* Animate::clone() const { return Animate::create(m_animation); }

}  // namespace eng
