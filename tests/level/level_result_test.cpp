// Level results: what a win or a loss writes into the record, the dialogs
// and their count-up, the first pass the world map opens the next level
// with, and the out-of-bubbles offer's buy and give-up buttons, played by
// touches on a level one shot clears.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "actors/CActor.h"
#include "engine/platform/UserDefault.h"
#include "engine/text/LabelText.h"
#include "level/level_play_support.h"
#include "map/CMapScene.h"
#include "support/ResourceOverlay.h"
#include "support/TempDir.h"

using namespace playtest;

namespace {

// Checks what a finished level leaves behind, at two depths. The plain tests call writeResult or
// set up the result dialog by hand, so exact scores, stars and coins can go in. The OneShotLevel
// tests play through touches: playOneShot starts a level, fires once and waits for the result
// state, after which the tests read the dialog labels, the saved file and the map's m_levelPassed
// flag. That flag links the two screens: a first win sets it, and the map clears it when it
// unlocks the next level. A label that cannot be found reads as "?", which fails a comparison
// instead of crashing.
std::string labelOf(const char* dialog, int tag) {
    auto* label = node(dialog) ? dynamic_cast<eng::LabelText*>(node(dialog)->getChildByTag(tag)) : nullptr;
    return label ? label->getString() : "?";
}

// The overlay is filled before a test builds its host, and a host sees it only through opts(). The
// container holds eight copies of the same level, so the level after index 0 exists and can be
// opened too.
class OneShotLevel : public ::testing::Test {
protected:
    void SetUp() override { m_resources.replace("game_c.bin", containerOf(ONE_SHOT_LEVEL)); }

    TestHost::Options opts() const {
        TestHost::Options o = options();
        o.resources = m_resources.root();
        return o;
    }

    // Plays level index `index` with `bubbles` and `target`: one shot up,
    // then the frames until the result dialog is up. False when it never was.
    static bool playOneShot(TestHost& host, int index, int target, int bubbles = 12) {
        if (!startLevel(host, index, bubbles, target)) return false;
        host.stepSeconds(1);  // the shooter loads
        fireUp(host);
        // Returns as soon as the result state begins, while a win is still counting up. Tests that
        // need the finished dialog wait on for GAME_STATE_WIN_RESULT or GAME_STATE_FAIL_RESULT.
        // The limit of 3600 frames leaves time for the unused bubbles to fire off.
        return stepUntilState(host, CGameScene::GAME_STATE_RESULT, 60 * 60);
    }

    // The level's score as the one shot and the fired-off rest leave it.
    int probeScore() {
        // A host of its own, gone again before the caller builds the real one. With a target of 1
        // the shot wins, and the -1 of a failed run is caught by the caller's check for a positive
        // score.
        TestHost probe(opts());
        if (!playOneShot(probe, 0, 1)) return -1;
        return game()->m_levelScore;
    }

    ResourceOverlay m_resources;
};

}  // namespace

