// A player's whole journey through the game, end to end: a fresh install
// from the title through the story to the map, the first stage played by
// the autoplay player from the map's markers, a free offer paid by the game
// service, a coins pack from the shop, the app killed on a win and started
// again, lives that come back with the service's clock, and the monthly map.
// Touches at design coordinates only; the service is the loopback stand-in,
// the store the scripted platform.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <json/reader.h>
#include <json/value.h>

#include "engine/platform/UserDefault.h"
#include "level/kill_on_win.h"
#include "level/level_play_support.h"
#include "map/map_support.h"
#include "network/ServiceTestSupport.h"
#include "shell/CMenuScene.h"
#include "shell/CSplashScene.h"
#include "support/TempDir.h"

namespace {

using maptest::map;
using maptest::record;
using servicetest::stepUntil;

constexpr int kFreshCoins = 10000;
constexpr int kPackCoins = 2800;  // the first coins pack, and one free_coins entry
constexpr int kUnlockedOffset = 0, kLivesOffset = 8, kCoinsOffset = 16;

// Frames (no wall-clock wait) until `done` holds, at most `frames`.
template <typename Done>
bool stepFramesUntil(TestHost& host, Done done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) host.step();
    return done();
}

CSceneNode* screen() { return CSceneManager::sharedSceneManager()->currentScreen; }
bool onMap() { return screen() == map(); }
bool onGame() { return screen() == CGameScene::sharedScene(); }

// One run of the journey: the language, and whether screens are drawn and
// photographed.
struct Journey {
    std::string lang;
    bool shots;
};

class JourneyTest : public ::testing::TestWithParam<Journey> {
protected:
    void SetUp() override { m_data = std::make_unique<TempDir>("gd-journey"); }

    TestHost::Options hostOptions() const {
        TestHost::Options o;
        o.lang = GetParam().lang;
        o.pixels = GetParam().shots;
        o.online = true;
        o.autoplay = true;
        o.service = m_stand.hostAndPort();
        o.dataDir = m_data->path();
        return o;
    }

    void shot(TestHost& host, const std::string& name) {
        if (!GetParam().shots) return;
        const std::string path = TestHost::shotPath("journey_" + GetParam().lang + "_" + name);
        EXPECT_TRUE(host.screenshot(path)) << path;
    }

    // Waits for the map to finish loading (its cover gone) and any award to show.
    bool settleOnMap(TestHost& host) {
        return stepFramesUntil(
            host,
            [] {
                return onMap() && !map()->loadingLayer &&
                       (map()->isState(CMapScene::STATE_BROWSE) || map()->isState(CMapScene::STATE_STAGE_AWARD));
            },
            60 * 30);
    }

    // From the map: the marker's start dialog, Play, the autoplay player's
    // level, the result dialog and back to the map. True on a win.
    bool playFromMarker(TestHost& host, int id, const std::string& name) {
        if (!maptest::marker(id)) {
            ADD_FAILURE() << "no marker " << id;
            return false;
        }
        host.stepSeconds(2);  // the path to the new marker is drawn, the camera settles
        maptest::tapMarker(host, id);
        host.step(2);
        if (!maptest::node("ready")) {
            const eng::Point at = maptest::onScreen(maptest::marker(id)->getPosition());
            ADD_FAILURE() << "no start dialog at marker " << id << " state " << map()->state << " at " << at.x << ","
                          << at.y << " unlocked " << record()->unlockedLevel;
            return false;
        }
        host.stepSeconds(0.5f);
        if (name == "1") shot(host, "ready");
        maptest::tapChild(host, "ready", 15);
        // The seventh level's dialog shows its free item for a moment first.
        if (!stepFramesUntil(host, onGame, 60 * 2)) {
            ADD_FAILURE() << "Play at marker " << id << " did not start the level";
            return false;
        }
        if (!stepFramesUntil(
                host, [] { return CGameScene::sharedScene()->isState(CGameScene::GAME_STATE_RESULT); }, 60 * 60 * 10)) {
            ADD_FAILURE() << "level " << id << " showed no result";
            return false;
        }
        host.stepSeconds(3);  // the dialog counts up
        const bool won = playtest::node("game_win") != nullptr;
        if (name == "1") shot(host, "result");
        // The button answers once the count-up has ended: a player taps again.
        for (int i = 0; i < 40 && !onMap(); ++i)
            playtest::pressAndWait(host, playtest::node(won ? "game_win" : "game_fail"), 4);
        if (!settleOnMap(host)) ADD_FAILURE() << "the result of level " << id << " did not lead to the map";
        return won;
    }

