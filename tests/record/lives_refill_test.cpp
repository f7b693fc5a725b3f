// The lives correction for the time away: the gain for an absence, the
// server and device clock paths, the message box and "lastTime".
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/platform/UserDefault.h"
#include "record/CLivesRefill.h"
#include "record/CRecordManager.h"
#include "ui/UiTestSupport.h"

namespace {

// One row for gainForTimeAway: seconds away, lives and countdown before, then the lives really
// added and the countdown left.
struct AwayCase {
    const char* name;
    int64_t elapsed;
    int lives, countdown;
    int gained, countdownAfter;
};

// A life takes 1500 s and five is the cap. Whole intervals become lives and the remainder comes
// off the countdown: 4510 s is 3 lives and 10 s, so 800 turns into 790. The remainder counts even
// when the cap cuts the gain: 15020 s earns 10, only 2 fit, and 100 still drops to 80. Negative
// time changes nothing, and 7 lives give a gain of 0, not -2. INT_MAX leaves a remainder of 1147,
// hence 353.
const AwayCase kAwayCases[] = {
    {"no time away", 0, 2, 700, 0, 700},
    {"just short of a life", 1499, 2, 1500, 0, 1},
    {"one interval", 1500, 2, 1500, 1, 1500},
    {"three intervals, the rest carried", 3 * 1500 + 10, 1, 800, 3, 790},
    {"more than room for", 10 * 1500 + 20, 3, 100, 2, 80},
    {"already full: only the countdown moves", 3000 + 600, 5, 1500, 0, 900},
    {"the rest beyond the countdown goes negative", 1400, 4, 100, 0, -1300},
    {"clock went backwards", -2000, 2, 700, 0, 700},
    {"lives above the cap never add", 4500, 7, 1500, 0, 1500},
    {"huge absence", INT_MAX, 0, 1500, 5, 1500 - INT_MAX % 1500},
};

}  // namespace

TEST(LivesRefill, GainForTimeAway) {
    for (const AwayCase& c : kAwayCases) {
        SCOPED_TRACE(c.name);
        CLivesRefill::Gain gain = CLivesRefill::gainForTimeAway(c.elapsed, c.lives, c.countdown);
        EXPECT_EQ(gain.lives, c.gained);
        EXPECT_EQ(gain.countdown, c.countdownAfter);
    }
}

// Server times are in milliseconds, device times in seconds, and both differences come back as
// whole seconds. They stop at INT_MAX or INT_MIN, even where the 64-bit subtraction itself would
// overflow. Fractions are cut, and NAN gives 0 because converting it to an int is undefined.
TEST(LivesRefill, ClockDifferencesStayWithinAnInt) {
    EXPECT_EQ(CLivesRefill::secondsBetweenServerTimes(1000000, 4600000), 3600);
    EXPECT_EQ(CLivesRefill::secondsBetweenServerTimes(4600000, 1000000), -3600);
    EXPECT_EQ(CLivesRefill::secondsBetweenServerTimes(1, INT64_MAX), INT_MAX);
    EXPECT_EQ(CLivesRefill::secondsBetweenServerTimes(INT64_MAX, INT64_MIN), INT_MIN);
    EXPECT_EQ(CLivesRefill::secondsBetweenDeviceTimes(100.0, 1600.9), 1500);
    EXPECT_EQ(CLivesRefill::secondsBetweenDeviceTimes(1.0, 1e300), INT_MAX);
    EXPECT_EQ(CLivesRefill::secondsBetweenDeviceTimes(1.0, NAN), 0);
}

TEST(LivesRefill, MessageCarriesTheGainedCount) {
    TestHost host(uitest::options());
    std::string text = CLivesRefill::freeLifeMessage(3);
    EXPECT_NE(text.find("+3"), std::string::npos) << text;
    EXPECT_EQ(text.find("%d"), std::string::npos);
}

// A booted game whose record the corrections are run on.
class LivesCorrection : public ::testing::Test {
protected:
    // Clears whatever server time the boot steps left; -1 means none is held, and tests that need
    // one set it themselves.
    void SetUp() override {
        host.step(2);
        record()->serverTime = -1;
    }

    CRecordManager* record() { return CRecordManager::sharedRecord(); }
    eng::UserDefault& settings() { return eng::UserDefault::shared(); }

