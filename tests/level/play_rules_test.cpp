// The rules of level play as tables: the run check of new colours, the aim
// rules and the aim line's dots, the offer's countdown, the stars, the score
// numbers' texts, and what popped virus and extra-bubbles bubbles count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlayBot.h"
#include "level/level_play_support.h"
#include "actors/GridFixture.h"
#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "actors/CPlayField.h"
#include "actors/CScene.h"
#include "engine/text/LabelText.h"
#include "level/CAimLine.h"
#include "level/CGameScene.h"
#include "support/TestHost.h"

namespace {

// The scripted generator takes no arguments, so its values and position live at namespace scope;
// each case must reset both before its call.
std::vector<uint32_t> scriptedDraws;
size_t nextDraw = 0;
// Once the script is used up it returns 0 and leaves nextDraw at the script's size.
uint32_t scripted() { return nextDraw < scriptedDraws.size() ? scriptedDraws[nextDraw++] : 0; }

}  // namespace

TEST(PlayRules, RunCheckLimitsRunsOfOneColour) {
    // With colours 0, 2 and 4 offered, k is 3. Colour 2 stands at index 1, the second draw 1 gives
    // 1 + 1 % 2 = 2 places, and index 3 wraps to 0, so colour 0 results. Colour 5 is not offered
    // among 1 and 3, so it counts from index 0 and one place on is colour 3.
    struct Case {
        const char* what;
        int offered[6];
        int type, preType, run;
        // The first value decides whether a repeat changes and the second how far it moves. The
        // 120 has to count as 20, as it does modulo 100.
        std::vector<uint32_t> draws;
        int colour, runAfter;
    } cases[] = {
        {"a new colour starts a run", {1, 1, 0, 0, 0, 0}, 1, 0, 2, {}, 1, 1},
        {"the only colour offered never changes", {0, 0, 3, 0, 0, 0}, 2, 2, 7, {}, 2, 8},
        {"a repeat that draws 20 or less stays", {1, 1, 0, 0, 0, 0}, 0, 0, 1, {120}, 0, 2},
        {"a repeat that draws more changes", {1, 1, 0, 0, 0, 0}, 0, 0, 1, {21, 5}, 1, 1},
        {"the third in a row changes whatever it draws", {1, 1, 0, 0, 0, 0}, 1, 1, 3, {0, 0}, 0, 1},
        {"the change goes 1..k-1 places along the offered list", {1, 0, 1, 0, 1, 0}, 2, 2, 3, {0, 1}, 0, 1},
        {"a colour not offered moves from the list's start", {0, 1, 0, 1, 0, 0}, 5, 5, 3, {0, 0}, 3, 1},
    };
    for (const Case& c : cases) {
        scriptedDraws = c.draws;
        nextDraw = 0;
        // The check updates both through references, so it gets copies and the table stays
        // constant.
        int preType = c.preType, run = c.run;
        EXPECT_EQ(CGameScene::runCheckedColour(c.type, c.offered, preType, run, scripted), c.colour) << c.what;
        // The remembered colour must be the one returned, not the one asked for, or the next call
        // would measure the wrong run.
        EXPECT_EQ(preType, c.colour) << c.what;
        EXPECT_EQ(run, c.runAfter) << c.what;
        // A forced change still uses its first draw although the result is settled, while a new or
        // sole colour uses none.
        EXPECT_EQ(nextDraw, c.draws.size()) << c.what << ": random values used";
    }
}

