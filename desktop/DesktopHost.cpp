#include "desktop/DesktopHost.h"

#include <cmath>

#include <SDL.h>

#include "desktop/DesktopPlatform.h"
#include "desktop/GameTeardown.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "level/CGameScene.h"
#include "shell/CGameApp.h"

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
}

DesktopHost::DesktopHost(HostOptions options) : m_options(std::move(options)) {}

DesktopHost::~DesktopHost() { shutdown(); }

bool DesktopHost::createTarget() {
    eng::RenderTarget target = eng::RenderTarget::Window;
    if (m_options.nullRender) target = eng::RenderTarget::Null;
    else if (m_options.headless) target = eng::RenderTarget::Offscreen;

    if (target == eng::RenderTarget::Window && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        eng::log("DesktopHost: no display (%s), running headless", SDL_GetError());
        target = eng::RenderTarget::Offscreen;
        m_options.headless = true;
    }
    if (!eng::Renderer::shared().init(target, m_options.width, m_options.height, "Glimmerdrops")) {
        eng::log("DesktopHost: cannot create the render target");
        return false;
    }
    if (target == eng::RenderTarget::Window) {
        // The game keeps seeing the launch size; resizing the window only
        // letterboxes it, and mouse positions arrive in launch pixels.
        SDL_RenderSetLogicalSize(eng::Renderer::shared().backend(), m_options.width, m_options.height);
        // Reading every frame back costs a window real time; only keep the
        // copy when a screenshot was asked for.
        eng::Renderer::shared().setKeepFrameCopy(!m_options.screenshot.empty());
    }
    return true;
}

void DesktopHost::configureEngine() {
    if (!m_options.resources.empty()) eng::FileUtils::shared().setResourceRoot(m_options.resources);
    if (!m_options.dataDir.empty()) eng::FileUtils::shared().setWritablePath(m_options.dataDir);
    if (!m_options.lang.empty()) eng::Device::setLanguage(m_options.lang);
    eng::Random::seed(m_options.seedGiven ? m_options.seed : static_cast<uint32_t>(SDL_GetTicks() ^ 0x5EEDu));

    DesktopPlatform::shared().install();
    DesktopPlatform::shared().networkConnected = m_options.online;

    if (m_options.headless) eng::AudioEngine::shared().useSilentBackend();
    else eng::AudioEngine::shared().useMixerBackend();

    eng::Director::shared().setFrameSize(static_cast<float>(m_options.width), static_cast<float>(m_options.height));
}

bool DesktopHost::boot() {
    if (m_booted) return true;
    if (!createTarget()) return false;
    configureEngine();
    if (m_beforeLaunch) m_beforeLaunch();
    m_app = std::make_unique<CGameApp>();
    m_booted = true;
    m_app->applicationDidFinishLaunching();
    if (m_options.level > 0) CGameScene::startDebugLevel(m_options.level);
    return true;
}

void DesktopHost::stepFrame() {
    if (!m_booted) return;
    DesktopPlatform::shared().deliverCallbacks();
    eng::Director::shared().drawScene(kFrameSeconds);
    ++m_frames;
}

bool DesktopHost::pumpWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    enterBackground();
                else if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    enterForeground();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    m_mouseDown = true;
                    touchBegan(eng::Director::shared().convertToDesign(eng::Point(event.button.x, event.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (m_mouseDown)
                    touchMoved(eng::Director::shared().convertToDesign(eng::Point(event.motion.x, event.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
                    m_mouseDown = false;
                    touchEnded(eng::Director::shared().convertToDesign(eng::Point(event.button.x, event.button.y)));
                }
                break;
            case SDL_MOUSEWHEEL:
                // The wheel pinches: scrolling up spreads two fingers apart.
                if (!m_mouseDown && event.wheel.y != 0) {
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    wheelPinch(eng::Director::shared().convertToDesign(eng::Point(float(x), float(y))),
                               event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
                }
                break;
            default:
                break;
        }
    }
    return true;
}

// --- mouse-wheel pinch ------------------------------------------------------------------

void DesktopHost::wheelPinch(const eng::Point& centre, int clicks) {
    constexpr float HALF_SPREAD = 40;
    constexpr float STEP_PER_CLICK = 1.1f;
    constexpr int FIRST_FINGER = 1, SECOND_FINGER = 2;  // finger 0 is the mouse
    const float factor = std::pow(STEP_PER_CLICK, float(clicks));
    const eng::Point from(HALF_SPREAD, 0), to(HALF_SPREAD * factor, 0);
    touchBegan(centre - from, FIRST_FINGER);
    touchBegan(centre + from, SECOND_FINGER);
    touchMoved(centre - to, FIRST_FINGER);
    touchMoved(centre + to, SECOND_FINGER);
    touchEnded(centre - to, FIRST_FINGER);
    touchEnded(centre + to, SECOND_FINGER);
}

int DesktopHost::run() {
    if (!boot()) return 1;
    const bool windowed = eng::Renderer::shared().target() == eng::RenderTarget::Window;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    while (m_options.frames < 0 || static_cast<long>(m_frames) < m_options.frames) {
        if (windowed && !pumpWindowEvents()) break;
        stepFrame();
        if (windowed) {
            next += static_cast<Uint64>(frequency * kFrameSeconds);
            Uint64 now = SDL_GetPerformanceCounter();
            if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
            else next = now;
        }
    }
    int status = 0;
    if (!m_options.screenshot.empty() && !saveScreenshot(m_options.screenshot)) status = 2;
    shutdown();
    return status;
}

void DesktopHost::shutdown() {
    if (!m_booted) return;
    if (!m_background) enterBackground();
    m_booted = false;
    GameTeardown::run();
    m_app.reset();
    DesktopPlatform::shared().uninstall();
    eng::AudioEngine::shared().shutdown();
    eng::Renderer::shared().shutdown();
}

void DesktopHost::enterBackground() {
    if (!m_booted || m_background) return;
    m_background = true;
    m_app->applicationDidEnterBackground();
}

void DesktopHost::enterForeground() {
    if (!m_booted || !m_background) return;
    m_background = false;
    m_app->applicationWillEnterForeground();
}

void DesktopHost::touchBegan(const eng::Point& p, int finger) { eng::TouchDispatcher::shared().touchBegan(finger, p); }
void DesktopHost::touchMoved(const eng::Point& p, int finger) { eng::TouchDispatcher::shared().touchMoved(finger, p); }
void DesktopHost::touchEnded(const eng::Point& p, int finger) { eng::TouchDispatcher::shared().touchEnded(finger, p); }
void DesktopHost::touchCancelled(const eng::Point& p, int finger) { eng::TouchDispatcher::shared().touchCancelled(finger, p); }

bool DesktopHost::saveScreenshot(const std::string& path) {
    bool ok = eng::Renderer::shared().saveScreenshot(path);
    if (!ok) eng::log("DesktopHost: could not write screenshot %s", path.c_str());
    return ok;
}
