/*
 * Runs the frame loop and owns the scenes it shows. A replacement request only parks a retained
 * scene; the frame carries it out after the scheduler has ticked, so scenes aren't swapped in the
 * middle of their own timers. The reference taken for a scene travels with its pointer from the
 * pending slot to the running one, and on to the fade slot if it fades out, until the scene is
 * retired.
 */
#include "engine/director/Director.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"

namespace eng {

Director& Director::shared() {
    static Director instance;
    return instance;
}

// --- view ------------------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
    m_frameSize = Size(width, height);
    applyViewTransform();
}

void Director::setDesignResolutionSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        log("Director: design size %gx%g ignored", width, height);
        return;
    }
    m_designSize = Size(width, height);
    applyViewTransform();
}

void Director::showAllFit(const Size& frame, const Size& design, float& scale, Point& offset) {
    // A 1024x768 frame and a 320x480 design give ratios 3.2 and 1.6. The smaller, 1.6, makes the
    // picture 512 pixels wide, so the offset is (256, 0).
    const float scaleX = frame.width / design.width, scaleY = frame.height / design.height;
    scale = scaleX < scaleY ? scaleX : scaleY;
    // The borders in double precision, so the stored floats are the nearest
    // to the exact split.
    const double s = scale;
    offset = Point(static_cast<float>((static_cast<double>(frame.width) - s * design.width) / 2),
                   static_cast<float>((static_cast<double>(frame.height) - s * design.height) / 2));
}

void Director::applyViewTransform() {
    showAllFit(m_frameSize, m_designSize, m_viewScale, m_viewOffset);
    Renderer::shared().setViewTransform(m_viewScale, m_viewOffset.x, m_viewOffset.y);
}

Point Director::convertToDesign(const Point& pixelFromTopLeft) const {
    // A frame with a zero side gives a scale of 0, which must not be divided by.
    if (m_viewScale <= 0) return Point();
    // Hosts count y downwards, the design upwards. With the 1024x768 frame above, pixel (512, 384)
    // becomes (160, 240), the middle of the design.
    const float fromBottom = m_frameSize.height - pixelFromTopLeft.y;
    return Point((pixelFromTopLeft.x - m_viewOffset.x) / m_viewScale, (fromBottom - m_viewOffset.y) / m_viewScale);
}

// --- scenes -------------------------------------------------------------------------

void Director::retireScene(Scene* scene) {
    if (!scene) return;
    // The order matters: the scene exits while its nodes are still intact, and the release comes
    // last because it may destroy the scene.
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
    scene->release();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director: runWithScene with a null scene ignored");
        return;
    }
    if (m_runningScene) {
        log("Director: runWithScene while a scene runs, replacing it instead");
        replaceScene(scene);
        return;
    }
    scene->retain();
    m_runningScene = scene;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) { replaceSceneWithCrossFade(scene, 0); }

void Director::replaceSceneWithCrossFade(Scene* scene, float duration) {
    if (!scene) {
        log("Director: replaceScene with a null scene ignored");
        return;
    }
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    // With another scene pending, asking for the running one is let through: it takes the pending
    // slot and so calls the switch off.
    if (scene == m_runningScene && !m_nextScene) {
        log("Director: the scene to show is already running");
        return;
    }
    // A later request replaces an earlier one that has not happened yet.
    assignRetained(m_nextScene, scene);
    // Overwritten together with the scene, so a later plain replacement also drops the fade of the
    // earlier request.
    m_nextFade = std::max(0.0f, duration);
}

void Director::setNextScene() {
    Scene* next = m_nextScene;
    // Emptied before any scene callback runs, so a replacement requested from one stays pending
    // for a later switch.
    m_nextScene = nullptr;
    // A fade still running is cut short first. This also restores touch dispatch; otherwise the
    // code below would save the disabled state and put that back after the new fade.
    if (m_fadeScene) finishCrossFade();
    Scene* old = m_runningScene;
    if (next == old) {  // asked back for the scene that runs: nothing to do
        // Gives up only the pending reference; the running slot holds its own.
        next->release();
        return;
    }
    if (m_nextFade > 0 && old) {
        m_fadeScene = old;  // keeps the running scene's reference
        m_fadeElapsed = 0;
        m_fadeDuration = m_nextFade;
        m_dispatchBeforeFade = TouchDispatcher::shared().isDispatchEnabled();
        TouchDispatcher::shared().setDispatchEnabled(false);
    } else {
        retireScene(old);
    }
    m_runningScene = next;  // takes the pending reference
    // Reset before the scene enters, since its onEnter may request a fade of its own.
    m_nextFade = 0;
    next->onEnter();
}

