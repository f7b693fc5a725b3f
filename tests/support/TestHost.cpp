/*
 * Keeps one DesktopHost in m_host and passes frames, touches and questions from a test on to it.
 * m_host is set by launch() and cleared by quit(); step() and screenshot() do nothing useful
 * without it, while touches, background() and foreground() need a launched game. Log lines arrive
 * through a sink that fills m_log, and sounds are read from the shared audio engine, so tests use
 * one host at a time.
 */
#include "support/TestHost.h"

#include <filesystem>

#include "engine/base/Log.h"

TestHost::TestHost() : TestHost(Options()) {}

TestHost::TestHost(const Options& options) : m_options(options) {
    m_dataDir = options.dataDir;
    // A directory made here belongs to this object, so its files outlast quit() and restart(); a
    // directory handed in is left for the caller to remove.
    if (m_dataDir.empty()) {
        m_ownDataDir = std::make_unique<TempDir>("gd-game");
        m_dataDir = m_ownDataDir->path();
    }
    // Set before the launch so that boot lines are caught too. The sink holds `this`, which is why
    // the destructor has to take it off again.
    eng::setLogSink([this](const std::string& line) { m_log.push_back(line); }, false);
    if (options.launchNow) launch();
}

TestHost::~TestHost() {
    // Quitting comes first, while the sink and m_log still exist for lines logged during shutdown.
    quit();
    eng::setLogSink(nullptr, true);
}

bool TestHost::launch() {
    if (m_host) return true;
    HostOptions options;
    options.headless = true;
    options.nullRender = !m_options.pixels;
    options.dataDir = m_dataDir;
    options.lang = m_options.lang;
    options.seed = m_options.seed;
    options.seedGiven = true;
    options.width = m_options.width;
    options.height = m_options.height;
    options.online = m_options.online;
    options.store = m_options.store;
    options.ads = m_options.ads;
    options.analyticsFile = m_options.analyticsFile;
    options.service = m_options.service;
    options.resources = m_options.resources;
    options.level = m_options.level;
    options.items = m_options.items;
    options.recordFile = m_options.recordFile;
    options.replayFile = m_options.replayFile;
    options.dumpStateFile = m_options.dumpStateFile;
    options.autoplay = m_options.autoplay;
    m_host = std::make_unique<DesktopHost>(options);
    // Runs during boot(). The carried time goes in before scriptPlatform, so a script can still
    // override it; -1 means no restart has happened yet.
    m_host->setBeforeLaunch([this] {
        // The device's time since boot runs on across an app restart.
        if (m_carriedRealtime >= 0) DesktopPlatform::shared().elapsedRealtime = m_carriedRealtime;
        if (m_options.scriptPlatform) m_options.scriptPlatform(DesktopPlatform::shared());
    });
    if (m_options.prepareHost) m_options.prepareHost(*m_host);
    // sounds() therefore starts with this boot, while m_log is kept: after restart(),
    // logContains() also finds lines of the earlier run.
    eng::AudioEngine::shared().clearEvents();
    return m_host->boot();
}

void TestHost::quit() {
    if (m_host) {
        m_host->shutdown();
        m_host.reset();
    }
}

void TestHost::restart() {
    // Read before the next boot resets the platform. The value stays in m_carriedRealtime, so
    // later launches of this object get it as well.
    const double realtime = DesktopPlatform::shared().elapsedRealtime;
    quit();
    m_carriedRealtime = realtime;
    launch();
}

void TestHost::step(int frames) {
    for (int i = 0; i < frames && m_host; ++i) m_host->stepFrame();
}

// Adding 0.5 rounds to the nearest frame, so a product just below a whole number loses none: 0.6 s
// gives 36 frames.
void TestHost::stepSeconds(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

void TestHost::touchDown(float x, float y) { m_host->touchBegan(eng::Point(x, y)); }
void TestHost::touchMove(float x, float y) { m_host->touchMoved(eng::Point(x, y)); }
void TestHost::touchUp(float x, float y) { m_host->touchEnded(eng::Point(x, y)); }

void TestHost::tap(float x, float y) {
    touchDown(x, y);
    step();
    touchUp(x, y);
    step();
}

// --- more than one finger -------------------------------------------------------

void TestHost::touchDown(float x, float y, int finger) { m_host->touchBegan(eng::Point(x, y), finger); }
void TestHost::touchMove(float x, float y, int finger) { m_host->touchMoved(eng::Point(x, y), finger); }
void TestHost::touchUp(float x, float y, int finger) { m_host->touchEnded(eng::Point(x, y), finger); }
void TestHost::touchCancel(float x, float y, int finger) { m_host->touchCancelled(eng::Point(x, y), finger); }

void TestHost::pinch(const eng::Point& a, const eng::Point& b, const eng::Point& a2, const eng::Point& b2, int steps) {
    touchDown(a.x, a.y, 0);
    touchDown(b.x, b.y, 1);
    step();
    // Starting at 1 makes the last t exactly 1. With 4 steps, a finger going from x = 100 to 60
    // passes 90, 80, 70 and 60.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const eng::Point pa = a + (a2 - a) * t, pb = b + (b2 - b) * t;
        touchMove(pa.x, pa.y, 0);
        touchMove(pb.x, pb.y, 1);
        step();
    }
    touchUp(a2.x, a2.y, 0);
    touchUp(b2.x, b2.y, 1);
    step();
}

void TestHost::background() { m_host->enterBackground(); }
void TestHost::foreground() { m_host->enterForeground(); }

bool TestHost::logContains(const std::string& text) const {
    for (const auto& line : m_log)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

const std::vector<eng::AudioEvent>& TestHost::sounds() const { return eng::AudioEngine::shared().events(); }

// The name must match in full, unlike the substring search in logContains(), and music events do
// not count.
bool TestHost::playedEffect(const std::string& name) const {
    for (const auto& event : sounds())
        if (event.kind == eng::AudioEvent::Kind::PlayEffect && event.name == name) return true;
    return false;
}

void TestHost::clearSounds() { eng::AudioEngine::shared().clearEvents(); }

bool TestHost::screenshot(const std::string& path) { return m_host && m_host->saveScreenshot(path); }

std::string TestHost::shotPath(const std::string& name) {
    std::filesystem::create_directories("shots");
    return (std::filesystem::current_path() / "shots" / (name + ".png")).string();
}

DesktopPlatform& TestHost::platform() { return DesktopPlatform::shared(); }