    // Lives go through the file: the device-clock path reads it again.
    void keep(int lives, int countdown) {
        record()->lives = lives;
        record()->lifeCountdown = countdown;
        record()->saveRecord();
    }
    // Stages an absence for the device clock: lastTime is the reading kept on leaving,
    // elapsedRealtime the reading now, both in seconds. A lastTime of -1 means there is nothing to
    // count.
    void away(double lastTime, double now) {
        settings().setDoubleForKey("lastTime", lastTime);
        host.platform().elapsedRealtime = now;
    }
    eng::Node* messageBox() { return uitest::cache()->UINodeByName("MessageAlert"); }
    std::string messageText() { return uitest::labelText(messageBox(), 1); }

    TestHost host{uitest::options()};
};

// An argument of -1 stands for a failed time request and sends updateServerTime to the device
// clock. 1600 - 100 is exactly one interval, so 3 lives become 4 and the countdown stays at 1500.
TEST_F(LivesCorrection, DeviceClockGivesALifeAndConsumesLastTime) {
    keep(3, 1500);
    away(100.0, 1600.0);
    host.clearLog();
    record()->updateServerTime(-1);
    EXPECT_EQ(record()->lives, 4);
    EXPECT_EQ(record()->lifeCountdown, 1500);
    EXPECT_EQ(settings().getDoubleForKey("lastTime"), -1.0);
    EXPECT_TRUE(record()->serverTimeSynced);
    EXPECT_EQ(record()->serverTime, -1);
    ASSERT_NE(messageBox(), nullptr);
    EXPECT_EQ(messageText(), CLivesRefill::freeLifeMessage(1));
    EXPECT_TRUE(host.logContains("CAppFlurry::logEventWithKey FREE_LIFES"));

    // The same absence is counted once.
    uitest::cache()->removeAlertNode("MessageAlert");
    // lastTime is now -1, so no absence is found. The old box had to go first, or the null check
    // below would see it.
    record()->updateServerTime(-1);
    EXPECT_EQ(record()->lives, 4);
    EXPECT_EQ(messageBox(), nullptr);

    // Saved: the file holds the gained life.
    record()->lives = 0;
    record()->readRecord();
    EXPECT_EQ(record()->lives, 4);
}

TEST_F(LivesCorrection, NoLastTimeMeansNothingToCorrect) {
    keep(2, 900);
    away(-1.0, 50000.0);
    host.clearLog();
    record()->updateServerTime(-1);
    EXPECT_EQ(record()->lives, 2);
    EXPECT_EQ(record()->lifeCountdown, 900);
    EXPECT_EQ(messageBox(), nullptr);
    EXPECT_FALSE(host.logContains("FREE_LIFES"));
}

// A reading below lastTime means the clock began again at boot, so the old reading is dropped and
// 2999 s are counted: one life and a remainder of 1499, which leaves 1 on the countdown.
TEST_F(LivesCorrection, ARestartCountsTheTimeSinceBoot) {
    keep(2, 1500);
    away(5000.0, 3000.0);  // rebooted: 2999 s since boot
    record()->updateServerTime(-1);
    EXPECT_EQ(record()->lives, 3);
    EXPECT_EQ(record()->lifeCountdown, 1500 - 1499);
    EXPECT_EQ(messageText(), CLivesRefill::freeLifeMessage(1));
    EXPECT_EQ(settings().getDoubleForKey("lastTime"), -1.0);
}

TEST_F(LivesCorrection, NoTimeSinceBootAddsNothing) {
    keep(2, 700);
    away(4000.0, 0.0);
    record()->updateServerTime(-1);
    EXPECT_EQ(record()->lives, 2);
    EXPECT_EQ(record()->lifeCountdown, 700);
    EXPECT_EQ(messageBox(), nullptr);
}

