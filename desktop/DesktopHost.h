#pragma once
// Runs the game on the desktop: a real window (mouse = one finger) or
// headless (software rendering off screen, silent audio that records what was
// played, a virtual clock stepping exactly 1/60 s per frame). The test host
// drives the same object frame by frame.
#include <functional>
#include <memory>
#include <string>

#include "desktop/HostOptions.h"
#include "engine/base/Geometry.h"

class CGameApp;

class DesktopHost {
public:
    explicit DesktopHost(HostOptions options);
    ~DesktopHost();

    // Sets up the platform, window or off-screen target, audio and the random
    // source, then launches the game. False when no target can be created.
    bool boot();
    // Runs after the platform stand-in is set up and before the game
    // launches, so tests can script what the platform answers at launch.
    void setBeforeLaunch(std::function<void()> hook) { m_beforeLaunch = std::move(hook); }
    // One frame at the fixed interval: platform callbacks, update, draw.
    void stepFrame();
    // The main loop: until the window closes or the frame budget is spent.
    int run();
    // Enters the background first, so everything is saved, then tears down
    // every process-wide object of the game and the engine.
    void shutdown();

    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_background; }

    // Touches at design coordinates (finger 0 unless told otherwise).
    void touchBegan(const eng::Point& design, int finger = 0);
    void touchMoved(const eng::Point& design, int finger = 0);
    void touchEnded(const eng::Point& design, int finger = 0);
    void touchCancelled(const eng::Point& design, int finger = 0);

    // The mouse wheel's pinch: two extra fingers go down around `centre`,
    // spread by 1.1 per click (inwards for negative clicks) and lift.
    void wheelPinch(const eng::Point& centre, int clicks);

    bool saveScreenshot(const std::string& path);
    const HostOptions& options() const { return m_options; }
    unsigned long framesRun() const { return m_frames; }

private:
    bool createTarget();
    void configureEngine();
    bool pumpWindowEvents();  // false when the window asks to close

    HostOptions m_options;
    std::unique_ptr<CGameApp> m_app;
    std::function<void()> m_beforeLaunch;
    bool m_booted = false;
    bool m_background = false;
    bool m_mouseDown = false;
    unsigned long m_frames = 0;
};
