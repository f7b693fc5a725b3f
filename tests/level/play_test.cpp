// Level play end to end, through the headless game and real touches: the
// ready and go signs, the aim line on a drag, firing on release, pops and
// scores, bubbles caught by the baskets, the thunder and the final fire, the
// end by stars, and the out-of-bubbles offer that counts down to the fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PlayBot.h"
#include "actors/CActor.h"
#include "actors/CScene.h"
#include "engine/platform/UserDefault.h"
#include "engine/text/LabelText.h"
#include "level/CGameScene.h"
#include "support/TestHost.h"

using playbot::bubbles;

namespace {

// Blocks of the test level container.
constexpr int SMALL_DROP = 1, SMALL_FAIL = 2, SMALL_OFFER = 3, SMALL_THUNDER = 4;

TestHost::Options quiet(uint32_t seed = 1) {
    TestHost::Options options;
    options.pixels = false;
    options.seed = seed;
    return options;
}

std::string counterText() {
    auto* label = CGameScene::sharedScene()->bubbleNumActor
                      ? dynamic_cast<eng::LabelText*>(CGameScene::sharedScene()->bubbleNumActor->getChildByTag(0))
                      : nullptr;
    return label ? label->getString() : "(none)";
}

bool playedAny(const TestHost& host, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (host.playedEffect(n)) return true;
    return false;
}

// Plays until the level leaves play (or `shots` shots were fired), each shot
// along the best aim; after every shot the field must hang together.
int playOut(TestHost& host, CGameScene* screen, int shots) {
    int fired = 0;
    while (fired < shots && playbot::waitForLoaded(host, screen)) {
        playbot::fire(host, playbot::bestAim(screen).degrees);
        ++fired;
        playbot::settle(host, screen);
        EXPECT_TRUE(playbot::allHang(screen)) << "after shot " << fired;
    }
    return fired;
}

// Steps until the screen reaches `state`; false when it does not in `limit` frames.
bool stepUntilState(TestHost& host, CGameScene* screen, int state, int limit) {
    for (int i = 0; i < limit && !screen->isState(state); ++i) host.step();
    return screen->isState(state);
}

}  // namespace

TEST(LevelPlay, ReadyGoThenADragShowsTheAimLineAndTheReleaseFires) {
    TestHost host;
    CGameScene* screen = CGameScene::sharedScene();
    ASSERT_TRUE(playbot::startLevel(host, 0, 25, 1500));
    EXPECT_TRUE(host.playedEffect("readygo.mp3"));
    ASSERT_TRUE(playbot::waitForLoaded(host, screen));
    ASSERT_EQ(screen->m_shooterQueue->count(), 2u);
    EXPECT_EQ(counterText(), "25");

    const eng::Point aim = playbot::touchFor(70);
    host.touchDown(aim.x, aim.y);
    host.step();
    EXPECT_TRUE(CGameScene::sharedScene()->showFireArraw);
    host.touchMove(aim.x + 5, aim.y);
    host.step();
    EXPECT_FALSE(screen->m_aimDots.empty()) << "the aim line is drawn while the finger is down";
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("play_aim_line")));

    CActor* loaded = screen->loadedBubble();
    host.touchUp(aim.x + 5, aim.y);
    EXPECT_EQ(CGameScene::sharedScene()->m_fireBubble, loaded);
    EXPECT_TRUE(loaded->isStatus(STATUS_FLYING));
    EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 24);
    EXPECT_EQ(counterText(), "24");
    EXPECT_TRUE(screen->m_bubbleList->containsObject(loaded));
    host.step();
    EXPECT_TRUE(screen->m_aimDots.empty()) << "no aim line while a bubble is in flight";
    EXPECT_GT(loaded->getPositionY(), 170) << "the shot flies up";
}

