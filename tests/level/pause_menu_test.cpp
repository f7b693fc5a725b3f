// The pause menu and the button lock of the level-play screen, pressed
// where the player sees them.
#include <gtest/gtest.h>

#include "engine/platform/UserDefault.h"
#include "level/level_play_support.h"
#include "map/CMapScene.h"

using namespace playtest;

TEST(PauseMenu, PausesResumesAndLeavesOnlyInPlay) {
    TestHost host(options());
    game()->setLevel(0, 25, 1500);
    CSceneManager::sharedSceneManager()->nextScene(game());
    host.step(3);
    // During the intro scroll the pause button does nothing.
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_PREVIEW));
    host.stepSeconds(1.2f);
    pressAndWait(host, topBar(), 5);
    EXPECT_EQ(node("pause_menu"), nullptr);

    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_NORMAL));
    pressAndWait(host, topBar(), 5);
    ASSERT_NE(node("pause_menu"), nullptr);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_PAUSE);
    EXPECT_TRUE(host.playedEffect("button.mp3"));

    pressAndWait(host, node("pause_menu"), 3);
    EXPECT_EQ(node("pause_menu"), nullptr);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);

    pressAndWait(host, topBar(), 5);
    pressAndWait(host, node("pause_menu"), 4);
    host.step(3);
    EXPECT_EQ(CSceneManager::sharedSceneManager()->currentScreen, CMapScene::sharedScene());
}