    // As a player does: a lost level is tried again from its marker (each
    // try spends a life, a win gives one back).
    bool winFromMarker(TestHost& host, int id, const std::string& name, int tries = 3) {
        for (int i = 0; i < tries; ++i) {
            if (playFromMarker(host, id, name)) return true;
            if (!onMap()) {
                ADD_FAILURE() << "level " << id << " lost, and its dialog did not lead to the map";
                return false;
            }
            ++m_losses;
            std::printf("journey: level %d lost, tried again\n", id);
        }
        return false;
    }

    int m_losses = 0;  // levels lost on the way, a life each
    service::ServiceStandIn m_stand;
    std::unique_ptr<TempDir> m_data;
};

std::string readText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream out;
    out << f.rdbuf();
    return out.str();
}

// The desktop program plays `level` by itself on `dataDir` and is killed by
// SIGKILL the moment its win is saved. False when it never won.
bool killOnWin(const std::string& dataDir, int level, const std::string& service) {
    const std::string levelText = std::to_string(level);
    const char* argv[] = {
        GD_GAME_BINARY,    "--headless", "--null-render", "--autoplay", "--data", dataDir.c_str(), "--level",
        levelText.c_str(), "--service",  service.c_str(), "--seed",     "1",      nullptr};
    const playtest::KilledRun run = playtest::killOnSavedWin(argv, dataDir, level - 1, 24000);
    return run.won && run.wasRunning;
}

}  // namespace

