#pragma once
// Runs the game on the desktop: a real window (mouse = one finger) or
// headless (software rendering off screen, silent audio that records what was
// played, a virtual clock stepping exactly 1/60 s per frame). The test host
// drives the same object frame by frame.
#include <functional>
#include <memory>
#include <string>

#include "desktop/AutoPlayer.h"
#include "desktop/HostOptions.h"
#include "desktop/KeyboardAim.h"
#include "desktop/TouchRecorder.h"
#include "desktop/TouchRecording.h"
#include "engine/base/Geometry.h"

class CGameApp;

// The keys the host gives a meaning to; the window maps its keys onto them.
enum class HostKey { Escape, F11, Left, Right, Up, Down, Space, Enter, Tab };

class DesktopHost {
public:
    explicit DesktopHost(HostOptions options);
    ~DesktopHost();

    // Sets up the platform, window or off-screen target, audio and the random
    // source, then launches the game. False when no target can be created,
    // when the touch recording to replay cannot be read or the one to record
    // cannot be created, or when the level asked for does not exist (the
    // game is then shut down again); `bootFailureStatus` tells which.
    bool boot();
    // The exit status of a refused boot: 1 no render target, 2 a file or
    // level asked for on the command line is not there.
    int bootFailureStatus() const { return m_bootFailure; }
    // Runs after the platform stand-in is set up and before the game
    // launches, so tests can script what the platform answers at launch.
    void setBeforeLaunch(std::function<void()> hook) { m_beforeLaunch = std::move(hook); }
    // One frame at the fixed interval: the replayed touches recorded before
    // this frame, platform callbacks, update, draw.
    void stepFrame();
    // The main loop: until the window closes or the frame budget is spent;
    // without a budget a replay ends where its recording ended.
    int run();
    // Writes the state dump and finishes the touch recording, enters the
    // background, so everything is saved, then tears down every process-wide
    // object of the game and the engine.
    void shutdown();
    // Ends the game the way the system kills an app: no trip to the
    // background, so nothing is saved on the way out (the disk keeps what
    // the game wrote before), no state dump; the touch recording keeps the
    // lines written so far. Then the same teardown as shutdown, so a host on
    // the same data directory can boot again in this process.
    void kill();

    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_background; }

    // Touches at design coordinates (finger 0 unless told otherwise).
    void touchBegan(const eng::Point& design, int finger = 0);
    void touchMoved(const eng::Point& design, int finger = 0);
    void touchEnded(const eng::Point& design, int finger = 0);
    void touchCancelled(const eng::Point& design, int finger = 0);
    // Told of every touch the host delivers (a finger's, a replay's, the
    // autoplay player's or the keyboard's), with the host's frame count, just
    // before the game gets it: a driver keeps its own recording with it.
    void setTouchObserver(std::function<void(const RecordedTouch&)> observer) { m_touchObserver = std::move(observer); }
    // The frame a replayed recording ended at, -1 without one (or without
    // its exit line).
    long replayEndFrame() const { return m_replay.endFrame; }

    // A key going down (again, for a held key's repeat): Esc is the phone's
    // back key, F11 switches fullscreen. While a level is aimed the arrows
    // aim, Space and Enter fire and Tab swaps; everywhere else the arrows and
    // Tab (Shift+Tab back) move the keyboard's focus and Space or Enter tap
    // the focused target.
    void keyDown(HostKey key, bool shift = false, bool repeat = false);
    void toggleFullscreen();
    const KeyboardAim& keyboardAim() const { return m_keyboardAim; }

    // The mouse wheel's pinch: two extra fingers go down around `centre`,
    // spread by 1.1 per click (inwards for negative clicks) and lift.
    void wheelPinch(const eng::Point& centre, int clicks);

    // --- for programs built on the host (the level editor) ------------------------------
    // Runs once the game has launched (its first screen asked for).
    void setAfterLaunch(std::function<void()> hook) { m_afterLaunch = std::move(hook); }
    // Runs at the start of every frame, before the touches and the update.
    void setFrameHook(std::function<void()> hook) { m_frameHook = std::move(hook); }
    // A key the host gives no meaning of its own: a letter or digit as its
    // lower-case character, '\b' for Backspace or Delete; true when taken.
    using KeyHook = std::function<bool(char key, bool ctrl, bool shift)>;
    void setKeyHook(KeyHook hook) { m_keyHook = std::move(hook); }
    bool otherKey(char key, bool ctrl, bool shift) { return m_keyHook && m_booted && m_keyHook(key, ctrl, shift); }
    // The right mouse button presses finger SECONDARY_FINGER (off unless
    // asked for: the game's screens take a second finger for a pinch).
    static constexpr int SECONDARY_FINGER = 4;
    void setSecondaryButton(bool asFinger) { m_secondaryButton = asFinger; }

    // The autoplay player of an --autoplay run, null otherwise.
    const AutoPlayer* autoPlayer() const { return m_autoPlayer.get(); }

    bool saveScreenshot(const std::string& path);
    const HostOptions& options() const { return m_options; }
    unsigned long framesRun() const { return m_frames; }

private:
    bool createTarget();
    // A viewing scene in place of the game (`--demo`).
    bool bootDemo();
    void configureEngine();
    bool pumpWindowEvents();  // false when the window asks to close
    // The replayed recording and the seed and level of the run (a seed or
    // level given on the command line wins over the recording's), then the
    // recording to write. False when a file cannot be read or created.
    bool prepareTouchFiles();
    // True when the `--level` asked for exists and can be played; else says
    // which levels exist, or what is wrong with its block.
    bool checkLevelPlayable();
    void deliverReplayedTouches();
    // Every touch a finger or a replay makes: recorded, then dispatched.
    void deliverTouch(TouchPhase phase, const eng::Point& design, int finger);
    bool writeExitFiles();  // the state dump and the recording's end, once
    void windowKeyDown(int sdlKeycode, bool shift, bool ctrl, bool repeat);
    // A level is being played: the keys that aim, fire and swap act.
    bool levelInPlay() const;
    // ... and its shot can be aimed now.
    bool keysAim() const;
    // The keys of every other moment: the focus moves, Enter presses.
    void focusKeyDown(HostKey key, bool shift, bool repeat);
    void restoreResourceRoot();
    void tearDown();

    HostOptions m_options;
    std::unique_ptr<CGameApp> m_app;
    std::function<void()> m_beforeLaunch, m_afterLaunch, m_frameHook;
    KeyHook m_keyHook;
    bool m_secondaryButton = false, m_secondaryDown = false;
    std::function<void(const RecordedTouch&)> m_touchObserver;
    std::string m_replacedResourceRoot;  // put back at shutdown when Options::resources is set
    bool m_booted = false;
    bool m_background = false;
    bool m_mouseDown = false;
    unsigned long m_frames = 0;
    // The keyboard's finger, apart from the mouse's.
    static constexpr int kKeyboardFinger = 1;
    KeyboardAim m_keyboardAim{
        [this](TouchPhase phase, const eng::Point& p) { deliverTouch(phase, p, kKeyboardFinger); }};
    int m_bootFailure = 0;
    TouchRecording m_replay;
    size_t m_replayNext = 0;
    TouchRecorder m_recorder;
    std::unique_ptr<AutoPlayer> m_autoPlayer;
    bool m_exitFilesWritten = false;
};
