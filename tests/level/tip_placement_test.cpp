// Tips leave the field clear: the frame sits where it covers no bubble of
// the cluster, no dot of the aim line and not its own pointer, moves aside
// when the aim line comes to it, and a tip that opens during a drag waits
// for the finger to lift. Screenshots: shots/play_tip_aim_{en,jp,zh}.png.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "level/TipPlacement.h"
#include "level/level_play_support.h"

using namespace playtest;

namespace {

namespace BG = BubbleGeometry;

// The frame's rectangle on the screen.
eng::Rect frameBox() {
    const eng::Size s = game()->helpTipFrame->getContentSize();
    const float w = s.width * game()->helpTipFrame->getScaleX(), h = s.height * game()->helpTipFrame->getScaleY();
    const eng::Point c = game()->helpTipFrame->getPosition();
    return eng::Rect(c.x - w / 2, c.y - h / 2, w, h);
}

bool boxTouchesCircle(const eng::Rect& box, const eng::Point& c, float r) {
    const float nx = std::clamp(c.x, box.minX(), box.maxX());
    const float ny = std::clamp(c.y, box.minY(), box.maxY());
    return (c.x - nx) * (c.x - nx) + (c.y - ny) * (c.y - ny) < r * r;
}

// What the frame covers of the cluster and of the aim line, as counts.
struct Cover {
    int bubbles = 0, dots = 0;
};
Cover coverNow() {
    Cover cover;
    const eng::Rect box = frameBox();
    for (eng::Ref* entry : *game()->m_bubbleList) {
        const auto* bubble = static_cast<const CActor*>(entry);
        if (!bubble->isStatus(STATUS_FLYING | STATUS_FALLING) &&
            boxTouchesCircle(box, bubble->getPosition(), static_cast<float>(BG::RADIUS)))
            ++cover.bubbles;
    }
    for (const eng::Point& dot : game()->m_aimDots)
        if (boxTouchesCircle(box, dot, 4)) ++cover.dots;
    return cover;
}

}  // namespace

TEST(TipPlacement, PrefersTheBandUnderTheClusterAndStepsAsideForTheAimLine) {
    TipPlacement::Area area;
    area.width = 320;
    area.bottom = 190;
    area.top = 450;
    const eng::Size tip(148, 70);
    std::vector<TipPlacement::Obstacle> upright, cluster, lowCluster;
    for (float y = 200; y < 450; y += 12) upright.push_back({eng::Point(160, y), 6});
    for (float x = 20; x < 320; x += 29) cluster.push_back({eng::Point(x, 350), 17});
    for (float y = 230; y <= 330; y += 25)
        for (float x = 20; x < 320; x += 29) lowCluster.push_back({eng::Point(x, y), 17});
    struct Case {
        const char* what;
        std::vector<TipPlacement::Obstacle> obstacles;
        float clusterBottom;
    } cases[] = {
        {"empty field", {}, 450},
        {"cluster above", cluster, 333},
        {"upright aim line", upright, 450},
        {"cluster down to the launcher, free top", lowCluster, 213},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        area.clusterBottom = c.clusterBottom;
        const eng::Point at = TipPlacement::place(area, tip, c.obstacles);
        EXPECT_EQ(TipPlacement::covered(at, tip, c.obstacles), 0);
        EXPECT_GE(at.y - tip.height / 2, area.bottom);
        EXPECT_LE(at.y + tip.height / 2, area.top);
        EXPECT_GE(at.x - tip.width / 2, 0);
        EXPECT_LE(at.x + tip.width / 2, area.width);
    }
    // In the middle of the band under the cluster when nothing is in the way.
    area.clusterBottom = 333;
    EXPECT_EQ(TipPlacement::place(area, tip, cluster), eng::Point(160, (190 + 333) / 2.0f));
    // A free place is kept; a covered one is left.
    const eng::Point kept(90, 240);
    EXPECT_EQ(TipPlacement::place(area, tip, cluster, &kept), kept);
    const eng::Point hit(160, 300);
    EXPECT_NE(TipPlacement::place(area, tip, upright, &hit), hit);
}

class TipDuringAim : public ::testing::TestWithParam<const char*> {};

TEST_P(TipDuringAim, TheFirstTipLeavesClusterAndAimLineUncovered) {
    TestHost host(options(true, GetParam()));
    ASSERT_TRUE(startLevel(host, 0, 12, 500));
    ASSERT_EQ(game()->m_helpId, 1);
    host.stepSeconds(1);  // the first bubble up in the launcher
    EXPECT_EQ(coverNow().bubbles, 0);
    // Aims straight up, to the left, to the right and flat to the left wall.
    const eng::Point aims[] = {{160, 320}, {110, 300}, {215, 300}, {40, 215}};
    host.touchDown(160, 300);
    for (const eng::Point& aim : aims) {
        SCOPED_TRACE(aim.x);
        host.touchMove(aim.x, aim.y);
        host.step(3);
        ASSERT_FALSE(game()->m_aimDots.empty());
        const Cover cover = coverNow();
        EXPECT_EQ(cover.bubbles, 0);
        EXPECT_EQ(cover.dots, 0);
        EXPECT_TRUE(game()->helpTipFrame->isVisible());
    }
    host.touchMove(aims[0].x, aims[0].y);
    host.step(3);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath(std::string("play_tip_aim_") + GetParam())));
    host.touchUp(aims[0].x, aims[0].y);
    host.step();
}

INSTANTIATE_TEST_SUITE_P(Languages, TipDuringAim, ::testing::Values("en", "jp", "zh"));

TEST(TipWithheld, ATipThatOpensDuringADragWaitsForTheRelease) {
    TestHost host(options(true));
    ASSERT_TRUE(startLevel(host, 4, 25, 1500));
    ASSERT_EQ(game()->m_helpId, -1);
    host.stepSeconds(0.5f);
    CActor* bubble = CActor::AllocActor(KIND_PLAIN, -1, eng::Point(60, 400));
    host.touchDown(160, 300);
    host.step();
    host.touchMove(150, 320);
    host.step();
    game()->setHelpStep(100, bubble);
    EXPECT_EQ(game()->m_helpId, 100);
    ASSERT_NE(game()->helpTipFrame, nullptr);
    EXPECT_FALSE(game()->helpTipFrame->isVisible());
    host.stepSeconds(2);  // a long aim: the tip's second has not begun
    EXPECT_FALSE(game()->helpTipFrame->isVisible());
    host.touchUp(150, 320);  // fires; the tip shows and stays its second
    host.step();
    ASSERT_NE(game()->helpTipFrame, nullptr);
    EXPECT_TRUE(game()->helpTipFrame->isVisible());
    EXPECT_TRUE(game()->helpTipSprite->isVisible());
    EXPECT_EQ(game()->m_helpId, 100);
    EXPECT_EQ(coverNow().bubbles, 0);
}