TEST(LevelResult, WritesTheRecordByTheRules) {
    TestHost host(options());
    CRecordManager& r = *record();
    // A win pays the collected coins plus 50, 80 or 150 for one, two or three stars: the first row
    // gets 50 + 80 = 130. It also returns a life, up to five, and adds only the stars gained over
    // the old ones, so 3 after 1 adds 2 and 2 after 3 adds none. A loss pays nothing, not even the
    // 50 collected, and can raise only the best score. A first pass needs a win on the unlocked
    // level itself, which is why the fifth row, a loss on level 2 with 2 unlocked, is none.
    struct Case {
        const char* name;
        int curLevel;
        bool win;
        int score, stars, coins;
        int oldScore, oldStars, lives, unlocked;
        // expected
        int best, levelStars, totalGain, coinsGain, livesAfter;
        bool firstPass;
    } cases[] = {
        {"first win, 2 stars, frontier", 0, true, 900, 2, 50, 0, 0, 4, 0, 900, 2, 2, 130, 5, true},
        {"2 stars on a 3-star level", 3, true, 1200, 2, 0, 1000, 3, 3, 9, 1200, 3, 0, 80, 4, false},
        {"a lower score keeps the best", 3, true, 500, 1, 0, 1000, 3, 3, 9, 1000, 3, 0, 50, 4, false},
        {"a refill during play: no sixth life", 5, true, 100, 3, 0, 0, 1, 5, 9, 100, 3, 2, 150, 5, false},
        {"a loss keeps only the best score", 2, false, 700, 0, 50, 300, 0, 4, 2, 700, 0, 0, 0, 4, false},
        {"a loss below the best", 2, false, 100, 0, 0, 300, 1, 4, 2, 300, 1, 0, 0, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one record, so every value the checks compare is set again here. Totals
        // start at 10 stars and 1000 coins, and the expected gains are added to those.
        r.levelScores[c.curLevel] = c.oldScore;
        r.levelStars[c.curLevel] = c.oldStars;
        r.lives = c.lives;
        r.unlockedLevel = c.unlocked;
        r.totalStars = 10;
        r.coins = 1000;
        const CGameScene::ResultWrite w = CGameScene::writeResult(r, c.curLevel, c.win, c.score, c.stars, c.coins);
        EXPECT_EQ(r.levelScores[c.curLevel], c.best);
        EXPECT_EQ(r.levelStars[c.curLevel], c.levelStars);
        EXPECT_EQ(r.totalStars, 10 + c.totalGain);
        EXPECT_EQ(r.coins, 1000 + c.coinsGain);
        EXPECT_EQ(r.lives, c.livesAfter);
        EXPECT_EQ(w.firstPass, c.firstPass);
        EXPECT_EQ(w.oldStars, c.oldStars);
    }
}

TEST(LevelResult, MonthlyStagesKeepTheirOwnScoresAndStarTotal) {
    TestHost host(options());
    CRecordManager& r = *record();
    eng::UserDefault::shared().setIntegerForKey("myMonthlyTotalStar", 4);
    r.unlockedMonthly = 1003;
    r.totalStars = 10;
    // Index 1003 lands in slot 3 of the monthly arrays. Its two stars raise the separate total
    // from 4 to 6, while levelStars[3] and totalStars, which belong to the ordinary levels, stay
    // as they were.
    const CGameScene::ResultWrite w = CGameScene::writeResult(r, 1003, true, 800, 2, 0);
    EXPECT_EQ(r.monthlyScores[3], 800);
    EXPECT_EQ(r.monthlyStars[3], 2);
    EXPECT_EQ(r.levelStars[3], 0);
    EXPECT_EQ(r.totalStars, 10);
    EXPECT_EQ(eng::UserDefault::shared().getIntegerForKey("myMonthlyTotalStar", 0), 6);
    EXPECT_TRUE(w.firstPass);
    // Stage 1002 lies below the unlocked 1003, so a win there opens nothing new.
    EXPECT_FALSE(CGameScene::writeResult(r, 1002, true, 800, 2, 0).firstPass);
}

TEST(LevelResult, TheCountUpEndsForEveryScore) {
    struct Case {
        int score, coins;
    } cases[] = {{1, 50}, {7, 80}, {150, 51}, {99999, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        TestHost host(options());
        ASSERT_TRUE(startLevel(host, 4, 25, c.score));
        eng::Node* dialog =
            CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/game_win.ccbi", game(), "game_win");
        ASSERT_NE(dialog, nullptr);
        game()->addChild(dialog);
        // No level is played here, so the score, stars, coins and win flag are put in by hand
        // before the dialog is set up. For a final 50 coins m_coins starts at -100, because the
        // award adds 150.
        game()->m_levelScore = c.score;
        game()->m_stars = 3;
        game()->m_coins = c.coins - 150;  // the three-star award makes it c.coins
        CGameScene::sharedScene()->gameWin = true;
        game()->initResult(dialog);
        game()->nextState(CGameScene::GAME_STATE_RESULT);
        // The same 400 frames must do for a score of 1 and one of 99999, which works only if the
        // step grows with the score.
        EXPECT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_WIN_RESULT, 400));
        EXPECT_EQ(labelOf("game_win", 1), std::to_string(c.score));
        EXPECT_EQ(labelOf("game_win", 3), std::to_string(c.coins));
        EXPECT_EQ(CGameScene::sharedScene()->balanceStar, 3);
    }
    // The step is at least 1: a hundredth of 1 would round down to 0 and the count would never
    // end. For 1000 the second argument 0 gives 10, so 100 steps, while 2 gives 5 and 3 gives 20.
    EXPECT_EQ(CGameScene::scoreCountStep(1, 0), 1);
    EXPECT_EQ(CGameScene::scoreCountStep(1000, 0), 10);
    EXPECT_EQ(CGameScene::scoreCountStep(1000, 2), 5);
    EXPECT_EQ(CGameScene::scoreCountStep(1000, 3), 20);
}

