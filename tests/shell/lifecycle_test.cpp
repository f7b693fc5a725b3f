// Launch, background and foreground of the whole game, driven through the
// headless host as the platform would drive it.
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "record/CRecordManager.h"
#include "shell/CGameApp.h"
#include "support/TestHost.h"

namespace {

// Checks the app's launch arithmetic and what leaving and returning to the game does to settings,
// alarms and the saved record. Most tests boot a headless game without pixels, change its shared
// state, send it to the background or forward again, and read the results from the settings, the
// fake platform or the record. Tests that depend on time fix the wall clock before the game is
// launched and move it by hand.
struct LetterboxCase {
    float w, h, scale, offsetX, offsetY;
};

class WallClock : public ::testing::Test {
protected:
    void SetUp() override { eng::Device::setWallClockOverride(1'700'000'000); }
    void TearDown() override { eng::Device::clearWallClockOverride(); }
    // Steps add up in now, so the game sees one clock that keeps running through a test and not a
    // fresh offset from the start.
    void advanceClock(int64_t seconds) {
        now += seconds;
        eng::Device::setWallClockOverride(now);
    }
    int64_t now = 1'700'000'000;
};

}  // namespace

TEST(Letterbox, ShowAllScaleAndBorders) {
    // The smaller ratio to the 320x480 design wins and the rest is split into two borders. For
    // 480x800 the ratios are 1.5 and 1.67; 480 * 1.5 = 720 leaves 80 pixels of height, 40 on
    // either side. For 768x1024 the height decides, and the borders are left and right.
    const LetterboxCase cases[] = {
        {480, 800, 1.5f, 0.0f, 40.0f},
        {768, 1024, 2.133333f, 42.666667f, 0.0f},
        {640, 960, 2.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        float s, x, y;
        CGameApp::computeLetterbox(c.w, c.h, s, x, y);
        EXPECT_NEAR(s, c.scale, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(x, c.offsetX, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(y, c.offsetY, 1e-3) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, LaunchStoresTheValuesOfTheSurface) {
    TestHost::Options options;
    options.width = 480;
    options.height = 800;
    options.pixels = false;
    TestHost game(options);
    EXPECT_FLOAT_EQ(CGameApp::staticScissorScale(), 1.5f);
    EXPECT_FLOAT_EQ(CGameApp::staticScissorOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(CGameApp::staticScissorOffsetY(), 40.0f);
}

TEST(Lifecycle, NotificationDelayByLives) {
    // Below five lives the delay is 1500 seconds for each missing life, so two lives give 3 * 1500
    // = 4500. With five there is nothing to wait for, and the delay is 172800 seconds, two days.
    const int expected[][2] = {{0, 7500}, {2, 4500}, {4, 1500}, {5, 172800}};
    for (const auto& e : expected) EXPECT_EQ(CGameApp::lifeNotificationDelay(e[0]), e[1]) << e[0];
}

TEST(Lifecycle, FirstRunTurnsSoundOnOnlyOnce) {
    TestHost::Options options;
    options.pixels = false;
    TestHost game(options);
    eng::UserDefault& settings = eng::UserDefault::shared();
    EXPECT_TRUE(settings.getBoolForKey("MySoundOn"));
    EXPECT_TRUE(settings.getBoolForKey("MyMusicOn"));
    settings.setBoolForKey("MySoundOn", false);
    settings.setBoolForKey("MyMusicOn", false);
    // Written out before the restart, so that the second launch finds both keys stored as false
    // and must not take them for unset.
    settings.flush();

    game.restart();
    EXPECT_FALSE(eng::UserDefault::shared().getBoolForKey("MySoundOn"));
    EXPECT_FALSE(eng::UserDefault::shared().getBoolForKey("MyMusicOn"));
}

TEST_F(WallClock, SessionsAndForegroundTimeAreCounted) {
    TestHost::Options options;
    options.pixels = false;
    TestHost game(options);
    eng::UserDefault& settings = eng::UserDefault::shared();
    EXPECT_EQ(settings.getIntegerForKey("AppSessionCount"), 1);

    // The launch opened the first session at the starting clock. Time is added on going to the
    // background: 100, then 42 after the return, 142 in total.
    advanceClock(100);
    game.background();
    EXPECT_EQ(settings.getIntegerForKey("AppTotalTime"), 100);
    advanceClock(5000);  // away: not counted
    game.foreground();
    EXPECT_EQ(settings.getIntegerForKey("AppSessionCount"), 2);
    advanceClock(42);
    game.background();
    EXPECT_EQ(settings.getIntegerForKey("AppSessionCount"), 2);
    EXPECT_EQ(settings.getIntegerForKey("AppTotalTime"), 142);
}

TEST_F(WallClock, BackgroundSchedulesTheLivesNotificationAndForegroundCancelsIt) {
    TestHost::Options options;
    options.pixels = false;
    TestHost game(options);
    game.platform().elapsedRealtime = 12000.5;
    const int expected[][2] = {{0, 7500}, {2, 4500}, {4, 1500}, {5, 172800}};
    for (const auto& e : expected) {
        CRecordManager::sharedRecord()->lives = e[0];
        CRecordManager::sharedRecord()->lifeCountdown = 300;  // not taken into account
        game.background();
        // Exactly one alarm in each round also shows that the return to the foreground cleared the
        // one from the round before.
        ASSERT_EQ(game.platform().pendingAlarms.size(), 1u);
        EXPECT_EQ(game.platform().pendingAlarms.back().seconds, e[1]) << e[0];
        EXPECT_EQ(game.platform().pendingAlarms.back().text,
                  "Your lives are full again! Come back and pop some bubbles!");
        EXPECT_DOUBLE_EQ(eng::UserDefault::shared().getDoubleForKey("lastTime"), 12000.5);
        game.foreground();
        EXPECT_TRUE(game.platform().pendingAlarms.empty());
    }
}

TEST_F(WallClock, BackgroundSavesTheRecord) {
    TestHost::Options options;
    options.pixels = false;
    TestHost game(options);
    // Set after launch, so the file can hold this value only if going to the background wrote it.
    CRecordManager::sharedRecord()->coins = 4321;
    game.background();
    // Read the file as a freshly started process would.
    CRecordManager::purgeRecoreManager();
    CRecordManager::sharedRecord()->readRecord();
    EXPECT_EQ(CRecordManager::sharedRecord()->coins, 4321);
}
