/*
 * Boots the game from a set of launch options, feeds it input, runs it frame by frame and takes it
 * down again. boot settles the seed and level, makes the render target, sets up the engine and
 * starts either a demo or the game; run then loops over stepFrame, with window events pumped
 * before each frame. Mouse, wheel, focus taps, replay and auto player all become touches that pass
 * through deliverTouch, where they are recorded against the frame counter. The flags m_booted,
 * m_background and m_exitFilesWritten let the ending calls be repeated or arrive from several
 * paths without doing their work twice.
 */
#include "desktop/DesktopHost.h"

#include <cmath>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdio>
#include <random>

#include "desktop/DesktopPlatform.h"
#include "desktop/GameTeardown.h"
#include "desktop/RopeDemo.h"
#include "desktop/StateDump.h"
#include "desktop/StoreSheet.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/BackKey.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "level/CGameScene.h"
#include "platform/PlatformConfig.h"
#include "shell/CGameApp.h"
#include "shell/CSceneManager.h"

namespace {
// Each frame advances the game by this fixed step, however long it really took, so the frame
// counter can serve as the clock of touch recordings.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// A headless autoplay run that reaches no result ends after this many frames
// (twenty minutes of play).
constexpr long AUTOPLAY_FRAME_LIMIT = 60L * 60 * 20;

DesktopPlatform::Answer platformAnswer(HostOptions::Answer answer) {
    switch (answer) {
    case HostOptions::Answer::Ok:
        return DesktopPlatform::Answer::Succeed;
    case HostOptions::Answer::Fail:
        return DesktopPlatform::Answer::Fail;
    case HostOptions::Answer::Never:
        return DesktopPlatform::Answer::Never;
    case HostOptions::Answer::Ask:
        return DesktopPlatform::Answer::Ask;
    }
    return DesktopPlatform::Answer::Fail;
}

// "levels 1..8 and monthly stages 1001..1003 exist", for the refusal.
std::string availableLevelsText() {
    // With one normal level and no monthly stage the text reads "level 1 exists, no monthly
    // stages". With 8 and 3, the monthly range ends at 1001 + 3 - 1 = 1003.
    const int normal = CGameScene::availableLevels(false);
    const int monthly = CGameScene::availableLevels(true);
    const int monthlyFirst = CGameScene::MONTHLY_BASE + 1;
    std::string text;
    if (normal > 0) text = normal == 1 ? "level 1" : eng::format("levels 1..%d", normal);
    if (monthly > 0) {
        if (!text.empty()) text += " and ";
        text += monthly == 1 ? eng::format("monthly stage %d", monthlyFirst)
                             : eng::format("monthly stages %d..%d", monthlyFirst, monthlyFirst + monthly - 1);
    }
    if (text.empty()) return "no level exists";
    // The verb follows the sum of both counts: one level and one monthly stage make two, so they
    // "exist".
    text += normal + monthly == 1 ? " exists" : " exist";
    if (monthly == 0) text += ", no monthly stages";
    return text;
}
}  // namespace

DesktopHost::DesktopHost(HostOptions options) : m_options(std::move(options)) {}

// shutdown returns at once when the host is not booted, yet a boot that failed after
// configureEngine, such as an unknown demo, may already have replaced the resource root. The
// second call puts it back in that case and does nothing when shutdown has already restored it.
DesktopHost::~DesktopHost() {
    shutdown();
    restoreResourceRoot();
}