TEST(LevelPlay, ATouchBelowTheLauncherHidesTheLineAndTheReleaseFiresNothing) {
    TestHost host(quiet());
    CGameScene* screen = CGameScene::sharedScene();
    ASSERT_TRUE(playbot::startLevel(host, 0, 25, 1500));
    ASSERT_TRUE(playbot::waitForLoaded(host, screen));
    host.touchDown(250, 300);
    host.step();
    EXPECT_TRUE(CGameScene::sharedScene()->showFireArraw);
    host.touchMove(250, 120);
    host.step();
    EXPECT_FALSE(CGameScene::sharedScene()->showFireArraw);
    host.touchUp(250, 120);
    host.step();
    EXPECT_EQ(CGameScene::sharedScene()->m_fireBubble, nullptr);
    EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 25);
}

TEST(LevelPlay, ATouchOnTheSwapPictureSwapsAndDoesNotAim) {
    TestHost host(quiet());
    CGameScene* screen = CGameScene::sharedScene();
    ASSERT_TRUE(playbot::startLevel(host, 0, 25, 1500));
    ASSERT_TRUE(playbot::waitForLoaded(host, screen));
    CActor* loaded = screen->m_shooterQueue->at<CActor>(0);
    CActor* next = screen->m_shooterQueue->at<CActor>(1);
    host.tap(159, 55);
    EXPECT_TRUE(host.playedEffect("swap_bubble.mp3"));
    EXPECT_FALSE(CGameScene::sharedScene()->showFireArraw);
    EXPECT_EQ(screen->m_shooterQueue->at<CActor>(0), next);
    EXPECT_EQ(screen->m_shooterQueue->at<CActor>(1), loaded);
    host.tap(159, 55);  // the new loaded bubble is still moving up: ignored
    EXPECT_EQ(screen->m_shooterQueue->at<CActor>(0), next);
}

TEST(LevelPlay, AShotOfTheBandsColourPopsItAndScores) {
    TestHost host;
    CGameScene* screen = CGameScene::sharedScene();
    ASSERT_TRUE(playbot::startLevel(host, 0, 25, 1500));
    ASSERT_TRUE(playbot::waitForLoaded(host, screen));
    const size_t before = screen->m_bubbleList->count();
    const playbot::Aim aim = playbot::bestAim(screen);
    ASSERT_GE(aim.group, 2);
    playbot::fire(host, aim.degrees);
    bool shown = false;
    for (int i = 0; i < 120 && screen->m_levelScore == 0; ++i) host.step();
    ASSERT_GT(screen->m_levelScore, 0);
    EXPECT_LT(screen->m_bubbleList->count(), before - 1) << "the group left the field";
    EXPECT_TRUE(playedAny(host, {"bubble_break01.mp3", "bubble_break02.mp3", "bubble_break03.mp3", "bubble_break04.mp3",
                                 "bubble_break05.mp3"}));
    // The removed bubbles' numbers rise from where they were.
    for (eng::Ref* r : *CScene::sharedScene()->actorList()) {
        CActor* a = static_cast<CActor*>(r);
        if (a->m_effect == 1 && a->getChildrenCount() > 0) shown = true;
    }
    EXPECT_TRUE(shown);
    host.step(6);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("play_pop_score")));
    EXPECT_EQ(screen->m_combo, 1);
    playbot::settle(host, screen);
    EXPECT_TRUE(playbot::allHang(screen));
}