TEST_F(OneShotLevel, AWinWithTwoStarsCountsUpStoresItAndOpensTheNextLevel) {
    // The score comes out of real play, so it is measured first and the target is derived from it.
    // This relies on the same shot scoring the same in both hosts.
    const int score = probeScore();
    ASSERT_GT(score, 0);
    TestHost host(opts());
    record()->lives = 4;  // the level start took one
    record()->coins = 200;
    record()->saveRecord();
    // Two stars: the score reaches 70 % of the target, not all of it.
    const int target = score + score / 4;
    // A score of 1000, for example, gives a target of 1250. The score is then 80 % of it, enough
    // for two stars but not for three.
    ASSERT_TRUE(playOneShot(host, 0, target));
    ASSERT_NE(node("game_win"), nullptr);
    EXPECT_EQ(game()->m_stars, 2);
    EXPECT_EQ(labelOf("game_win", 0), "Level 1");
    EXPECT_EQ(labelOf("game_win", 2), "0") << "the old best until the count passes it";
    // Saved at once, while the dialog still counts.
    EXPECT_EQ(savedStars(host.dataDir(), 0), 2);
    EXPECT_EQ(savedScore(host.dataDir(), 0), score);
    EXPECT_EQ(savedInt(host.dataDir(), 8), 5);          // the life is back
    EXPECT_EQ(savedInt(host.dataDir(), 16), 200 + 80);  // two-star coins, none collected
    EXPECT_EQ(savedInt(host.dataDir(), 24), 2);         // totalStars
    EXPECT_TRUE(CMapScene::sharedScene()->m_levelPassed);

    host.clearSounds();
    // Five frames are enough for the count to start but not to finish, so the label must show a
    // value strictly between 0 and the score.
    host.step(5);
    const int counted = std::stoi(labelOf("game_win", 1));
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, score);
    EXPECT_TRUE(host.playedEffect("level_score.mp3"));
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_WIN_RESULT, 600));
    EXPECT_TRUE(host.playedEffect("level_star2.mp3"));
    EXPECT_FALSE(host.playedEffect("level_star3.mp3"));
    EXPECT_EQ(labelOf("game_win", 3), "80");
    EXPECT_EQ(labelOf("game_win", 2), std::to_string(score));

    pressAndWait(host, node("game_win"), 4);
    host.step(3);
    EXPECT_EQ(CSceneManager::sharedSceneManager()->currentScreen, CMapScene::sharedScene());
    // The unlock happens on the map, not in the result: the flag seen above is used up here and
    // unlockedLevel moves from 0 to 1.
    EXPECT_EQ(record()->unlockedLevel, 1);
    EXPECT_FALSE(CMapScene::sharedScene()->m_levelPassed);

    // Winning the same level again is no first pass; the best stands from
    // the start of the count.
    ASSERT_TRUE(playOneShot(host, 0, target));
    EXPECT_FALSE(CMapScene::sharedScene()->m_levelPassed);
    EXPECT_EQ(labelOf("game_win", 2), std::to_string(score));
    // Two stars over a stored two gain nothing, so the total does not go to 4.
    EXPECT_EQ(savedInt(host.dataDir(), 24), 2);
}

TEST_F(OneShotLevel, ALossBelowOneStarKeepsOnlyTheBestScoreAndSaysWhy) {
    TestHost host(opts());
    record()->lives = 4;
    record()->saveRecord();
    ASSERT_TRUE(playOneShot(host, 0, 1000000));
    ASSERT_NE(node("game_fail"), nullptr);
    EXPECT_EQ(labelOf("game_fail", 3), "Field cleared, but the score\nis too low for a star.");
    // Ten frames suffice because a loss has no long count-up to wait for.
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_FAIL_RESULT, 10));
    EXPECT_TRUE(host.playedEffect("game_failed.mp3"));
    EXPECT_EQ(labelOf("game_fail", 1), std::to_string(game()->m_levelScore));
    EXPECT_EQ(savedScore(host.dataDir(), 0), game()->m_levelScore);
    EXPECT_EQ(savedStars(host.dataDir(), 0), 0);
    // Unlike a win, a loss does not give back the life.
    EXPECT_EQ(savedInt(host.dataDir(), 8), 4);
    EXPECT_FALSE(CMapScene::sharedScene()->m_levelPassed);
}

TEST_F(OneShotLevel, NineGemsBuyTenBubblesAndPlayGoesOn) {
    TestHost host(opts());
    record()->gems = 9;
    record()->saveRecord();
    // No bubble to shoot: the offer comes at once.
    ASSERT_TRUE(startLevel(host, 0, 0, 100));
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_TIMES_UP, 60));
    host.stepSeconds(2);
    pressAndWait(host, node("fail_tip"), 0);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);
    EXPECT_EQ(node("fail_tip"), nullptr);
    EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 10);
    // The ten bubbles cost 8 gems, 9 - 8 = 1. The next test has 7, one short of the price.
    EXPECT_EQ(savedInt(host.dataDir(), 20), 1);
    host.stepSeconds(1);
    EXPECT_NE(game()->loadedBubble(), nullptr);  // the shooter refills
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);
}