TEST(PlayRules, AimRules) {
    // Angles are measured from (160, 170) and a height below 30 is raised to 30. A touch at (200,
    // 150) thus gives atan(30 / 40) = 36.9 degrees, and (300, 180) gives atan(30 / 140) = 12.
    // Exactly 30 below still shows the line; 31 below hides it.
    struct Case {
        eng::Point touch;
        CAimLine::Change change;
        float degrees;  // of the new aim when shown
    } cases[] = {
        {{300, 180}, CAimLine::Change::Keep, 0},  // 12 degrees: too flat
        {{250, 300}, CAimLine::Change::Show, 55.3f},
        {{160, 400}, CAimLine::Change::Show, 90},
        {{200, 150}, CAimLine::Change::Show, 36.9f},  // low touches aim 30 above the launcher
        {{20, 160}, CAimLine::Change::Keep, 0},
        {{200, 139}, CAimLine::Change::Hide, 0},  // more than 30 below the firing point
        {{160, 140}, CAimLine::Change::Show, 90},
    };
    for (const auto& c : cases) {
        eng::Point dir(0, 1);
        EXPECT_EQ(CAimLine::aimForTouch(c.touch, dir), c.change) << c.touch.x << "," << c.touch.y;
        if (c.change != CAimLine::Change::Show) continue;
        // The absolute x folds left and right aims into 0 to 90 degrees; 57.29578 turns radians
        // into degrees.
        EXPECT_NEAR(std::atan2(dir.y, std::fabs(dir.x)) * 57.29578f, c.degrees, 0.1f);
        EXPECT_NEAR(std::hypot(dir.x, dir.y), 1, 1e-5);
    }
}

TEST(PlayRules, AimLineDots) {
    CPlayField field;
    field.reset(eng::Size(320, 480));
    const eng::Point from(160, 170);
    // Straight up over an empty field: five dots, 34.4 to 164.4 out, every
    // third one thicker, from the phase on.
    const CAimLine::Trace up = CAimLine::trace(field, from, eng::Point(0, 1), CAimLine::DOTS, false, 0);
    // The gaps grow 20, 30, 40 and then stay at 40.
    const float distances[] = {34.4f, 54.4f, 84.4f, 124.4f, 164.4f};
    // Scales start at 0.4 and lose 0.02 per dot, and a thick dot gets 0.1 more. Dots 0 and 3 are
    // thick here, so dot 3 has 0.34 + 0.1 = 0.44.
    const float scales[] = {0.5f, 0.38f, 0.36f, 0.44f, 0.32f};
    ASSERT_EQ(up.dots.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(up.dots[i].at.y - from.y, distances[i], 1e-3) << i;
        EXPECT_FLOAT_EQ(up.dots[i].at.x, from.x);
        EXPECT_NEAR(up.dots[i].scale, scales[i], 1e-5) << i;
    }
    // Phase 1 moves the thick dot to index 2, where (2 + 1) % 3 is 0, giving 0.36 + 0.1.
    EXPECT_NEAR(CAimLine::trace(field, from, eng::Point(0, 1), CAimLine::DOTS, false, 1).dots[2].scale, 0.46f, 1e-5);

    // Flat to the right: the line stops at the wall; with the long aim it
    // reflects once and stops at the other wall.
    const float a = 25 / 57.29578f;
    const eng::Point flat(std::cos(a), std::sin(a));
    const CAimLine::Trace shortLine = CAimLine::trace(field, from, flat, CAimLine::DOTS, false, 0);
    EXPECT_LT(shortLine.dots.size(), 5u);
    // Dots keep 16.4 from the wall, so x may reach 303.6. The fifth would lie at 160 + 164.4 * cos
    // 25 = 309 and is dropped.
    for (const CAimLine::Dot& d : shortLine.dots) EXPECT_LE(d.at.x, 320 - 16.4f);
    const CAimLine::Trace longLine = CAimLine::trace(field, from, flat, CAimLine::LONG_AIM_DOTS, true, 0);
    EXPECT_TRUE(longLine.bounced);
    ASSERT_GT(longLine.dots.size(), shortLine.dots.size());
    bool wentBack = false;
    for (size_t i = 1; i < longLine.dots.size(); ++i) {
        // The aim points right, so x can only fall from one dot to the next after a reflection.
        wentBack = wentBack || longLine.dots[i].at.x < longLine.dots[i - 1].at.x;
        EXPECT_GE(longLine.dots[i].at.x, 16.4f - 1e-3);
        // Losing 0.02 per dot without a floor would bring an ordinary dot to 0.14 at index 13.
        EXPECT_GE(longLine.dots[i].scale, 0.15f);
    }
    EXPECT_TRUE(wentBack) << "reflected";
}