TEST(LevelPlay, APoppedPairDropsWhatItHeldIntoABasket) {
    TestHost host;
    CGameScene* screen = CGameScene::sharedScene();
    ASSERT_TRUE(playbot::startLevel(host, SMALL_DROP, 6, 400, "test_c.bin"));
    CActor* held = nullptr;
    for (CActor* b : bubbles(screen))
        if (!b->isStatus(STATUS_TOP_ROW) && b->getPositionX() > 100) held = b;
    ASSERT_NE(held, nullptr);
    const int pairColour = [&] {
        for (CActor* b : bubbles(screen))
            if (b->isStatus(STATUS_TOP_ROW) && b->m_contactList->containsObject(held)) return b->m_type;
        return -1;
    }();
    bool caught = false, shot = false;
    for (int tries = 0; tries < 6 && !shot; ++tries) {
        ASSERT_TRUE(playbot::waitForLoaded(host, screen));
        if (screen->loadedBubble()->m_type != pairColour && screen->m_shooterQueue->count() == 2 &&
            screen->m_shooterQueue->at<CActor>(1)->m_type == pairColour) {
            host.tap(159, 55);
            continue;
        }
        shot = screen->loadedBubble()->m_type == pairColour;
        playbot::fire(host, playbot::bestAim(screen).degrees);
        if (!shot) playbot::settle(host, screen);
    }
    ASSERT_TRUE(shot) << "no bubble of the pair's colour came";
    // Follow the held bubble down: the frame it leaves the field, the score
    // grows by what it carried plus the value of the basket that caught it.
    int carried = 0, gained = 0;
    for (int i = 0; i < 400 && screen->m_bubbleList->containsObject(held); ++i) {
        carried = held->m_score;
        const int before = screen->m_levelScore;
        host.step();
        gained = screen->m_levelScore - before;
    }
    caught = playedAny(host, {"drop_basket01.mp3", "drop_basket02.mp3", "drop_basket03.mp3"});
    EXPECT_FALSE(screen->m_bubbleList->containsObject(held)) << "the held bubble left the field";
    EXPECT_TRUE(caught) << "a basket caught the falling bubble";
    const int basketValue = gained - carried;
    EXPECT_TRUE(basketValue == 20 || basketValue == 50 || basketValue == 100) << basketValue;
    playbot::settle(host, screen);
    EXPECT_TRUE(playbot::allHang(screen));
}

TEST(LevelPlay, ThunderFinalFireAndTheWinSign) {
    TestHost host;
    CGameScene* screen = CGameScene::sharedScene();
    ASSERT_TRUE(playbot::startLevel(host, SMALL_THUNDER, 3, 60, "test_c.bin"));
    host.step();
    EXPECT_TRUE(screen->isStatus(CGameScene::GAME_STATUS_THUNDER)) << "four top-row bubbles: thunder at once";
    EXPECT_TRUE(host.playedEffect("thunder.mp3"));
    EXPECT_FALSE(CGameScene::sharedScene()->allowFire);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("play_thunder")));
    playbot::fire(host, 90);
    EXPECT_EQ(CGameScene::sharedScene()->m_fireBubble, nullptr) << "no firing once the thunder runs";

    bool falling = false;
    for (int i = 0; i < 600 && !screen->isStatus(CGameScene::GAME_STATUS_CLEARED); ++i) {
        host.step();
        for (CActor* b : bubbles(screen)) falling = falling || b->isStatus(STATUS_FALLING);
        if (falling && i % 20 == 0) host.screenshot(TestHost::shotPath("play_falling"));
    }
    ASSERT_TRUE(screen->isStatus(CGameScene::GAME_STATUS_CLEARED));
    EXPECT_TRUE(falling);
    EXPECT_GT(screen->m_levelScore, 0) << "the fallen bubbles scored";

    bool finalShot = false;
    for (int i = 0; i < 600 && !screen->isState(CGameScene::GAME_STATE_WIN); ++i) {
        host.step();
        if (!finalShot && host.playedEffect("final_fire.mp3")) {
            finalShot = true;
            host.step(8);
            host.screenshot(TestHost::shotPath("play_final_fire"));
        }
    }
    EXPECT_TRUE(finalShot);
    EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 0);
    ASSERT_TRUE(screen->isState(CGameScene::GAME_STATE_WIN)) << "state " << screen->state;
    EXPECT_GE(screen->m_stars, 1);
    EXPECT_TRUE(host.playedEffect("game_win.mp3"));
    EXPECT_NE(CGameScene::sharedScene()->winTipSprite, nullptr);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("play_win_sign")));
    ASSERT_TRUE(stepUntilState(host, screen, CGameScene::GAME_STATE_RESULT, 130));
    EXPECT_TRUE(CGameScene::sharedScene()->gameWin);
}