void Director::finishCrossFade() {
    Scene* old = m_fadeScene;
    m_fadeScene = nullptr;
    m_fadeElapsed = m_fadeDuration = 0;
    TouchDispatcher::shared().setDispatchEnabled(m_dispatchBeforeFade);
    retireScene(old);
}

// --- pause ------------------------------------------------------------------------------

void Director::pause() {
    m_paused = true;
    Scheduler::shared().setPaused(true);
}

void Director::resume() {
    m_paused = false;
    Scheduler::shared().setPaused(false);
}

// --- the frame --------------------------------------------------------------------------------

void Director::drawScene(float dt) {
    if (!(dt >= 0)) dt = 0;  // negative or NaN frame times count as nothing
    // Calls from the platform side's own threads, queued since the last frame.
    runMainThreadTasks();
    const int updates = m_updatesPerFrame;
    for (int i = 0; i < updates; ++i) {
        // Update phase: timers, updates and actions (nothing while paused).
        Scheduler::shared().tick(dt);
        // A running fade advances before a new switch, so a fade started in
        // this frame shows the old scene fully once and lasts its whole
        // duration.
        if (m_fadeScene && !m_paused) {
            m_fadeElapsed += dt;
            // The small tolerance absorbs rounding in the summed frame times, which could
            // otherwise fall just short of the duration and add a frame to the fade.
            if (m_fadeElapsed + 1e-6f >= m_fadeDuration) finishCrossFade();
        }
        if (m_nextScene) setNextScene();
        // The last update leaves its drain and its time to the end of the frame, after drawing.
        // With three updates, two add dt here and one below: three dt in total, but one frame
        // counted.
        if (i + 1 < updates) {
            AutoreleasePool::shared().drain();
            m_totalTime += dt;
        }
    }
    if (m_afterUpdate) m_afterUpdate();

    Renderer& renderer = Renderer::shared();
    renderer.beginFrame(m_clearColor);
    if (m_runningScene) m_runningScene->visit(renderer, AffineTransform::identity(), 1.0f);
    if (m_fadeScene) {
        const float progress = m_fadeDuration > 0 ? std::min(1.0f, m_fadeElapsed / m_fadeDuration) : 1.0f;
        // The new scene is already drawn at full strength underneath, so only the old one needs
        // fading: a quarter of the way through it has alpha 0.75.
        renderer.pushAlpha(1.0f - progress);
        m_fadeScene->visit(renderer, AffineTransform::identity(), 1.0f);
        renderer.popAlpha();
    }
    renderer.endFrame();

    AutoreleasePool::shared().drain();
    // Checked after the drain, so objects awaiting release no longer hold textures. With no switch
    // pending or fading, the purge happens in this very frame.
    if (m_purgeAfterChange && !m_nextScene && !m_fadeScene) {
        m_purgeAfterChange = false;
        purgeCachedData();
    }
    ++m_totalFrames;
    m_totalTime += dt;
}

// --- caches and teardown --------------------------------------------------------------------------

void Director::purgeCachedData() {
    // Frames first: they hold their textures.
    SpriteFrameCache::shared().removeUnusedSpriteFrames();
    TextureCache::shared().removeUnusedTextures();
    FileUtils::shared().purgeCachedEntries();
}

void Director::end() {
    m_purgeAfterChange = false;  // purged below
    // Retires the outgoing scene and restores touch dispatch, which would otherwise stay off.
    if (m_fadeScene) finishCrossFade();
    releaseAndNull(m_nextScene);
    m_nextFade = 0;
    Scene* running = m_runningScene;
    // Cleared first, so code run by the scene's exit no longer finds it as the running scene.
    m_runningScene = nullptr;
    retireScene(running);
    AutoreleasePool::shared().drain();
    purgeCachedData();
}

}  // namespace eng