// Picks where frames go: the null target wins over headless, and a window is the default. Returns
// false only when the renderer cannot start; a missing display falls back to off-screen drawing
// instead.
bool DesktopHost::createTarget() {
    eng::RenderTarget target = eng::RenderTarget::Window;
    if (m_options.nullRender)
        target = eng::RenderTarget::Null;
    else if (m_options.headless)
        target = eng::RenderTarget::Offscreen;

    if (target == eng::RenderTarget::Window && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        eng::log("DesktopHost: no display (%s), running headless", SDL_GetError());
        target = eng::RenderTarget::Offscreen;
        // configureEngine reads this flag later to choose the silent audio backend, so the
        // fallback has to set it here, before that call.
        m_options.headless = true;
    }
    eng::Renderer::shared().setRendererChoice(m_options.renderer);
    // Uses the target after the fallback above, so a fullscreen request is dropped when there is
    // no window to apply it to.
    eng::Renderer::shared().setFullscreen(m_options.fullscreen && target == eng::RenderTarget::Window);
    if (!eng::Renderer::shared().init(target, m_options.width, m_options.height, "Glimmerdrops")) {
        eng::log("DesktopHost: cannot create the render target");
        return false;
    }
    if (target == eng::RenderTarget::Window) {
        // The game keeps seeing the launch size; resizing the window only
        // letterboxes it, and mouse positions arrive in launch pixels.
        eng::Renderer::shared().setLogicalSize(m_options.width, m_options.height);
        // Reading every frame back costs a window real time; only keep the
        // copy when a screenshot was asked for.
        eng::Renderer::shared().setKeepFrameCopy(!m_options.screenshot.empty());
    }
    return true;
}

// Hands the options to the engine and the platform before any game code runs. It relies on
// prepareTouchFiles having settled the seed, and on createTarget having settled whether the run is
// headless.
void DesktopHost::configureEngine() {
    if (!m_options.resources.empty()) {
        m_replacedResourceRoot = eng::FileUtils::shared().resourceRoot();
        eng::FileUtils::shared().setResourceRoot(m_options.resources);
    }
    if (!m_options.dataDir.empty()) eng::FileUtils::shared().setWritablePath(m_options.dataDir);
    if (!m_options.lang.empty()) eng::Device::setLanguage(m_options.lang);
    // This is the same value the recorder was opened with, which ties a recording to the random
    // numbers of its game.
    eng::Random::seed(m_options.seed);

    DesktopPlatform& platform = DesktopPlatform::shared();
    platform.install();
    platform.networkConnected = m_options.online;
    platform.paymentAnswer = platformAnswer(m_options.store);
    platform.adAnswer = platformAnswer(m_options.ads);
    platform.analyticsFile = m_options.analyticsFile;
    // Every boot sets it, so an empty option drops the last run's host.
    PlatformConfig::setServiceHost(m_options.service);

    if (m_options.headless)
        eng::AudioEngine::shared().useSilentBackend();
    else
        eng::AudioEngine::shared().useMixerBackend();

    eng::Director::shared().setFrameSize(static_cast<float>(m_options.width), static_cast<float>(m_options.height));
}

// Starts everything once; a second call on a booted host just returns true. On failure
// m_bootFailure holds the exit status that run returns: 1 when there is no render target, 2 for
// unusable touch files, an unknown demo, a damaged install or a level that cannot be played.
bool DesktopHost::boot() {
    if (m_booted) return true;
    // Comes first because it may change the seed and level that the later steps read, and because
    // a bad file then ends the boot before a window opens.
    if (!prepareTouchFiles()) {
        m_bootFailure = 2;
        return false;
    }
    if (!createTarget()) {
        m_bootFailure = 1;
        return false;
    }
    configureEngine();
    // A demo leaves here with no game app, no auto player and no launch hooks, which is why the
    // background and foreground calls test m_app.
    if (!m_options.demo.empty()) return bootDemo();
    if (m_beforeLaunch) m_beforeLaunch();
    m_app = std::make_unique<CGameApp>();
    // Set before the launch is known to succeed, since shutdown does nothing on a host that is not
    // booted and the failure paths below need it to tear down.
    m_booted = true;
    if (!m_app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "glimmerdrops: damaged install: %s\n", m_app->installDamage().c_str());
        // Nothing started: no save on the way out, no dump or recording.
        m_background = true;
        m_exitFilesWritten = true;
        // With both flags set, shutdown skips the exit files and the background notice and goes
        // straight to tearDown. The damage text has to be printed before this, as tearDown
        // destroys the app it comes from.
        shutdown();
        m_bootFailure = 2;
        return false;
    }
    // Zero means that no level was asked for, by option or by recording, and the game opens as
    // usual.
    if (m_options.level > 0) {
        if (!checkLevelPlayable()) {
            m_exitFilesWritten = true;  // no dump or recording of a run that never started
            // The app has launched by now, so unlike the damaged install this path still sends it
            // to the background before the teardown.
            shutdown();
            m_bootFailure = 2;
            return false;
        }
        // Takes the level number as the player counts it, while the checks in checkLevelPlayable
        // take it from zero: option 8 is checked as 7 and started as 8.
        CGameScene::startDebugLevel(m_options.level);
        if (!m_options.items.empty()) CGameScene::sharedScene()->chooseItems(m_options.items);
    }
    if (m_options.autoplay) m_autoPlayer = std::make_unique<AutoPlayer>();
    if (m_afterLaunch) m_afterLaunch();
    return true;
}

