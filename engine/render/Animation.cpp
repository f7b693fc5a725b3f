/*
 * Builds frame sequences with a delay and a loop count, and shares them by name through one cache.
 * An animation holds a reference to each of its frames from create until its destructor.
 */
#include "engine/render/Animation.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, int loops) {
    auto* animation = new Animation();
    for (SpriteFrame* frame : frames) {
        if (!frame) continue;  // a missing frame leaves no hole to draw
        frame->retain();
        animation->m_frames.push_back(frame);
    }
    // A negative or NaN delay fails the comparison and becomes 0.
    animation->m_delay = delayPerUnit > 0 ? delayPerUnit : 0;
    animation->m_loops = loops;
    // The caller gets no reference of its own and must retain the animation to keep it.
    animation->autorelease();
    return animation;
}

Animation::~Animation() {
    for (SpriteFrame* frame : m_frames) frame->release();
}

AnimationCache& AnimationCache::shared() {
    // Never deleted, so the cache outlives static objects that use it during exit.
    static AnimationCache* cache = new AnimationCache();
    return *cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        log("AnimationCache: no animation to add as %s", name.c_str());
        return;
    }
    m_animations.put(name, animation);
}

Animation* AnimationCache::animationByName(const std::string& name) const { return m_animations.find(name); }

void AnimationCache::removeAnimationByName(const std::string& name) { m_animations.erase(name); }

void AnimationCache::removeAll() { m_animations.clear(); }

}  // namespace eng