TEST(LevelPlay, AScoreBelowTheFirstStarFailsWithoutTheWinSign) {
    TestHost host(quiet());
    CGameScene* screen = CGameScene::sharedScene();
    ASSERT_TRUE(playbot::startLevel(host, SMALL_FAIL, 3, 100000, "test_c.bin"));
    bool signShown = false;
    for (int i = 0; i < 1500 && !screen->isState(CGameScene::GAME_STATE_RESULT); ++i) {
        host.step();
        signShown = signShown || screen->isState(CGameScene::GAME_STATE_WIN);
    }
    ASSERT_TRUE(screen->isState(CGameScene::GAME_STATE_RESULT));
    EXPECT_FALSE(signShown);
    EXPECT_FALSE(CGameScene::sharedScene()->gameWin);
    EXPECT_EQ(screen->m_stars, 0);
}

TEST(LevelPlay, OutOfBubblesTheOfferCountsDownAndFails) {
    TestHost host(quiet());
    CGameScene* screen = CGameScene::sharedScene();
    ASSERT_TRUE(playbot::startLevel(host, SMALL_OFFER, 1, 1000, "test_c.bin"));
    EXPECT_EQ(playOut(host, screen, 1), 1);
    ASSERT_TRUE(stepUntilState(host, screen, CGameScene::GAME_STATE_TIMES_UP, 120));
    auto shown = [] {
        auto* label = dynamic_cast<eng::LabelText*>(CGameScene::sharedScene()->lblTimesUp);
        return label ? label->getString() : std::string("(none)");
    };
    EXPECT_EQ(shown(), "10");
    host.stepSeconds(9.5f);
    EXPECT_EQ(shown(), "1");
    host.stepSeconds(1.0f);
    EXPECT_EQ(shown(), "0") << "0 shows for a whole second";
    EXPECT_TRUE(screen->isState(CGameScene::GAME_STATE_TIMES_UP));
    ASSERT_TRUE(stepUntilState(host, screen, CGameScene::GAME_STATE_RESULT, 70));
    EXPECT_FALSE(CGameScene::sharedScene()->gameWin);
}

TEST(LevelPlay, LevelOnePlayedToItsEndKeepsTheFieldHanging) {
    TestHost host(quiet(3));
    CGameScene* screen = CGameScene::sharedScene();
    ASSERT_TRUE(playbot::startLevel(host, 0, 25, 1500));
    const int fired = playOut(host, screen, 25);
    EXPECT_GT(fired, 0);
    // Whatever is left ends the level: thunder and final fire, or the offer.
    stepUntilState(host, screen, CGameScene::GAME_STATE_RESULT, 60 * 40);
    ASSERT_TRUE(screen->isState(CGameScene::GAME_STATE_RESULT)) << "state " << screen->state;
    EXPECT_EQ(CGameScene::sharedScene()->gameWin, screen->m_stars >= 1);
    EXPECT_GT(screen->m_levelScore, 0);
}

