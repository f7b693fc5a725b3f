// Lives gained while the game was in the background, through the real game:
// the information request fails without a service and the device clock
// measures the absence.
#include <gtest/gtest.h>

#include "engine/platform/UserDefault.h"
#include "record/CLivesRefill.h"
#include "record/CRecordManager.h"
#include "ui/UiTestSupport.h"

TEST(LivesForeground, TwoIntervalsAwayGiveTwoLivesAndTheBox) {
    TestHost host(uitest::options());
    host.platform().elapsedRealtime = 500.0;
    host.step(2);
    CRecordManager* record = CRecordManager::sharedRecord();
    record->lives = 1;
    record->lifeCountdown = 1200;

    host.background();
    EXPECT_EQ(eng::UserDefault::shared().getDoubleForKey("lastTime"), 500.0);
    host.platform().elapsedRealtime += 3000.0;
    host.foreground();
    host.step(2);

    EXPECT_EQ(record->lives, 3);
    EXPECT_EQ(record->lifeCountdown, 1200);
    EXPECT_EQ(eng::UserDefault::shared().getDoubleForKey("lastTime"), -1.0);
    eng::Node* box = uitest::cache()->UINodeByName("MessageAlert");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->getParent(), nullptr);  // shown over the screen
    EXPECT_EQ(uitest::labelText(box, 1), CLivesRefill::freeLifeMessage(2));
}

// The app is closed with two lives at 200 s since boot and started again
// 3100 s later: the launch corrects the saved record by two lives.
TEST(LivesForeground, ALaunchAfterTheAppWasClosedRunsTheCorrection) {
    TempDir dir("gd-lives-launch");
    ASSERT_TRUE(dir.valid());
    TestHost::Options options = uitest::options();
    options.dataDir = dir.path();
    options.scriptPlatform = [](DesktopPlatform& platform) { platform.elapsedRealtime = 200.0; };
    {
        TestHost first(options);
        first.step(2);
        CRecordManager::sharedRecord()->lives = 2;
        first.quit();  // leaves through the background: record and lastTime saved
    }
    options.scriptPlatform = [](DesktopPlatform& platform) { platform.elapsedRealtime = 3300.0; };
    TestHost second(options);
    second.step(2);
    CRecordManager* record = CRecordManager::sharedRecord();
    EXPECT_TRUE(second.logContains("CRecordManager::updateServerTime(int64_t serverTime : -1"));
    EXPECT_EQ(record->lives, 4);
    EXPECT_TRUE(record->serverTimeSynced);
    EXPECT_EQ(record->serverTime, -1);
    EXPECT_EQ(eng::UserDefault::shared().getDoubleForKey("lastTime"), -1.0);
    // The answer arrives once the title is up, so its notice is shown there.
    EXPECT_NE(uitest::cache()->UINodeByName("MessageAlert"), nullptr);
}