TEST(PlayRules, OfferCountdown) {
    // The number shown is the time left rounded up: 8.95 shows 9, and -0.95 still shows 0, which
    // is why 0 lasts a whole second before -1.
    struct Case {
        float seconds;
        int shown;
    } cases[] = {{0.5f, 10}, {1.05f, 9}, {9.5f, 1}, {10.5f, 0}, {10.95f, 0}, {11.05f, -1}};
    for (const Case& c : cases) {
        float left = 10;
        int shown = 10;
        const int frames = static_cast<int>(std::lround(c.seconds * 60));
        // The call takes the frame time off left by reference, so the loop must run frame by
        // frame; only the last result is compared.
        for (int i = 0; i < frames; ++i) shown = CGameScene::countdownAfter(left, 1.0f / 60);
        EXPECT_EQ(shown, c.shown) << c.seconds << " s";
    }
}

TEST(PlayRules, StarsAt40And70And100PercentAndNeverLost) {
    // A single call may jump from 0 to 3 stars, and a score of 10 keeps the 2 already held. For a
    // target of 151 the first star needs 60.4, so 61 earns it.
    const int cases[][4] = {
        // score, target, stars before, stars after
        {0, 1000, 0, 0},    {399, 1000, 0, 0},  {400, 1000, 0, 1},  {699, 1000, 1, 1}, {700, 1000, 1, 2},
        {1000, 1000, 2, 3}, {1000, 1000, 0, 3}, {5000, 1000, 0, 3}, {10, 1000, 2, 2},  {61, 151, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGameScene::starsFor(c[0], c[1], c[2]), c[3]) << c[0] << " of " << c[1] << " from " << c[2];
}

TEST(PlayRules, ScoreNumberTexts) {
    // Style 2 takes its sign from the value and shows 0 bare, style 1 puts a plus before its 30,
    // and the unknown style 7 gives an empty text.
    struct Case {
        int style, value;
        const char* text;
    } cases[] = {{0, 120, "120"}, {1, 30, "+30"}, {2, 5, "+5"}, {2, -4, "-4"}, {2, 0, "0"}, {7, 3, ""}};
    for (const Case& c : cases) EXPECT_EQ(CActor::scoreEffectText(c.style, c.value), c.text);
}

// Popped special bubbles on the field of the test level with every code.
TEST(PlayRules, VirusAndExtraBubblesCountOnlyWhenTheyPopOnTheField) {
    struct Case {
        const char* what;
        uint32_t status;      // of the bubbles popped
        int count;            // how many of them
        int doubleScoreUses;  // -1: the item was not taken
        int bubblesChange;
        const char* effect;  // the large number by the counter, "" for none
        int counterBefore;   // 0: the level's 40
        bool thenBuy;        // the out-of-bubbles offer then sells ten
    } cases[] = {
        {"a virus on the field costs two", STATUS_VIRUS, 1, -1, -2, "-2"},
        {"two viruses in one frame show one number", STATUS_VIRUS, 2, -1, -4, "-4"},
        {"a virus in a basket costs nothing", STATUS_VIRUS | STATUS_IN_BASKET, 1, -1, 0, ""},
        {"an extra-bubbles bubble on the field gives three", STATUS_EXTRA_BUBBLES, 1, -1, 3, "+3"},
        {"one in a basket gives none", STATUS_EXTRA_BUBBLES | STATUS_IN_BASKET, 1, 1, 0, ""},
        // What the map hands a level for a double score taken at its start.
        {"the double score at 0 uses still doubles", STATUS_EXTRA_BUBBLES, 1, 0, 3, "+3"},
        // The counter stops at 0, so ten bought bubbles read 10, not 9.
        {"a virus with one bubble left", STATUS_VIRUS, 1, -1, -1, "-2", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost::Options options;
        options.pixels = false;
        TestHost host(options);
        CGameScene* screen = CGameScene::sharedScene();
        screen->setLevel(0, 40, 5000);
        const int items[CGameScene::ITEM_COUNT] = {-1, -1, -1, -1, c.doubleScoreUses, -1, -1};
        screen->setItems(items, nullptr);
        screen->m_levelFile = "test_c.bin";
        CSceneManager::sharedSceneManager()->nextScene(screen);
        for (int i = 0; i < 600 && !screen->isState(CGameScene::GAME_STATE_NORMAL); ++i) host.step();
        ASSERT_TRUE(screen->isState(CGameScene::GAME_STATE_NORMAL));
        host.step(3);
        const uint32_t kind = c.status & (STATUS_VIRUS | STATUS_EXTRA_BUBBLES);
        std::vector<CActor*> popped;
        for (CActor* b : playbot::bubbles(screen))
            if (b->isStatus(kind) && static_cast<int>(popped.size()) < c.count && b->isStatus(STATUS_TOP_ROW) == false)
                popped.push_back(b);
        ASSERT_EQ(static_cast<int>(popped.size()), c.count);
        if (c.counterBefore > 0) CGameScene::sharedScene()->lastBubbleNum = c.counterBefore;
        const int before = CGameScene::sharedScene()->lastBubbleNum, scoreBefore = screen->m_levelScore;
        int worth = 0;
        for (CActor* b : popped) {
            for (uint32_t bit = 1; bit != 0; bit <<= 1)
                if ((c.status | STATUS_POPPED) & bit) b->addStatus(bit);
            b->m_score = 30;
            worth += 30;
        }
        host.step();
        EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum - before, c.bubblesChange);
        EXPECT_EQ(screen->m_levelScore - scoreBefore, c.doubleScoreUses >= 0 ? 2 * worth : worth);
        std::string shown;
        for (eng::Ref* r : *CScene::sharedScene()->actorList()) {
            CActor* a = static_cast<CActor*>(r);
            if (a->m_effect != 2 || a->getChildrenCount() == 0) continue;
            if (auto* label = dynamic_cast<eng::LabelText*>(a->getChildren().front())) shown += label->getString();
        }
        EXPECT_EQ(shown, c.effect);
        if (c.thenBuy) {
            EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 0);
            CRecordManager::sharedRecord()->gems = 20;
            ASSERT_TRUE(playtest::stepUntilState(host, CGameScene::GAME_STATE_TIMES_UP, 600)) << screen->state;
            playtest::pressAndWait(host, playtest::node("fail_tip"), 0);
            EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 10);
        }
    }
}

