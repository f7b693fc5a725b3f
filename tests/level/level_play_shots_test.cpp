// Headless screenshots of the level screen's dialogs and panels as a player
// sees them, in English, German, Arabic and Japanese:
// shots/play_{win,fail,bag,ninja_tip,pause}_{en,de,ar,jp}.png.
#include <gtest/gtest.h>

#include "level/level_play_support.h"
#include "support/ResourceOverlay.h"

using namespace playtest;

namespace {

// Drives the level screen into one dialog or panel per test, asserts that it is up, and only then
// saves a picture named after the dialog and the language parameter. The win and fail tests build
// their host from oneShot(), whose overlay SetUp fills before the test body runs, so a single shot
// up settles the level. The bag, tip and pause tests use the plain options and play no shot.
class PlayShot : public ::testing::TestWithParam<const char*> {
protected:
    std::string shot(const char* what) const {
        return TestHost::shotPath(std::string("play_") + what + "_" + GetParam());
    }
    TestHost::Options oneShot() const {
        TestHost::Options o = options(true, GetParam());
        o.resources = m_resources.root();
        return o;
    }
    void SetUp() override { m_resources.replace("game_c.bin", containerOf(ONE_SHOT_LEVEL)); }
    ResourceOverlay m_resources;
};

// Indexed by item id: ids 1 and 2 come with 3 and 2 pieces. Id 3 has -1, so the third slot of BAG
// names an item that was not chosen.
const int ITEMS[7] = {-1, 3, 2, -1, -1, -1, -1};
const int BAG[3] = {1, 2, 3};

}  // namespace

TEST_P(PlayShot, WinDialogWithThreeStars) {
    TestHost host(oneShot());
    ASSERT_TRUE(startLevel(host, 0, 12, 100));
    host.stepSeconds(1);
    fireUp(host);
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_WIN_RESULT, 60 * 60));
    EXPECT_EQ(game()->m_stars, 3);
    host.stepSeconds(0.6f);  // the last star settles
    EXPECT_TRUE(host.screenshot(shot("win")));
}

TEST_P(PlayShot, FailDialog) {
    TestHost host(oneShot());
    // The shot clears the field here too, but the score stays far below a target of 1000000, so
    // the level is lost.
    ASSERT_TRUE(startLevel(host, 0, 12, 1000000));
    host.stepSeconds(1);
    fireUp(host);
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_FAIL_RESULT, 60 * 60));
    host.stepSeconds(0.5f);
    EXPECT_TRUE(host.screenshot(shot("fail")));
}

TEST_P(PlayShot, ItemBagOpen) {
    TestHost host(options(true, GetParam()));
    ASSERT_TRUE(startLevel(host, 4, 25, 1500, ITEMS, BAG));
    host.stepSeconds(1);
    pressAndWait(host, node("item_bag"), 0);
    host.stepSeconds(0.5f);
    ASSERT_EQ(game()->state, CGameScene::GAME_STATE_ITEM);
    EXPECT_TRUE(host.screenshot(shot("bag")));
}

TEST_P(PlayShot, NinjaTip) {
    TestHost host(options(true, GetParam()));
    ASSERT_TRUE(startLevel(host, 4, 25, 1500));
    host.stepSeconds(1);
    // Called directly, so the tip does not depend on how play goes.
    game()->updateNinjaAppear(1);
    host.stepSeconds(2);
    ASSERT_EQ(game()->m_helpId, 101);
    EXPECT_TRUE(host.screenshot(shot("ninja_tip")));
}

TEST_P(PlayShot, PauseMenu) {
    TestHost host(options(true, GetParam()));
    ASSERT_TRUE(startLevel(host, 4, 25, 1500));
    host.stepSeconds(1);
    pressAndWait(host, topBar(), 5);
    ASSERT_EQ(game()->state, CGameScene::GAME_STATE_PAUSE);
    EXPECT_TRUE(host.screenshot(shot("pause")));
}

INSTANTIATE_TEST_SUITE_P(Languages, PlayShot, ::testing::Values("en", "de", "ar", "jp"));
