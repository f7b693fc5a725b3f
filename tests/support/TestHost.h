#pragma once
// Boots the real game headless for end-to-end tests: a temporary writable
// directory, frames stepped at 1/60 s on a virtual clock, touches at design
// coordinates, background/foreground, and what the player would see and
// hear: the log, the sounds played and screenshots.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/DesktopHost.h"
#include "desktop/DesktopPlatform.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Geometry.h"
#include "support/TempDir.h"

class TestHost {
public:
    struct Options {
        std::string lang = "en";
        uint32_t seed = 1;
        bool pixels = true;  // false: null renderer (no drawing at all)
        int width = 640, height = 960;
        bool online = false;
        // How the platform stand-in answers purchases and free offers, and
        // where it also writes the analytics events (empty: nowhere).
        HostOptions::Answer store = HostOptions::Answer::Ok;
        HostOptions::Answer ads = HostOptions::Answer::Ok;
        std::string analyticsFile;
        std::string dataDir;    // empty: a fresh temporary directory
        bool launchNow = true;  // false: call launch() yourself
        std::string service;    // host:port of the game service (a stand-in); empty: none
        // Scripts the platform stand-in before each launch (it is reset at
        // every boot), e.g. the time since boot the launch will read.
        std::function<void(DesktopPlatform&)> scriptPlatform;
        // As the desktop program's options: a resource root other than the
        // build's (restored at quit), the level opened at launch, and the
        // touch recording, replay and state dump files.
        std::string resources;
        int level = 0;
        std::string recordFile, replayFile, dumpStateFile;
        // The items taken into the `level` run (ids 0..6; the first three
        // fill the item bag), as the desktop program's --items.
        std::vector<int> items;
        // The autoplay player plays every level screen that comes up, through
        // the touch path, as the desktop program's --autoplay.
        bool autoplay = false;
        // Runs on the desktop host before each boot, e.g. to hand a program
        // built on the host (the level editor) its hooks.
        std::function<void(DesktopHost&)> prepareHost;
    };

    TestHost();
    explicit TestHost(const Options& options);
    ~TestHost();

    // Boots the game (launch handlers run). The constructor does it unless
    // told otherwise. False when the host refused to boot (see
    // DesktopHost::bootFailureStatus).
    bool launch();
    // Quits the game (background, teardown) and launches it again on the
    // same writable directory, as a player restarting the app would; a
    // scripted time since boot carries over (the device did not restart).
    void restart();
    // Quits without removing the writable directory.
    void quit();

    void step(int frames = 1);
    void stepSeconds(float seconds);

    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    // Down, one frame, up, one frame.
    void tap(float x, float y);

    // --- more than one finger ---------------------------------------------------
    // The same at design coordinates for finger `finger` (the calls above
    // are finger 0).
    void touchDown(float x, float y, int finger);
    void touchMove(float x, float y, int finger);
    void touchUp(float x, float y, int finger);
    void touchCancel(float x, float y, int finger);
    // Two fingers (0 and 1) go down at a and b, move in `steps` frames to
    // a2 and b2 (one finger after the other in each frame, as a phone
    // reports them) and lift.
    void pinch(const eng::Point& a, const eng::Point& b, const eng::Point& a2, const eng::Point& b2, int steps);

    void background();
    void foreground();

    const std::vector<std::string>& logLines() const { return m_log; }
    bool logContains(const std::string& text) const;
    void clearLog() { m_log.clear(); }

    const std::vector<eng::AudioEvent>& sounds() const;
    bool playedEffect(const std::string& name) const;
    void clearSounds();

    bool screenshot(const std::string& path);
    // A path in the build's screenshot directory (shots/<name>.png).
    static std::string shotPath(const std::string& name);

    const std::string& dataDir() const { return m_dataDir; }
    DesktopPlatform& platform();
    DesktopHost& host() { return *m_host; }

private:
    Options m_options;
    std::unique_ptr<TempDir> m_ownDataDir;  // when no directory was given
    std::string m_dataDir;
    std::unique_ptr<DesktopHost> m_host;
    std::vector<std::string> m_log;
    double m_carriedRealtime = -1;  // scripted time since boot kept by restart()
};
