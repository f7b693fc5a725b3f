#pragma once
// The director owns the frame loop: it holds the running scene, the design
// resolution with show-all letterboxing, the content scale and the clock.
//
// One frame (`drawScene`): tick the scheduler (timers, per-frame updates,
// actions) with the frame interval, perform a requested scene replacement,
// draw the running scene (and the outgoing one during a cross-fade), then
// drain the autorelease pool. Hosts call `drawScene` with real or virtual
// time; headless runs always step the fixed frame interval.
//
// Scene switches: `runWithScene` enters the first scene at once. A
// replacement waits for the end of the update phase of the current (or, when
// asked between frames, the next) frame: the old scene exits (and is cleaned
// up), then the new one enters. A cross-fade enters the new scene at the
// same point and makes it the running scene at once; the old one stays on
// the stage, drawn over the new one with alpha 1 - progress, and exits once
// the duration is over. Touch dispatch is off while a cross-fade runs.
#include <functional>

#include "engine/base/Geometry.h"

namespace eng {

class Scene;

class Director {
public:
    static Director& shared();

    // Physical size of the drawing surface in pixels.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return m_frameSize; }
    // Show-all: the whole design area stays visible, scaled uniformly, centred.
    void setDesignResolutionSize(float width, float height);
    // The show-all fit of a design area into a frame: the smaller of the two
    // ratios, the rest split evenly into borders on both sides of the longer
    // dimension (offset in pixels from the lower left).
    static void showAllFit(const Size& frame, const Size& design, float& scale, Point& offset);
    Size getWinSize() const { return m_designSize; }  // design units
    Size getVisibleSize() const { return m_designSize; }
    float getViewScale() const { return m_viewScale; }
    Point getViewOffset() const { return m_viewOffset; }  // pixels, lower left
    // Pixel position (from the top-left of the surface, as hosts get it) to
    // design units.
    Point convertToDesign(const Point& pixelFromTopLeft) const;

    // Artwork pixels per design unit; always positive (anything else reads 1).
    void setContentScaleFactor(float scale) { m_contentScale = scale > 0 ? scale : 1.0f; }
    float getContentScaleFactor() const { return m_contentScale; }

    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double getAnimationInterval() const { return m_interval; }
    void setDisplayStats(bool show) { m_displayStats = show; }

    void runWithScene(Scene* scene);
    // The replacement happens at the end of the current (or next) frame's
    // update phase.
    void replaceScene(Scene* scene);
    void replaceSceneWithCrossFade(Scene* scene, float duration);
    Scene* getRunningScene() const { return m_runningScene; }
    bool isInTransition() const { return m_fadeScene != nullptr; }

    void pause();  // stops the scheduler (timers, updates, actions); drawing goes on
    void resume();
    bool isPaused() const { return m_paused; }

    // One frame with the given elapsed time.
    void drawScene(float dt);
    // Fast-forward: each frame runs `updates` update phases of `dt` each
    // (timers, updates, actions, scene switches: the same steps in the same
    // order as that many frames) and draws once. 1 is normal speed; a
    // change made during a frame's updates counts from the next one.
    void setUpdatesPerFrame(int updates) { m_updatesPerFrame = updates < 1 ? 1 : updates; }
    int getUpdatesPerFrame() const { return m_updatesPerFrame; }
    // Frames since start and total virtual time stepped.
    unsigned long getTotalFrames() const { return m_totalFrames; }
    double getTotalTime() const { return m_totalTime; }
    void setClearColor(const Color4B& color) { m_clearColor = color; }

    // Drops textures, frames and cached file paths nobody uses.
    void purgeCachedData();
    // The same, once the scene being replaced has left: at the end of the
    // frame that switches (after its cross-fade, if one runs), when the old
    // scene and the frame's autoreleased objects have let go of their
    // textures. Purging before the switch would keep the old scene's
    // pictures in memory for as long as the new one shows.
    void purgeCachedDataAfterSceneChange() { m_purgeAfterChange = true; }
    // Tears the running scene down (exit notifications, cleanup) and empties
    // caches. Timers and actions of nodes outside the scene stay scheduled.
    void end();

    // Called after each frame's update phase, before drawing (hosts use it
    // for screenshots and tests for inspection).
    void setAfterUpdateHook(std::function<void()> hook) { m_afterUpdate = std::move(hook); }

private:
    void applyViewTransform();
    void setNextScene();
    void finishCrossFade();
    static void retireScene(Scene* scene);

    Size m_frameSize{320, 480};
    Size m_designSize{320, 480};
    float m_viewScale = 1;
    Point m_viewOffset;
    float m_contentScale = 1;
    double m_interval = 1.0 / 60.0;
    bool m_displayStats = false;
    bool m_paused = false;
    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;
    float m_nextFade = 0;
    Scene* m_fadeScene = nullptr;  // outgoing scene while a cross-fade runs
    float m_fadeElapsed = 0, m_fadeDuration = 0;
    bool m_dispatchBeforeFade = true;
    bool m_purgeAfterChange = false;
    int m_updatesPerFrame = 1;
    unsigned long m_totalFrames = 0;
    double m_totalTime = 0;
    Color4B m_clearColor{0, 0, 0, 255};
    std::function<void()> m_afterUpdate;
};

}  // namespace eng