TEST_P(JourneyTest, APlayerGoesFromAFreshInstallThroughTheFirstStageToTheMonthlyMap) {
    TestHost::Options options = hostOptions();
    auto host = std::make_unique<TestHost>(options);

    // 1. A fresh install: title, the story (skipped), the map.
    host->step(2);
    ASSERT_EQ(screen(), CMenuScene::sharedScene());
    shot(*host, "title");
    host->tap(160, 240);
    ASSERT_EQ(screen(), CSplashScene::sharedScene());
    host->stepSeconds(1);
    shot(*host, "story");
    host->tap(260, 60);  // the skip button
    ASSERT_TRUE(settleOnMap(*host));
    ASSERT_TRUE(servicetest::settle(*host));
    EXPECT_TRUE(eng::UserDefault::shared().getBoolForKey("SplashSceneVisited"));
    EXPECT_EQ(record()->unlockedLevel, 0);
    EXPECT_EQ(record()->coins, kFreshCoins);
    shot(*host, "map");

    // 2. Levels 1 to 8 from their markers; the path opens each next level,
    // and the stage's award pays 1000 coins.
    for (int level = 1; level <= 8; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const int coinsBefore = record()->coins;
        ASSERT_TRUE(winFromMarker(*host, level, std::to_string(level)));
        EXPECT_GE(record()->levelStars[level - 1], 1);
        shot(*host, "after_" + std::to_string(level));
        if (level < 8) {
            EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
            EXPECT_EQ(record()->unlockedLevel, level);
            EXPECT_GE(record()->coins, coinsBefore);
        }
    }
    ASSERT_EQ(map()->state, CMapScene::STATE_STAGE_AWARD);
    shot(*host, "stage_award");
    const int beforeAward = playtest::savedInt(host->dataDir(), kCoinsOffset);
    EXPECT_EQ(record()->coins, beforeAward);  // paid when the award shows, saved with it
    maptest::tapChild(*host, "stageAward", 0);
    host->step(2);
    EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
    EXPECT_EQ(record()->unlockedLevel, 8);
    EXPECT_EQ(record()->lives, 5 - m_losses);  // each win gives back the life its start took

    // 3. A free_coins entry granted on the service is paid at the next foreground.
    int coins = record()->coins;
    m_stand.addSaleLog("free_coins", "journey-1");
    host->background();
    host->foreground();
    ASSERT_TRUE(stepUntil(*host, [&] { return m_stand.saleLogs().empty(); }));
    ASSERT_TRUE(servicetest::settle(*host));
    EXPECT_EQ(record()->coins, coins + kPackCoins);
    EXPECT_EQ(playtest::savedInt(host->dataDir(), kCoinsOffset), coins + kPackCoins);
    host->step(20);
    shot(*host, "free_coins");
    ASSERT_NE(maptest::node("free_coins_success"), nullptr);
    maptest::tapChild(*host, "free_coins_success", 2);  // OK
    host->stepSeconds(0.3f);
    coins = record()->coins;

    // 4. A coins pack from the shop.
    maptest::tapChild(*host, "map_top", 2);
    host->stepSeconds(0.5f);
    ASSERT_NE(maptest::node("add_coins"), nullptr);
    shot(*host, "coins_shop");
    eng::Node* buy = maptest::node("add_coins")->getChildByTag(2)->getChildByTag(2);
    const eng::Point at = buy->getParent()->convertToWorldSpace(buy->getPosition());
    host->tap(at.x, at.y);
    host->stepSeconds(1.5f);
    EXPECT_EQ(host->platform().paymentRequests, std::vector<std::string>{"gmdrops_coins1"});
    EXPECT_EQ(record()->coins, coins + kPackCoins);
    maptest::tapChild(*host, "add_coins", 0);
    host->stepSeconds(0.3f);
    EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
    coins = record()->coins;

    // 5. The app is killed by SIGKILL on the win dialog of the frontier level,
    // and started again: the win, the coins and the opened level are there.
    host.reset();
    ASSERT_TRUE(killOnWin(m_data->path(), 9, m_stand.hostAndPort()));
    const int stars9 = playtest::savedStars(m_data->path(), 8);
    coins = playtest::savedInt(m_data->path(), kCoinsOffset);
    EXPECT_GE(stars9, 1);
    EXPECT_GT(coins, beforeAward + 2 * kPackCoins - 1);
    host = std::make_unique<TestHost>(options);
    host->step(2);
    host->tap(160, 240);  // the story is seen: straight to the map
    ASSERT_TRUE(settleOnMap(*host));
    ASSERT_TRUE(servicetest::settle(*host));
    for (int i = 0; i < 9; ++i) EXPECT_GE(record()->levelStars[i], 1) << i;
    EXPECT_EQ(record()->levelStars[8], stars9);
    EXPECT_EQ(record()->coins, coins);
    EXPECT_EQ(record()->unlockedLevel, 9);
    EXPECT_NE(maptest::marker(10), nullptr);
    shot(*host, "map_after_restart");

    // 6. Lives spent, then an hour by the service's clock brings them back.
    ASSERT_TRUE(winFromMarker(*host, 10, "10"));
    record()->lives = 3;
    record()->saveRecord();
    host->background();
    m_stand.advanceClock(3600 * 1000);
    host->foreground();
    ASSERT_TRUE(stepUntil(*host, [&] { return m_stand.requestsOfKind("lssl").size() >= 1 && record()->lives == 5; }));
    ASSERT_TRUE(servicetest::settle(*host));
    EXPECT_EQ(playtest::savedInt(host->dataDir(), kLivesOffset), 5);
    host->step(20);
    shot(*host, "lives_back");
    if (maptest::node("MessageAlert")) {
        maptest::tapChild(*host, "MessageAlert", 2);
        host->stepSeconds(0.3f);
    }

    // 7. With 16 levels passed the monthly map opens, and its first stage plays.
    for (int i = 10; i < 16; ++i) record()->levelStars[i] = 1;
    record()->unlockedLevel = 16;
    record()->currentLevel = 16;
    record()->saveRecord();
    host->restart();
    host->step(2);
    host->tap(160, 240);
    ASSERT_TRUE(settleOnMap(*host));
    maptest::tapChild(*host, "map_top", 8);
    host->stepSeconds(3.5f);
    ASSERT_TRUE(map()->m_monthly);
    shot(*host, "monthly_map");
    ASSERT_TRUE(winFromMarker(*host, 1001, "1001"));
    EXPECT_GE(record()->monthlyStars[0], 1);
    const int finalCoins = record()->coins;
    const int finalStars = record()->totalStars;
    int monthlyStars = 0;
    for (int stars : record()->monthlyStars) monthlyStars += stars;
    host.reset();

    // The record file and the settings hold what the journey left.
    EXPECT_EQ(playtest::savedInt(m_data->path(), kUnlockedOffset), 16);
    EXPECT_EQ(playtest::savedInt(m_data->path(), kLivesOffset), 5);
    EXPECT_EQ(playtest::savedInt(m_data->path(), kCoinsOffset), finalCoins);
    EXPECT_EQ(playtest::savedInt(m_data->path(), 24), finalStars);
    for (int i = 0; i < 10; ++i) EXPECT_GE(playtest::savedStars(m_data->path(), i), 1) << i;
    EXPECT_EQ(playtest::savedStars(m_data->path(), 8), stars9);
    Json::Value settings;
    std::istringstream text(readText(m_data->path() + "/settings.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &settings, nullptr));
    // Every setting the journey leaves, and the value of each that does not
    // depend on the wall clock or the device.
    const std::map<std::string, Json::Value> fixed = {
        {"BUY_COINS_COUNT", 1},
        {"LEVEL_TOP_STAR", true},
        {"MyMusicOn", true},
        {"MySoundOn", true},
        {"NORMAL_NINJA_APPEAR", true},
        {"SPECIAL_NINJA_APPEAR", true},
        {"SplashSceneVisited", true},
        {"dfeawf3", true},
        {"itemCount", 0},
        {"mapVariant", 0},  // the first map, which the monthly one was opened from
        {"monthlyReward", 0},
        {"monthlyVer", 1},
        {"myMonthlyTotalStar", monthlyStars},
        {"showMark", 1},
        {"showWords", 1},
    };
    const std::set<std::string> varying = {"AppSessionCount", "AppTotalTime", "lastTime", "uniqueDeviceIdentifier"};
    std::set<std::string> keys;
    for (const auto& key : settings.getMemberNames()) keys.insert(key);
    std::set<std::string> expectedKeys = varying;
    for (const auto& entry : fixed) expectedKeys.insert(entry.first);
    EXPECT_EQ(keys, expectedKeys);
    for (const auto& entry : fixed) EXPECT_EQ(settings[entry.first]["v"], entry.second) << entry.first;
    EXPECT_GE(settings["AppSessionCount"]["v"].asInt(), 5);  // five launches and a return to the foreground
    EXPECT_GT(settings["lastTime"]["v"].asDouble(), 0);
    EXPECT_TRUE(std::regex_match(settings["uniqueDeviceIdentifier"]["v"].asString(), std::regex("[0-9a-f]{32}")));
}

INSTANTIATE_TEST_SUITE_P(Languages, JourneyTest, ::testing::Values(Journey{"en", false}, Journey{"ar", true}),
                         [](const ::testing::TestParamInfo<Journey>& info) { return info.param.lang; });