// The line shown is where the shot goes: fired along a line that reflects
// off a wall, the shot settles in the cell where the line ended.
TEST(LevelPlay, TheAimLineTellsTheTruthAcrossAWallBounce) {
    TestHost host;
    CGameScene* screen = CGameScene::sharedScene();
    screen->setLevel(0, 25, 1500);
    const int items[CGameScene::ITEM_COUNT] = {-1, -1, -1, -1, -1, -1, 1};  // the long aim line
    screen->setItems(items, nullptr);
    CSceneManager::sharedSceneManager()->nextScene(screen);
    for (int i = 0; i < 600 && !screen->isState(CGameScene::GAME_STATE_NORMAL); ++i) host.step();
    ASSERT_TRUE(playbot::waitForLoaded(host, screen));
    CActor* shot = screen->loadedBubble();
    float chosen = -1;
    for (float degrees = 30; degrees <= 80 && chosen < 0; degrees += 1) {
        for (float side : {1.0f, -1.0f}) {
            const float d = side > 0 ? degrees : 180 - degrees;
            const CAimLine::Trace line =
                CAimLine::trace(screen->field(), playbot::firingPoint(), playbot::direction(d), 25, true, 0);
            if (line.bounced && line.hit && playbot::groupAt(screen, line.cell, shot->m_type) == 0) {
                chosen = d;
                break;
            }
        }
    }
    ASSERT_GE(chosen, 0) << "no line over a wall to a cell without the shot's colour";
    const eng::Point touch = playbot::touchFor(chosen);
    host.touchDown(touch.x, touch.y);
    host.step();
    const CAimLine::Trace shown =
        CAimLine::trace(screen->field(), playbot::firingPoint(), screen->m_aimDir, 25, true, 0);
    ASSERT_TRUE(shown.bounced && shown.hit);
    ASSERT_EQ(screen->m_aimDots.size(), shown.dots.size());
    for (size_t i = 0; i < shown.dots.size(); ++i) {
        EXPECT_NEAR(screen->m_aimDots[i].x, shown.dots[i].at.x, 1e-3);
        EXPECT_NEAR(screen->m_aimDots[i].y, shown.dots[i].at.y, 1e-3);
    }
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("play_aim_bounce")));
    host.touchUp(touch.x, touch.y);
    ASSERT_EQ(CGameScene::sharedScene()->m_fireBubble, shot);
    bool bounced = false;
    for (int i = 0; i < 200 && shot->isStatus(STATUS_FLYING); ++i) {
        host.step();
        bounced = bounced || shot->m_vx * screen->m_aimDir.x < 0;
    }
    playbot::settle(host, screen);
    EXPECT_TRUE(bounced);
    EXPECT_NEAR(shot->getPositionX(), shown.cell.x, 0.5f);
    EXPECT_NEAR(shot->getPositionY(), shown.cell.y, 0.5f);
}

namespace {

struct PlayedRun {
    int score = 0;
    std::vector<std::vector<float>> field;  // x, y, type of every bubble left
    bool operator==(const PlayedRun& o) const { return score == o.score && field == o.field; }
};

// Level `curLevel` with `seed` played to its end (at most 25 shots), the
// shots along `angles` (or the bot's, recorded into it when empty), with or
// without sound. Both kinds of run wait for a loaded bubble before they look
// for another shot, so the two are compared at the same frame.
PlayedRun playLevel(int curLevel, uint32_t seed, std::vector<float>& angles, bool sound) {
    TestHost host(quiet(seed));
    eng::UserDefault::shared().setBoolForKey("MySoundOn", sound);
    eng::UserDefault::shared().setBoolForKey("MyMusicOn", sound);
    CGameScene* screen = CGameScene::sharedScene();
    EXPECT_TRUE(playbot::startLevel(host, curLevel, 25, 1500));
    const bool record = angles.empty();
    for (size_t shot = 0; playbot::waitForLoaded(host, screen); ++shot) {
        if (shot >= (record ? 25 : angles.size())) break;
        if (record) angles.push_back(playbot::bestAim(screen).degrees);
        playbot::fire(host, angles[shot]);
        playbot::settle(host, screen);
    }
    host.step(120);
    PlayedRun run;
    run.score = screen->m_levelScore;
    for (CActor* b : playbot::bubbles(screen))
        run.field.push_back({b->getPositionX(), b->getPositionY(), static_cast<float>(b->m_type)});
    return run;
}

}  // namespace