class AimLineOverAField : public GridFixture {};

// Aimed just past a bubble above, the line ends at the free cell below
// it, and no dot is drawn beyond that cell.
TEST_F(AimLineOverAField, EndsAtTheFreeCellNextToTheCluster) {
    for (int m = 0; m < 10; ++m) cell(0, m, m % 3);
    CActor* above = cell(1, 4, 1);  // x = 146, just left of the line
    const CAimLine::Trace line =
        CAimLine::trace(*field, eng::Point(160, 170), eng::Point(0, 1), CAimLine::LONG_AIM_DOTS, true, 0);
    ASSERT_TRUE(line.hit);
    // The free cell is one row down and half a bubble's width to either side, as rows are
    // staggered.
    EXPECT_NEAR(line.cell.y, above->getPositionY() - BubbleGeometry::ROW_PITCH, 0.05);
    EXPECT_NEAR(std::fabs(line.cell.x - above->getPositionX()), BubbleGeometry::RADIUS, 0.05);
    ASSERT_FALSE(line.dots.empty());
    for (const CAimLine::Dot& d : line.dots) EXPECT_LE(d.at.y, line.cell.y + 14);
    // Bouncing is allowed in this call, but a vertical line never meets a side wall.
    EXPECT_FALSE(line.bounced);
}
