/*
 * Pairs a fixed list of frames and its timing with a cache that hands animations out by name. An
 * animation's frames, delay and loop count have no setters, so they are settled when `create`
 * returns, while the restore flag may change later. One animation can be looked up and used many
 * times through the shared cache.
 */
#pragma once
// A frame animation of the engine (a list of sprite frames and a delay), and
// the cache that keeps them by name.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RetainedMap.h"

namespace eng {

class SpriteFrame;

class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, int loops = 1);
    ~Animation() override;
    const std::vector<SpriteFrame*>& frames() const { return m_frames; }
    float delayPerUnit() const { return m_delay; }
    // Length of a single pass, with `loops()` left out: 8 frames at a delay of 0.1 give 0.8, even
    // with 3 loops.
    float duration() const { return m_delay * static_cast<float>(m_frames.size()); }
    int loops() const { return m_loops; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool restoreOriginalFrame() const { return m_restoreOriginalFrame; }

private:
    Animation() = default;
    std::vector<SpriteFrame*> m_frames;
    float m_delay = 0;
    int m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

class AnimationCache {
public:
    static AnimationCache& shared();
    void addAnimation(Animation* animation, const std::string& name);
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    void removeAll();

private:
    RetainedMap<Animation> m_animations;
};

}  // namespace eng