TEST_F(LivesCorrection, ServerClockIsPreferredWhenHeld) {
    keep(4, 1500);
    record()->serverTime = 1000000;
    away(100.0, 100000.0);  // the device clock would give far more
    // The server clock gives 3600 s: two intervals and 600 s, hence 900. Either clock would fill
    // the lives to 5, so the countdown tells them apart: 99900 s on the device clock would leave
    // 600.
    record()->updateServerTime(4600000);
    EXPECT_EQ(record()->lives, 5);  // two earned, room for one
    EXPECT_EQ(record()->lifeCountdown, 900);
    EXPECT_EQ(record()->serverTime, 4600000);
    EXPECT_EQ(messageText(), CLivesRefill::freeLifeMessage(1));
    // This absence has been counted: the device path must not count it again.
    EXPECT_EQ(settings().getDoubleForKey("lastTime"), -1.0);
}

TEST_F(LivesCorrection, OneAbsenceIsCountedOnceAcrossBothClocks) {
    // Starting at 2 leaves room after the first gain, so counting the hour twice would show as 5
    // lives instead of hiding behind the cap.
    keep(2, 1500);
    record()->serverTime = 1000000;
    away(100.0, 100.0 + 3600.0);  // both clocks saw the same hour away
    record()->updateServerTime(4600000);
    EXPECT_EQ(record()->lives, 4);
    uitest::cache()->removeAlertNode("MessageAlert");

    // A later failed request (an "rmsl", say, or the first request of an
    // offline relaunch) falls back to the device clock: nothing is left to
    // count.
    record()->updateServerTime(-1);
    EXPECT_EQ(record()->lives, 4);
    EXPECT_EQ(record()->lifeCountdown, 900);
    EXPECT_EQ(messageBox(), nullptr);
}

TEST_F(LivesCorrection, TheDeviceClockKeepsChangesNotYetSaved) {
    keep(3, 1500);
    record()->coins = 12345;  // earned, not saved yet
    record()->unlockedLevel = 4;
    away(100.0, 1600.0);
    record()->updateServerTime(-1);
    EXPECT_EQ(record()->lives, 4);
    EXPECT_EQ(record()->coins, 12345);
    EXPECT_EQ(record()->unlockedLevel, 4);
    record()->readRecord();  // and the correction saved them
    EXPECT_EQ(record()->coins, 12345);
}

TEST_F(LivesCorrection, AHugeServerTimeFillsTheLivesAndNothingWraps) {
    keep(1, 1500);
    record()->serverTime = 1000;
    // The difference stops at INT_MAX seconds, which leaves 353 on the countdown. Adding to
    // INT64_MAX would be signed overflow, so the timer has to hold the clock there.
    record()->updateServerTime(INT64_MAX);
    EXPECT_EQ(record()->lives, 5);
    EXPECT_EQ(record()->lifeCountdown, 1500 - INT_MAX % 1500);
    EXPECT_EQ(record()->serverTime, INT64_MAX);
    // The one-second timer then moves a clock that cannot move further.
    host.stepSeconds(2.1f);
    EXPECT_EQ(record()->lives, 5);
}

TEST_F(LivesCorrection, ServerClockWithFullLivesMovesOnlyTheCountdown) {
    keep(5, 1500);
    record()->serverTime = 1000000;
    record()->updateServerTime(4600000);
    EXPECT_EQ(record()->lives, 5);
    EXPECT_EQ(record()->lifeCountdown, 900);
    EXPECT_EQ(messageBox(), nullptr);
}

TEST_F(LivesCorrection, ServerClockGoingBackwardsAddsNothing) {
    keep(1, 800);
    record()->serverTime = 9000000;
    // 4400 s backwards: no gain, yet the new time is taken over and the next difference is
    // measured from it.
    record()->updateServerTime(4600000);
    EXPECT_EQ(record()->lives, 1);
    EXPECT_EQ(record()->lifeCountdown, 800);
    EXPECT_EQ(record()->serverTime, 4600000);
    EXPECT_EQ(messageBox(), nullptr);
}

TEST_F(LivesCorrection, AFailedRequestUsesTheDeviceClockAndForgetsTheServerTime) {
    keep(1, 1500);
    record()->serverTime = 1000000;
    away(10.0, 10.0 + 3000.0);
    // The held server time is dropped, so a later answer is not compared with a time from before
    // this absence, which the device clock has already counted as 2 lives.
    record()->updateServerTime(-1);
    EXPECT_EQ(record()->lives, 3);
    EXPECT_EQ(record()->serverTime, -1);
    EXPECT_EQ(messageText(), CLivesRefill::freeLifeMessage(2));
}
