// What the map owes the player across quits, kills and relaunches: the award
// of every completed stage exactly once, the monthly markers that a win
// opened, and the map page the player was on.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/text/Label.h"
#include "level/CGameScene.h"
#include "map/map_support.h"
#include "record/Economy.h"

using maptest::map;
using maptest::record;

namespace {

int savedCoins(const TestHost& host) {
    std::ifstream f(host.dataDir() + "/" + CRecordManager::RECORD_FILE_NAME, std::ios::binary);
    unsigned char b[4] = {};
    f.seekg(16);
    f.read(reinterpret_cast<char*>(b), 4);
    return static_cast<int>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
}

// The level screen is up with a first win of `index` saved and the map's
// pass flag set, as the win dialog leaves it.
void winOnTheLevelScreen(TestHost& host, int index) {
    CGameScene* game = CGameScene::sharedScene();
    game->setLevel(0, 30, 1000);
    CSceneManager::sharedSceneManager()->nextScene(game);
    host.step(2);
    maptest::prepareWin(index, 1);
    map()->m_levelPassed = true;
}

// With `passed` levels passed (48 or more) the map opens on the second map;
// its monthly button then leads to the monthly map.
bool monthlyFromTheSecondMap(TestHost& host, int passed) {
    host.step(2);
    record()->unlockedLevel = passed;
    record()->currentLevel = passed;
    record()->saveRecord();
    maptest::openMap(host);
    if (map()->m_mapVariant != 1) return false;
    maptest::tapChild(host, "map_top", 8);
    host.stepSeconds(3.5f);
    return map()->m_monthly;
}

}  // namespace

// The win that completes the first stage, then the app ends in each way it
// can: the award is paid once, shown at the next map, never again.
TEST(MapProgressKept, AStageAwardIsPaidOnceWhateverEndsTheApp) {
    struct Case {
        const char* name;
        bool orderlyQuit;  // the quit runs the pass; otherwise killed after the win's save
    };
    const Case cases[] = {{"an orderly quit on the win dialog", true}, {"a kill after the win was saved", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host(maptest::options());
        maptest::openMap(host);
        if (c.orderlyQuit) {
            winOnTheLevelScreen(host, 7);
        } else {
            maptest::prepareWin(7, 1);  // on disk only; nothing else of the win survives
        }
        host.quit();
        host.launch();
        maptest::openMap(host);
        EXPECT_EQ(map()->state, CMapScene::STATE_STAGE_AWARD);
        ASSERT_NE(maptest::node("stageAward"), nullptr);
        EXPECT_EQ(record()->coins, 10000 + STAGE_AWARD_COINS);
        EXPECT_EQ(savedCoins(host), 10000 + STAGE_AWARD_COINS);
        maptest::tapChild(host, "stageAward", 0);
        EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);

        for (int again = 0; again < 2; ++again) {
            host.restart();
            maptest::openMap(host);
            EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE) << again;
            EXPECT_EQ(maptest::node("stageAward"), nullptr) << again;
            EXPECT_EQ(record()->coins, 10000 + STAGE_AWARD_COINS) << again;
        }
        EXPECT_EQ(record()->unlockedLevel, 8);
    }
}

// The pass flag lives with the map: a game that ends before the map took it
// up leaves nothing of it to the next game booted in the same process (a
// test, the soak), which opens no level by it.
TEST(MapProgressKept, APassTheMapHadNotTakenUpEndsWithTheGame) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    map()->m_levelPassed = true;
    host.quit();
    host.launch();
    maptest::openMap(host);
    EXPECT_FALSE(map()->m_levelPassed);
    EXPECT_EQ(record()->unlockedLevel, 0);
    EXPECT_EQ(record()->currentLevel, 0);
}

// The ninth stage has no stage after it, and so no cover to carry its award.
TEST(MapProgressKept, TheLastStagePaysItsAward) {
    TestHost host(maptest::options());
    host.step(2);
    maptest::prepareWin(71, 2);
    maptest::openMap(host);
    ASSERT_EQ(map()->state, CMapScene::STATE_STAGE_AWARD);
    eng::Node* award = maptest::node("stageAward");
    ASSERT_NE(award, nullptr);
    const std::string text = static_cast<eng::Label*>(award->getChildByTag(2))->getString();
    const std::string name = CSceneManager::sharedTextDict()->textForKey("STAGE_NAME_9");
    ASSERT_FALSE(name.empty());
    EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_EQ(record()->coins, 10000 + STAGE_AWARD_COINS);
    EXPECT_EQ(record()->unlockedLevel, 72);
    maptest::tapChild(host, "stageAward", 0);
    host.restart();
    maptest::openMap(host);
    EXPECT_EQ(maptest::node("stageAward"), nullptr);
    EXPECT_EQ(record()->coins, 10000 + STAGE_AWARD_COINS);
}

// The monthly map opened from the second map with 48 levels passed: the win
// of the last monthly level (no path leads on from it) leaves every monthly
// marker open, whatever the normal frontier.
TEST(MapProgressKept, TheLastMonthlyWinLeavesTheMonthlyMarkersOpenFromTheSecondMap) {
    TestHost host(maptest::options());
    ASSERT_TRUE(monthlyFromTheSecondMap(host, 48));

    constexpr int kLast = CRecordManager::MONTHLY_LEVEL_COUNT - 1;
    CGameScene* game = CGameScene::sharedScene();
    game->setLevel(CRecordManager::MONTHLY_LEVEL_BASE + kLast, 30, 1000);
    CSceneManager::sharedSceneManager()->nextScene(game);
    host.step(2);
    maptest::prepareWin(kLast, 2, true);
    map()->m_levelPassed = true;
    CSceneManager::sharedSceneManager()->nextScene(map());
    host.stepSeconds(1.5f);
    ASSERT_TRUE(map()->m_monthly);
    if (maptest::node("stageAward")) maptest::tapChild(host, "stageAward", 0);  // the month's reward
    host.stepSeconds(1);
    EXPECT_EQ(record()->unlockedMonthly, 1020);
    EXPECT_GE(map()->m_mapProgress, 1019);
    for (int id = 1001; id <= 1020; ++id) {
        ASSERT_NE(maptest::marker(id), nullptr) << id;
        EXPECT_LE(maptest::marker(id)->m_action, 3) << id << " is locked";
    }
}

// Left for the monthly map from the second map, the game is quit with a
// monthly level chosen; after the relaunch the way back leads to the second
// map again.
TEST(MapProgressKept, TheMonthlyMapLeadsBackToItsNormalMapAfterARelaunch) {
    TestHost host(maptest::options());
    ASSERT_TRUE(monthlyFromTheSecondMap(host, 50));
    maptest::tapMarker(host, 1001);
    ASSERT_EQ(map()->state, CMapScene::STATE_READY);
    host.stepSeconds(0.3f);
    maptest::tapChild(host, "ready", 0);

    host.restart();
    maptest::openMap(host);
    ASSERT_TRUE(map()->m_monthly);
    maptest::tapChild(host, "map_top", 8);
    host.stepSeconds(3.5f);
    EXPECT_FALSE(map()->m_monthly);
    EXPECT_EQ(map()->m_mapVariant, 1);
    EXPECT_NE(maptest::marker(51), nullptr);
}