bool DesktopHost::bootDemo() {
    if (!RopeDemo::start(m_options.demo)) {
        m_bootFailure = 2;
        return false;
    }
    m_booted = true;
    return true;
}

// Reads the recording to replay and opens the one to write, settling seed and level on the way. A
// seed given by option wins over the recorded one, and a random one is drawn only when neither
// exists. The recorded level fills in only when the option is 0.
bool DesktopHost::prepareTouchFiles() {
    if (!m_options.replayFile.empty()) {
        m_replay = TouchRecording();
        m_replayNext = 0;
        if (!m_replay.read(m_options.replayFile)) {
            std::fprintf(stderr, "glimmerdrops: cannot read the touch recording %s\n", m_options.replayFile.c_str());
            return false;
        }
        if (m_replay.hasSeed && !m_options.seedGiven) m_options.seed = m_replay.seed;
        if (m_replay.level != 0 && m_options.level == 0) m_options.level = m_replay.level;
    }
    if (!m_options.seedGiven && !m_replay.hasSeed) m_options.seed = std::random_device()();
    // Opened last so that it receives the final seed and level. Opened any earlier, it could name
    // a seed the game does not use.
    if (!m_options.recordFile.empty() && !m_recorder.open(m_options.recordFile, m_options.seed, m_options.level)) {
        std::fprintf(stderr, "glimmerdrops: cannot create the touch recording %s\n", m_options.recordFile.c_str());
        return false;
    }
    return true;
}

// An empty message means the level can be played. Otherwise the reason goes to both the log and
// the error stream, and boot gives up.
bool DesktopHost::checkLevelPlayable() {
    std::string message;
    if (!CGameScene::levelExists(m_options.level - 1))
        message = eng::format("level %d does not exist (%s)", m_options.level, availableLevelsText().c_str());
    else if (const std::string problem = CGameScene::levelProblem(m_options.level - 1); !problem.empty())
        message = eng::format("level %d cannot be played (%s)", m_options.level, problem.c_str());
    if (message.empty()) return true;
    eng::log("DesktopHost: %s", message.c_str());
    std::fprintf(stderr, "glimmerdrops: %s\n", message.c_str());
    return false;
}

// Runs one frame. Input and platform callbacks are delivered before drawScene so that this frame
// already sees them, and the counter moves last. A touch recorded while m_frames is 10 is
// therefore replayed in the step that starts with m_frames at 10.
void DesktopHost::stepFrame() {
    if (!m_booted) return;
    if (m_frameHook) m_frameHook();
    deliverReplayedTouches();
    if (m_autoPlayer) m_autoPlayer->frame(*this);
    DesktopPlatform::shared().deliverCallbacks();
    eng::Director::shared().drawScene(kFrameSeconds);
    ++m_frames;
    // The level can end or give way to another screen while the keys still hold the aim finger
    // down; the aim is dropped then instead of being carried into the next screen.
    if (m_keyboardAim.fingerDown() && !levelInPlay()) m_keyboardAim.reset();
}

