// Headless screenshots of the map's dialogs in English, Japanese and Arabic:
// shots/dialog_{ready,item_help,gems_shop,coins_shop,lives,no_coins,
// monthly_notice,monthly_reward}_{en,jp,ar}.png.
#include <gtest/gtest.h>

#include "map/map_support.h"

namespace {

class DialogShot : public ::testing::TestWithParam<const char*> {
protected:
    std::string shot(const char* what) const {
        return TestHost::shotPath(std::string("dialog_") + what + "_" + GetParam());
    }
    // A player with `passed` levels won, coins, gems and lives, on the map.
    void openMap(TestHost& host, int passed, int current, int coins = 900) {
        host.step(2);
        CRecordManager* r = maptest::record();
        // Stars cycle through 1, 2, 3, so dialogs for different levels show different ratings.
        for (int i = 0; i < passed; ++i) r->levelStars[i] = 1 + i % 3;
        r->unlockedLevel = passed;
        r->currentLevel = current;
        r->coins = coins;
        r->gems = 3;
        r->lives = 2;
        r->saveRecord();
        maptest::openMap(host);
    }
    void press(TestHost& host, const char* document, int tag) {
        maptest::tapChild(host, document, tag);
        // Buttons stay locked for 0.2 s after a tap; the wait outlasts that, so presses can follow
        // one another directly.
        host.stepSeconds(0.3f);
    }
};

}  // namespace

TEST_P(DialogShot, LevelStartWithItsHintAndTheItemHelp) {
    TestHost host(maptest::options(true, GetParam()));
    openMap(host, 8, 7);
    // Markers count from 1 and record levels from 0: marker 8 belongs to current level 7.
    maptest::tapMarker(host, 8);
    host.step(2);
    ASSERT_NE(maptest::node("ready"), nullptr);
    // The code replaces the one the marker brought, and initReady() fills the open dialog again
    // from it: items 1, 5 and 2.
    maptest::map()->m_levelItems = 152;
    maptest::map()->initReady();
    // Tag 8 is the third slot, item 2 at 5000 coins. The player has 900, which is what makes the
    // start button (tag 15) raise the coins alert at the end of this test.
    press(host, "ready", 8);
    host.stepSeconds(0.5f);
    EXPECT_TRUE(host.screenshot(shot("ready")));
    press(host, "ready", 16);
    ASSERT_NE(maptest::node("item_help"), nullptr);
    EXPECT_TRUE(host.screenshot(shot("item_help")));
    // The help dialog is closed before the start button beneath it is pressed.
    press(host, "item_help", 0);
    press(host, "ready", 15);
    ASSERT_NE(maptest::node("MessageAlert"), nullptr);
    EXPECT_TRUE(host.screenshot(shot("no_coins")));
}

TEST_P(DialogShot, ShopsAndLives) {
    TestHost host(maptest::options(true, GetParam()));
    openMap(host, 3, 3);
    press(host, "map_top", 0);
    ASSERT_NE(maptest::node("add_gems"), nullptr);
    EXPECT_TRUE(host.screenshot(shot("gems_shop")));
    // Tag 0 closes a shop; each one is closed before the next button of the top bar is pressed.
    press(host, "add_gems", 0);
    press(host, "map_top", 2);
    ASSERT_NE(maptest::node("add_coins"), nullptr);
    EXPECT_TRUE(host.screenshot(shot("coins_shop")));
    press(host, "add_coins", 0);
    // This opens the lives dialog because openMap() left 2 lives; with all five there would be a
    // message instead.
    press(host, "map_top", 4);
    ASSERT_NE(maptest::node("add_life"), nullptr);
    EXPECT_TRUE(host.screenshot(shot("lives")));
}

TEST_P(DialogShot, MonthlyNoticeAndReward) {
    TestHost host(maptest::options(true, GetParam()));
    openMap(host, 15, 15);
    // With 15 levels unlocked the monthly button shows a notice; the monthly map opens from 16.
    press(host, "map_top", 8);
    ASSERT_NE(maptest::node("monthnotice"), nullptr);
    EXPECT_TRUE(host.screenshot(shot("monthly_notice")));

    TestHost second(maptest::options(true, GetParam()));
    second.step(2);
    // A high stored version keeps the map from resetting the monthly progress set below.
    eng::UserDefault::shared().setIntegerForKey("monthlyVer", 99);
    // Index 19 is the twentieth monthly stage. A star there earns the reward, and current level
    // 1019 makes the map open on the monthly set, where it is given.
    maptest::record()->monthlyStars[19] = 2;
    maptest::record()->unlockedMonthly = 1020;
    maptest::record()->unlockedLevel = 20;
    maptest::record()->currentLevel = 1019;
    maptest::record()->saveRecord();
    maptest::openMap(second);
    ASSERT_NE(maptest::node("stageAward"), nullptr);
    second.stepSeconds(0.5f);
    EXPECT_TRUE(second.screenshot(shot("monthly_reward")));
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogShot, ::testing::Values("en", "jp", "ar"));
