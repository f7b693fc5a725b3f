// A level starts from nothing the last one left: played after a lost level
// in the same process, it ends as it does when it is the first level played.
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "actors/CActor.h"
#include "desktop/StateDump.h"
#include "engine/base/Random.h"
#include "level/CGameScene.h"
#include "level/level_play_support.h"
#include "map/CMapScene.h"
#include "platform/CAppFlurry.h"
#include "shell/CSceneManager.h"
#include "support/TestHost.h"

namespace {

using playtest::game;

constexpr uint32_t kSecondSeed = 4242;
const eng::Point kFiringPoint(160, 170);

bool onScreen(CSceneNode* screen) { return CSceneManager::sharedSceneManager()->currentScreen == screen; }

bool readyToFire() {
    const CActor* loaded = game()->loadedBubble();
    return game()->isState(CGameScene::GAME_STATE_NORMAL) && loaded && loaded->getPosition() == kFiringPoint &&
           !game()->m_fireBubble && game()->allowFire;
}

// A press on the launcher, a drag to `aim` and the release, once a bubble
// stands loaded; false when none came.
bool fireAt(TestHost& host, eng::Point aim) {
    for (int i = 0; i < 600 && !readyToFire(); ++i) host.step();
    if (!readyToFire()) return false;
    host.touchDown(160, 330);
    host.step();
    host.touchMove(aim.x, aim.y);
    host.step();
    host.touchUp(aim.x, aim.y);
    host.step();
    return true;
}

// The first level (12 bubbles against a 4500 target) shot away low against
// the left wall until the bubbles run out, its out-of-bubbles offer left to
// run out, and the fail dialog's map button.
void loseFirstLevel(TestHost& host) {
    ASSERT_TRUE(playtest::startLevel(host, 0, 12, 4500));
    const int missedBefore = CAppFlurry::sharedAppFlurry()->invalidBubbleCount;
    for (int shot = 0; shot < 12 && game()->lastBubbleNum > 0; ++shot)
        ASSERT_TRUE(fireAt(host, eng::Point(20, 215))) << "shot " << shot;
    // Shots piled against a wall mostly remove nothing; the session counts them.
    EXPECT_GT(CAppFlurry::sharedAppFlurry()->invalidBubbleCount, missedBefore);
    ASSERT_TRUE(playtest::stepUntilState(host, CGameScene::GAME_STATE_RESULT, 60 * 30));
    ASSERT_FALSE(game()->gameWin);
    ASSERT_NE(playtest::node("game_fail"), nullptr);
    host.stepSeconds(3);  // the dialog counts up
    for (int i = 0; i < 40 && !onScreen(CMapScene::sharedScene()); ++i)
        playtest::pressAndWait(host, playtest::node("game_fail"), 4);
    ASSERT_TRUE(onScreen(CMapScene::sharedScene()));
    host.stepSeconds(3);
}

// The second level (index 1, 21 bubbles, target 3440) from the seed
// kSecondSeed drawn as it loads, four shots, each as soon as a bubble stands
// loaded, and two seconds more: the state dump, its frames counted from the
// load, with the frame of each shot.
std::string secondLevelDump(TestHost& host) {
    game()->setLevel(1, 21, 3440);
    CSceneManager::sharedSceneManager()->nextScene(game());
    for (int i = 0; i < 10 && !(onScreen(game()) && game()->isState(CGameScene::GAME_STATE_LOAD)); ++i) host.step();
    EXPECT_TRUE(onScreen(game()) && game()->isState(CGameScene::GAME_STATE_LOAD));
    eng::Random::seed(kSecondSeed);
    const long loaded = host.host().framesRun();
    Json::Value shots(Json::arrayValue);
    for (const eng::Point aim :
         {eng::Point(60, 300), eng::Point(260, 300), eng::Point(160, 330), eng::Point(40, 230)}) {
        EXPECT_TRUE(fireAt(host, aim));
        shots.append(static_cast<Json::Int64>(host.host().framesRun() - loaded));
    }
    host.stepSeconds(2);
    Json::Value dump = StateDump::summary(host.host().framesRun() - loaded);
    dump["shotFrames"] = shots;
    return StateDump::toText(dump);
}

}  // namespace

TEST(FreshLevel, ALevelAfterALostOneEndsAsWhenPlayedAlone) {
    std::string afterLoss, alone;
    {
        TestHost host(playtest::options());
        loseFirstLevel(host);
        if (HasFatalFailure()) return;
        afterLoss = secondLevelDump(host);
    }
    {
        TestHost host(playtest::options());
        host.stepSeconds(3);
        alone = secondLevelDump(host);
    }
    EXPECT_NE(afterLoss.find("\"screen\" : \"level\""), std::string::npos) << afterLoss;
    EXPECT_EQ(afterLoss, alone);
}