// Handles the waiting window events and returns false on a quit request, which ends the loop in
// run; events queued behind the quit stay unread.
bool DesktopHost::pumpWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            return false;
        // Minimising a window can bring both a minimise and a focus-lost event. m_background makes
        // the second one do nothing, so the app hears of each change once.
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                enterBackground();
            else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                     event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                enterForeground();
            break;
        case SDL_KEYDOWN:
            windowKeyDown(event.key.keysym.sym, (event.key.keysym.mod & KMOD_SHIFT) != 0,
                          (event.key.keysym.mod & KMOD_CTRL) != 0, event.key.repeat != 0);
            break;
        // The two buttons shut each other out: while one is held, a press of the other is ignored.
        // The right button counts only when m_secondaryButton is set, and it drives a finger of
        // its own.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_RIGHT && m_secondaryButton && !m_mouseDown) {
                m_secondaryDown = true;
                touchBegan(eng::Director::shared().convertToDesign(eng::Point(event.button.x, event.button.y)),
                           SECONDARY_FINGER);
            }
            if (event.button.button == SDL_BUTTON_LEFT && !m_secondaryDown) {
                m_mouseDown = true;
                touchBegan(eng::Director::shared().convertToDesign(eng::Point(event.button.x, event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_secondaryDown)
                touchMoved(eng::Director::shared().convertToDesign(eng::Point(event.motion.x, event.motion.y)),
                           SECONDARY_FINGER);
            if (m_mouseDown)
                touchMoved(eng::Director::shared().convertToDesign(eng::Point(event.motion.x, event.motion.y)));
            break;
        // An end is sent only if the matching press was accepted, so a button pressed while the
        // other was held does not end a touch that never began.
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_RIGHT && m_secondaryDown) {
                m_secondaryDown = false;
                touchEnded(eng::Director::shared().convertToDesign(eng::Point(event.button.x, event.button.y)),
                           SECONDARY_FINGER);
            }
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
                // SDL reverses the wheel values when the direction is flipped; negating them keeps
                // scrolling up as spreading.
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
    // The fingers start 40 to each side of the centre. One click up moves them to 44, two clicks
    // to 48.4, and one click down to about 36.4, so equal clicks up and down cancel out.
    const float factor = std::pow(STEP_PER_CLICK, float(clicks));
    const eng::Point from(HALF_SPREAD, 0), to(HALF_SPREAD * factor, 0);
    touchBegan(centre - from, FIRST_FINGER);
    touchBegan(centre + from, SECOND_FINGER);
    touchMoved(centre - to, FIRST_FINGER);
    touchMoved(centre + to, SECOND_FINGER);
    // Both fingers lift within the same call, so each wheel event is a complete pinch and leaves
    // nothing held for the next one. All six touches carry the same frame number.
    touchEnded(centre - to, FIRST_FINGER);
    touchEnded(centre + to, SECOND_FINGER);
}

// Returns the exit status: the boot failure code, 2 when the screenshot or the state dump could
// not be written, otherwise 0.
int DesktopHost::run() {
    if (!boot()) return m_bootFailure;
    const bool windowed = eng::Renderer::shared().target() == eng::RenderTarget::Window;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    // A frame count from the options, even 0, wins over the end of the recording. A negative
    // result sets no limit.
    const long lastFrame = m_options.frames >= 0 ? m_options.frames : m_replay.endFrame;
    // Only a run without a window and without a frame count stops at the level's result; a
    // windowed auto player goes on until the window closes or the frame limit is met.
    const bool untilResult = m_autoPlayer && !windowed && m_options.frames < 0;
    while (lastFrame < 0 || static_cast<long>(m_frames) < lastFrame) {
        if (windowed && !pumpWindowEvents()) break;
        if (untilResult && (m_autoPlayer->finished() || static_cast<long>(m_frames) >= AUTOPLAY_FRAME_LIMIT)) break;
        stepFrame();
        if (windowed) {
            // The deadline moves on from the previous deadline, not from the present time, so
            // small timing errors do not add up. A frame that ran late resets it to now, which
            // avoids a burst of hurried frames. At a frequency of 1,000,000 a frame is 16,666
            // counts, and 10,000 counts left give a delay of 10 ms.
            next += static_cast<Uint64>(frequency * kFrameSeconds);
            Uint64 now = SDL_GetPerformanceCounter();
            if (next > now)
                SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
            else
                next = now;
#ifdef __EMSCRIPTEN__
            // In a browser page the loop lives inside the page's event loop:
            // every frame hands it its turn, even one that ran late.
            if (next <= now) emscripten_sleep(0);
#endif
        }
    }
    if (m_autoPlayer)
        std::printf("autoplay: %d shots, %d swaps, %s\n", m_autoPlayer->shotsFired(), m_autoPlayer->swaps(),
                    m_autoPlayer->finished() ? "result shown" : "no result");
    int status = 0;
    // The picture and the exit files must be made before shutdown, which takes the renderer and
    // the game away.
    if (!m_options.screenshot.empty() && !saveScreenshot(m_options.screenshot)) status = 2;
    // Called here although shutdown calls it too, because shutdown ignores the result and this is
    // where a failed dump can reach the exit status.
    if (!writeExitFiles()) status = 2;
    shutdown();
    return status;
}

// Does its work once: the flag is set before writing, so the later call from shutdown returns true
// without touching the files. Callers that want no files set the flag beforehand.
bool DesktopHost::writeExitFiles() {
    if (m_exitFilesWritten) return true;
    m_exitFilesWritten = true;
    m_recorder.finish(static_cast<long>(m_frames));
    return m_options.dumpStateFile.empty() || StateDump::write(m_options.dumpStateFile, static_cast<long>(m_frames));
}

void DesktopHost::shutdown() {
    if (!m_booted) return;
    writeExitFiles();
    // Gives the app its background notice as if the player had left. It must come before tearDown,
    // which clears m_booted and would turn the call into nothing.
    if (!m_background) enterBackground();
    tearDown();
}

// Ends the game as abruptly as a killed process: no exit files and no background notice, only the
// release of what the process holds.
void DesktopHost::kill() {
    if (!m_booted) return;
    m_exitFilesWritten = true;
    tearDown();
}

// Takes things down from the top: the sheet, the game, the app object, then the platform, audio
// and renderer they ran on. Clearing m_booted first makes later frames, keys and a second shutdown
// do nothing.
void DesktopHost::tearDown() {
    m_booted = false;
    m_background = false;
    // The store's sheet leaves with the scene it is drawn on.
    StoreSheet::close();
    GameTeardown::run();
    m_app.reset();
    DesktopPlatform::shared().uninstall();
    eng::AudioEngine::shared().shutdown();
    eng::Renderer::shared().shutdown();
    restoreResourceRoot();
}

// A host booted on a folder of its own puts back the root it found, so the
// next host in the same process does not read from a folder that may be gone.
void DesktopHost::restoreResourceRoot() {
    // An empty string means that no root was replaced. Clearing it at the end lets both tearDown
    // and the destructor call this.
    if (m_replacedResourceRoot.empty()) return;
    eng::FileUtils::shared().setResourceRoot(m_replacedResourceRoot);
    eng::FileUtils::shared().purgeCachedEntries();
    m_replacedResourceRoot.clear();
}

void DesktopHost::enterBackground() {
    if (!m_booted || m_background) return;
    m_background = true;
    if (m_app) m_app->applicationDidEnterBackground();
}

void DesktopHost::enterForeground() {
    if (!m_booted || !m_background) return;
    m_background = false;
    if (m_app) m_app->applicationWillEnterForeground();
}

void DesktopHost::touchBegan(const eng::Point& p, int finger) { deliverTouch(TouchPhase::Began, p, finger); }
void DesktopHost::touchMoved(const eng::Point& p, int finger) { deliverTouch(TouchPhase::Moved, p, finger); }
void DesktopHost::touchEnded(const eng::Point& p, int finger) { deliverTouch(TouchPhase::Ended, p, finger); }
void DesktopHost::touchCancelled(const eng::Point& p, int finger) { deliverTouch(TouchPhase::Cancelled, p, finger); }

// The one way into the touch dispatcher for this host. Points are in design coordinates by now,
// and the touch is recorded before it is dispatched. Replayed touches come this way too, so a
// replay can itself be recorded.
void DesktopHost::deliverTouch(TouchPhase phase, const eng::Point& p, int finger) {
    if (m_recorder.isOpen() || m_touchObserver) {
        RecordedTouch touch;
        touch.frame = static_cast<long>(m_frames);
        touch.phase = phase;
        touch.x = p.x;
        touch.y = p.y;
        touch.finger = finger;
        if (m_recorder.isOpen()) m_recorder.write(touch);
        if (m_touchObserver) m_touchObserver(touch);
    }
    // A finger on the screen: the keyboard's outline steps back.
    if (phase == TouchPhase::Began && finger != kKeyboardFinger && m_booted)
        CSceneManager::sharedSceneManager()->keyboardFocus().hide();
    eng::TouchDispatcher& dispatcher = eng::TouchDispatcher::shared();
    switch (phase) {
    case TouchPhase::Began:
        dispatcher.touchBegan(finger, p);
        break;
    case TouchPhase::Moved:
        dispatcher.touchMoved(finger, p);
        break;
    case TouchPhase::Ended:
        dispatcher.touchEnded(finger, p);
        break;
    case TouchPhase::Cancelled:
        dispatcher.touchCancelled(finger, p);
        break;
    }
}

// Sends the touches that are due and leaves the rest. It expects them in frame order: with frames
// 3, 3 and 5, the step at 3 sends two and the last waits for 5. Comparing with <= also lets
// through a touch whose frame has already passed, which would otherwise block those behind it.
void DesktopHost::deliverReplayedTouches() {
    const std::vector<RecordedTouch>& touches = m_replay.touches;
    while (m_replayNext < touches.size() && touches[m_replayNext].frame <= static_cast<long>(m_frames)) {
        const RecordedTouch& touch = touches[m_replayNext++];
        deliverTouch(touch.phase, eng::Point(touch.x, touch.y), touch.finger);
    }
}

void DesktopHost::windowKeyDown(int sdlKeycode, bool shift, bool ctrl, bool repeat) {
    // SDL's codes for lower-case letters and digits equal their ASCII values, so the cast gives
    // the character itself. Shift is passed on separately and does not change it.
    if ((sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) || (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)) {
        if (!repeat) otherKey(static_cast<char>(sdlKeycode), ctrl, shift);
        return;
    }
    if (sdlKeycode == SDLK_BACKSPACE || sdlKeycode == SDLK_DELETE) {
        if (!repeat) otherKey('\b', ctrl, shift);
        return;
    }
    switch (sdlKeycode) {
    case SDLK_ESCAPE:
        return keyDown(HostKey::Escape, shift, repeat);
    case SDLK_F11:
        return keyDown(HostKey::F11, shift, repeat);
    case SDLK_LEFT:
        return keyDown(HostKey::Left, shift, repeat);
    case SDLK_RIGHT:
        return keyDown(HostKey::Right, shift, repeat);
    case SDLK_UP:
        return keyDown(HostKey::Up, shift, repeat);
    case SDLK_DOWN:
        return keyDown(HostKey::Down, shift, repeat);
    case SDLK_SPACE:
        return keyDown(HostKey::Space, shift, repeat);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return keyDown(HostKey::Enter, shift, repeat);
    case SDLK_TAB:
        return keyDown(HostKey::Tab, shift, repeat);
    default:
        return;
    }
}

// Escape and F11 work on any screen and are handled first; the other keys then go to the aim or to
// the keyboard focus, depending on keysAim. Nothing is taken before boot or in the background.
void DesktopHost::keyDown(HostKey key, bool shift, bool repeat) {
    if (!m_booted || m_background) return;
    switch (key) {
    case HostKey::Escape:
        // The store's sheet is the platform's, above the game: it takes the
        // back key first.
        if (!repeat && !StoreSheet::cancel()) eng::BackKey::shared().press();
        return;
    case HostKey::F11:
        if (!repeat) toggleFullscreen();
        return;
    default:
        break;
    }
    if (!keysAim()) return focusKeyDown(key, shift, repeat);
    // Key repeats are let through for turning, so holding an arrow keeps moving the aim, by 5
    // degrees a step with shift. Firing and swapping ignore repeats and happen once per press.
    const int degrees = shift ? 5 : 1;
    switch (key) {
    case HostKey::Left:
        return m_keyboardAim.turn(degrees);
    case HostKey::Right:
        return m_keyboardAim.turn(-degrees);
    case HostKey::Space:
    case HostKey::Enter:
        if (!repeat) m_keyboardAim.fire();
        return;
    case HostKey::Tab:
        if (!repeat) m_keyboardAim.swap();
        return;
    default:
        return;
    }
}

bool DesktopHost::keysAim() const {
    const CSceneManager* manager = CSceneManager::sharedSceneManager();
    // levelInPlay has to be tested first: it is false when there is no current screen, which keeps
    // the call after it from using a null pointer.
    return levelInPlay() && manager->currentScreen->aimsWithKeys();
}

void DesktopHost::focusKeyDown(HostKey key, bool shift, bool repeat) {
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    // While a screen change is pending the keys do nothing, so the focus is not moved on a screen
    // about to leave.
    CSceneNode* screen = manager->pendingScreen ? nullptr : manager->currentScreen;
    if (!screen) return;
    CKeyboardFocus& focus = manager->keyboardFocus();
    switch (key) {
    case HostKey::Left:
        return focus.move(eng::FocusStep::Left, screen);
    case HostKey::Right:
        return focus.move(eng::FocusStep::Right, screen);
    case HostKey::Up:
        return focus.move(eng::FocusStep::Up, screen);
    case HostKey::Down:
        return focus.move(eng::FocusStep::Down, screen);
    case HostKey::Tab:
        return focus.move(shift ? eng::FocusStep::Previous : eng::FocusStep::Next, screen);
    case HostKey::Space:
    case HostKey::Enter: {
        // The screen may take the key for itself before the focus does. A repeat is turned away
        // first, so a held key reaches neither.
        if (repeat || screen->takeEnterKey()) return;
        eng::Point at;
        if (!focus.pressPoint(screen, at)) return;
        // A tap where a finger would press the target.
        deliverTouch(TouchPhase::Began, at, kKeyboardFinger);
        deliverTouch(TouchPhase::Ended, at, kKeyboardFinger);
        return;
    }
    default:
        return;
    }
}

// A level counts as in play only when it is the current screen and no other is pending; the cast
// gives null for another kind of screen and for none.
bool DesktopHost::levelInPlay() const {
    const CSceneManager* manager = CSceneManager::sharedSceneManager();
    return !manager->pendingScreen && dynamic_cast<CGameScene*>(manager->currentScreen) != nullptr;
}

void DesktopHost::toggleFullscreen() {
    eng::Renderer& renderer = eng::Renderer::shared();
    if (!renderer.hasWindow()) {
        eng::log("DesktopHost: no window to switch to fullscreen");
        return;
    }
    renderer.setFullscreen(!renderer.isFullscreen());
}

bool DesktopHost::saveScreenshot(const std::string& path) {
    bool ok = eng::Renderer::shared().saveScreenshot(path);
    if (!ok) eng::log("DesktopHost: could not write screenshot %s", path.c_str());
    return ok;
}