TEST_F(OneShotLevel, SevenGemsBringTheAlertAndGivingUpLosesTheLevel) {
    TestHost host(opts());
    record()->gems = 7;
    record()->saveRecord();
    ASSERT_TRUE(startLevel(host, 0, 0, 100));
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_TIMES_UP, 60));
    pressAndWait(host, node("fail_tip"), 0);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_ALERT);
    ASSERT_NE(node("MessageAlert"), nullptr);
    EXPECT_TRUE(host.playedEffect("not_enough_coins.mp3"));
    EXPECT_EQ(record()->gems, 7);
    EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 0);
    // The countdown waits while the alert is open.
    const float left = CGameScene::sharedScene()->failTimesUp;
    host.stepSeconds(3);
    // Exact comparison of floats is right here: the value must not have been touched at all in
    // those three seconds.
    EXPECT_EQ(CGameScene::sharedScene()->failTimesUp, left);
    pressAndWait(host, node("MessageAlert"), 2);
    EXPECT_EQ(node("MessageAlert"), nullptr);
    // Closing the alert returns to the offer, not to play, so giving up is still possible.
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_TIMES_UP);

    pressAndWait(host, node("fail_tip"), 1);
    ASSERT_NE(node("game_fail"), nullptr);
    EXPECT_EQ(node("fail_tip"), nullptr);
    EXPECT_EQ(labelOf("game_fail", 3), "You ran out of bubbles!");
    EXPECT_EQ(savedStars(host.dataDir(), 0), 0);
}

TEST_F(OneShotLevel, TheResultIsReportedInOrder) {
    const TempDir dir;
    TestHost::Options o = opts();
    o.analyticsFile = dir.file("events.jsonl");
    TestHost host(o);
    ASSERT_TRUE(playOneShot(host, 0, 100));
    std::ifstream in(dir.file("events.jsonl"));
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) {
        // The searched text is 9 characters long, so the name starts at at + 9 and runs to the
        // next quote. For "event":"GAME_PASS" at the start of a line, that quote is at 18 and the
        // length is 18 - 0 - 9 = 9.
        const size_t at = line.find("\"event\":\"");
        if (at == std::string::npos) continue;
        const std::string name = line.substr(at + 9, line.find('"', at + 9) - at - 9);
        // Keeps only result events, since others may be logged between them. REPLAY_GAME and
        // STAGE_FAIL pass the filter on purpose: if a first win reported either, the exact
        // comparison below would fail.
        if (name.rfind("GAME_", 0) == 0 || name == "FIRST_PASS" || name == "REPLAY_GAME" || name == "STAGE_FAIL")
            events.push_back(name);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"FIRST_PASS", "GAME_PASS", "GAME_RESULT_LEVEL_ 1", "GAME_RESULT"}));
}

TEST_F(OneShotLevel, AFirstPassStillOnTheLevelScreenAtShutdownOpensTheNextLevel) {
    TestHost host(opts());
    ASSERT_TRUE(playOneShot(host, 0, 100));
    ASSERT_TRUE(CMapScene::sharedScene()->m_levelPassed);
    host.restart();  // the player closes the app on the win dialog
    // The map was never shown after the win, so the pending first pass has to be applied by the
    // shutdown or the start that follows.
    EXPECT_EQ(record()->unlockedLevel, 1);
    EXPECT_EQ(record()->currentLevel, 1);
    EXPECT_EQ(record()->levelStars[0], 3);
}

// Next (after a win) and Retry (after a loss) go back to the map, which opens
// the level's start dialog by itself; its Play spends the life there.
TEST_F(OneShotLevel, NextAndRetryOpenTheStartDialogOnTheMap) {
    struct Case {
        const char* what;
        int target;
        const char* dialog;
        int result, level;
    } cases[] = {
        {"next after a win", 1, "game_win", CGameScene::GAME_STATE_WIN_RESULT, 1},
        {"retry after a loss", 1000000, "game_fail", CGameScene::GAME_STATE_FAIL_RESULT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host(opts());
        ASSERT_TRUE(playOneShot(host, 0, c.target));
        ASSERT_TRUE(stepUntilState(host, c.result, 60 * 10));
        // Taken after the result is written, so a life returned by a win is already included and
        // only Play can change the number.
        const int lives = record()->lives;
        const int coins = record()->coins;
        pressAndWait(host, node(c.dialog), 8);
        CMapScene* map = CMapScene::sharedScene();
        // stepUntilState watches the level screen, so the map's state needs its own loop, limited
        // to 900 frames.
        for (int i = 0; i < 60 * 15 && !map->isState(CMapScene::STATE_READY); ++i) host.step();
        ASSERT_TRUE(map->isState(CMapScene::STATE_READY));
        ASSERT_NE(node("ready"), nullptr);
        EXPECT_EQ(record()->currentLevel, c.level);
        EXPECT_EQ(record()->lives, lives) << "nothing spent before Play";
        host.stepSeconds(0.5f);
        pressAndWait(host, node("ready"), 15);
        ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_NORMAL, 60 * 10));
        EXPECT_EQ(game()->m_curLevel, c.level);
        EXPECT_EQ(record()->lives, lives - 1);
        EXPECT_EQ(record()->coins, coins);
    }
}
