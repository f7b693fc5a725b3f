// Releasing a shot plays the launch's soft thwip; the pulse bubble keeps its
// own sound, and the final fire's bubbles have theirs.
#include <gtest/gtest.h>

#include "level/level_play_support.h"
#include "support/ResourceOverlay.h"

using namespace playtest;

TEST(ShotSound, ReleasingAShotPlaysTheLaunch) {
    const ResourceOverlay resources;
    resources.replace("game_c.bin", containerOf(ONE_SHOT_LEVEL));
    TestHost::Options o = options();
    o.resources = resources.root();
    TestHost host(o);
    ASSERT_TRUE(startLevel(host, 4, 12, 100));
    host.stepSeconds(1);
    host.clearSounds();
    fireUp(host);
    EXPECT_TRUE(host.playedEffect("bubble_fire1.mp3"));
    EXPECT_FALSE(host.playedEffect("pulse_fire.mp3"));
    // The field is clear: the rest is fired off with the final fire's sound.
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_NORMAL, 10));
    for (int i = 0; i < 60 && !game()->isStatus(CGameScene::GAME_STATUS_CLEARED); ++i) host.step();
    ASSERT_TRUE(game()->isStatus(CGameScene::GAME_STATUS_CLEARED));
    host.clearSounds();
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_WIN, 60 * 30));
    EXPECT_TRUE(host.playedEffect("final_fire.mp3"));
    EXPECT_FALSE(host.playedEffect("bubble_fire1.mp3"));
}