// Sound only plays: the same shots give the same game with it on or off,
// through the end of the level (thunder, final fire, win or offer).
TEST(LevelPlay, PlayDoesNotDependOnSound) {
    struct Case {
        int curLevel;
        uint32_t seed;
    } cases[] = {{0, 11}, {0, 3}, {16, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level index " << c.curLevel << ", seed " << c.seed);
        std::vector<float> angles;
        const PlayedRun withSound = playLevel(c.curLevel, c.seed, angles, true);
        ASSERT_FALSE(angles.empty());
        const PlayedRun silent = playLevel(c.curLevel, c.seed, angles, false);
        EXPECT_GT(withSound.score, 0);
        EXPECT_EQ(withSound.score, silent.score);
        EXPECT_EQ(withSound.field, silent.field);
    }
}

// The queue fills once 30 frames have passed since the last shot: the first
// bubble of level 1 has the level's first colour, the next one waits small
// below it, and the loaded one moves up from the launcher.
TEST(LevelPlay, TheShooterQueueFillsAndMovesUp) {
    TestHost host(quiet());
    CGameScene* screen = CGameScene::sharedScene();
    CGameScene::sharedScene()->fireDelayTime = 0;  // as after a shot
    ASSERT_TRUE(playbot::startLevel(host, 0, 25, 1500));
    int topLeftColour = -1;
    float leftmost = 1e9f;
    for (CActor* b : bubbles(screen))
        if (b->isStatus(STATUS_TOP_ROW) && b->getPositionX() < leftmost) {
            leftmost = b->getPositionX();
            topLeftColour = b->m_type;
        }
    host.step(29);
    EXPECT_EQ(screen->m_shooterQueue->count(), 0u) << "nothing before the 31st frame";
    host.step(3);
    ASSERT_EQ(screen->m_shooterQueue->count(), 2u);
    CActor* loaded = screen->m_shooterQueue->at<CActor>(0);
    CActor* next = screen->m_shooterQueue->at<CActor>(1);
    EXPECT_EQ(loaded->m_type, topLeftColour) << "the designed first colour, rotated with the level";
    EXPECT_GT(loaded->numberOfRunningActions(), 0u) << "moving up from the launcher";
    EXPECT_FLOAT_EQ(next->getScale(), 0.7f);
    EXPECT_EQ(next->getPosition(), eng::Point(160, 55));
    host.step(15);
    EXPECT_EQ(loaded->getPosition(), playbot::firingPoint());
    EXPECT_FLOAT_EQ(loaded->getScale(), 1.0f);
}

// Queue colours the field no longer offers: in the first three levels the
// offered ones are the lowest row's, and the loaded bubble keeps a colour
// still on the field; from the fourth level on, the field's colours.
TEST(LevelPlay, QueueColoursFollowWhatTheFieldOffers) {
    struct Case {
        int curLevel;
        const char* file;
    } cases[] = {{SMALL_DROP, "test_c.bin"}, {3, "game_c.bin"}};
    for (const Case& c : cases) {
        const int curLevel = c.curLevel;
        SCOPED_TRACE(curLevel);
        TestHost host(quiet());
        CGameScene* screen = CGameScene::sharedScene();
        ASSERT_TRUE(playbot::startLevel(host, curLevel, 30, 2000, c.file));
        ASSERT_TRUE(playbot::waitForLoaded(host, screen));
        host.step(2);  // the next bubble is in
        ASSERT_EQ(screen->m_shooterQueue->count(), 2u);
        float lowest = 1e9f;
        bool onField[6] = {}, inLowestRow[6] = {};
        for (CActor* b : bubbles(screen)) lowest = std::min(lowest, b->getPositionY());
        for (CActor* b : bubbles(screen)) {
            onField[b->m_type] = true;
            if (b->getPositionY() == lowest) inLowestRow[b->m_type] = true;
        }
        int kept = -1, gone = -1;  // on the field but not in its lowest row; not on the field
        for (int c = 0; c < 6; ++c) {
            if (onField[c] && !inLowestRow[c] && kept < 0) kept = c;
            if (!onField[c] && gone < 0) gone = c;
        }
        CActor* loaded = screen->m_shooterQueue->at<CActor>(0);
        CActor* next = screen->m_shooterQueue->at<CActor>(1);
        CGameScene::sharedScene()->rndTypeNum = 0;
        if (curLevel < MATCH_BOTTOM_TYPE_LEVEL) {
            ASSERT_GE(kept, 0);
            loaded->setType(kept);
            next->setType(kept);
            screen->checkBubbleChange();
            EXPECT_EQ(loaded->m_type, kept) << "still on the field: kept";
            EXPECT_TRUE(inLowestRow[next->m_type]) << "the next one takes a colour of the lowest row";
        } else {
            ASSERT_GE(gone, 0);
            loaded->setType(gone);
            screen->checkBubbleChange();
            EXPECT_TRUE(onField[loaded->m_type]) << "a colour gone from the field is replaced";
        }
    }
}

// A virus taking bubbles can leave the queue holding more than the counter
// shows; the final fire launches them all and the level still ends.
TEST(LevelPlay, TheLevelEndsWhenTheQueueHeldMoreThanTheCounter) {
    TestHost host(quiet());
    CGameScene* screen = CGameScene::sharedScene();
    ASSERT_TRUE(playbot::startLevel(host, SMALL_THUNDER, 3, 60, "test_c.bin"));
    for (int i = 0; i < 120 && screen->m_shooterQueue->count() < 2; ++i) host.step();
    ASSERT_EQ(screen->m_shooterQueue->count(), 2u);
    CGameScene::sharedScene()->lastBubbleNum = 1;
    CGameScene::sharedScene()->totalBubbleNum = 0;
    ASSERT_TRUE(stepUntilState(host, screen, CGameScene::GAME_STATE_WIN, 60 * 20)) << "state " << screen->state;
}

// While the last shot flies and the counter reads 0 a touch neither aims
// nor fires: with the budget spent, and with a bubble a virus left in the
// queue beyond the counter (it waits at the launcher and stays there).
TEST(LevelPlay, ATouchWhileTheLastShotFliesNeitherAimsNorFires) {
    struct Case {
        const char* what;
        int budget;
        bool virusLeftOne;  // the counter drops to 0 with a bubble in the queue
    } cases[] = {{"the budget spent", 1, false}, {"a bubble left beyond the counter", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host(quiet());
        CGameScene* screen = CGameScene::sharedScene();
        ASSERT_TRUE(playbot::startLevel(host, 0, c.budget, 1500));
        ASSERT_TRUE(playbot::waitForLoaded(host, screen));
        const eng::Point aim = playbot::touchFor(70);
        host.touchDown(aim.x, aim.y);
        host.step();
        host.touchUp(aim.x, aim.y);
        CActor* shot = CGameScene::sharedScene()->m_fireBubble;
        ASSERT_NE(shot, nullptr);
        if (c.virusLeftOne) CGameScene::sharedScene()->lastBubbleNum = 0;
        ASSERT_EQ(CGameScene::sharedScene()->lastBubbleNum, 0);
        const size_t queued = screen->m_shooterQueue->count();
        EXPECT_EQ(queued, c.virusLeftOne ? 1u : 0u);
        for (int frame = 0; frame < 12 && CGameScene::sharedScene()->m_fireBubble == shot; ++frame) {
            host.touchDown(aim.x, aim.y);
            host.step();
            EXPECT_FALSE(CGameScene::sharedScene()->showFireArraw) << "frame " << frame;
            EXPECT_TRUE(screen->m_aimDots.empty()) << "frame " << frame;
            host.touchUp(aim.x, aim.y);
            EXPECT_EQ(CGameScene::sharedScene()->m_fireBubble, shot) << "frame " << frame;
            EXPECT_EQ(screen->m_shooterQueue->count(), queued) << "frame " << frame;
        }
        EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 0) << "never below 0";
        if (!c.virusLeftOne) {
            EXPECT_EQ(counterText(), "0");
        }
    }
}
