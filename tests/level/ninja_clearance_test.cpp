// Ninjas keep clear of the launcher and of the aim line: at each of the four
// places a ninja's picture with its badge misses the launcher character and
// every dot of the aim line, at every aim the launcher allows, with and
// without the long aim line; the places stay inside the field and apart.
// Screenshots: shots/play_ninjas_aim_{left,right}_{en,jp}.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "engine/platform/UserDefault.h"
#include "level/CAimLine.h"
#include "level/level_play_support.h"

using namespace playtest;

namespace {

namespace BG = BubbleGeometry;

constexpr float PI = 3.14159265f;

bool boxTouchesCircle(const eng::Rect& box, const eng::Point& c, float r) {
    const float nx = std::clamp(c.x, box.minX(), box.maxX());
    const float ny = std::clamp(c.y, box.minY(), box.maxY());
    return (c.x - nx) * (c.x - nx) + (c.y - ny) * (c.y - ny) < r * r;
}

bool boxesOverlap(const eng::Rect& a, const eng::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// What a ninja draws on the screen: its picture and its children (the badge
// above its head, the line it hangs on), in the screen's units.
eng::Rect drawnBox(const CActor* ninja) {
    eng::Rect box = ninja->boundingBox();
    const eng::Point origin = box.origin;
    for (const eng::Node* child : ninja->getChildren()) {
        const eng::Rect c = child->boundingBox();
        const float minX = std::min(box.minX(), origin.x + c.minX()), minY = std::min(box.minY(), origin.y + c.minY());
        const float maxX = std::max(box.maxX(), origin.x + c.maxX()), maxY = std::max(box.maxY(), origin.y + c.maxY());
        box = eng::Rect(minX, minY, maxX - minX, maxY - minY);
    }
    return box;
}

// Four special ninjas stand from the first shot on with the immortal-ninja item.
bool startWithFourNinjas(TestHost& host) {
    eng::UserDefault& store = eng::UserDefault::shared();  // their first-appearance tips seen
    store.setBoolForKey("NORMAL_NINJA_APPEAR", true);
    store.setBoolForKey("SPECIAL_NINJA_APPEAR", true);
    const int immortal[7] = {-1, -1, -1, -1, -1, 0, -1};
    const int slots[3] = {5, 1, 2};
    if (!startLevel(host, 4, 25, 1500, immortal, slots)) return false;
    host.stepSeconds(2.5f);  // the slide down and the first animation
    for (const CActor* ninja : game()->m_ninjaSlots)
        if (!ninja || !ninja->isState(1)) return false;
    return true;
}

// Every aim the launcher allows, left to right, a quarter of a degree apart.
std::vector<eng::Point> allowedAims() {
    std::vector<eng::Point> aims;
    const eng::Point from(static_cast<float>(BG::FIRING_POINT.x), static_cast<float>(BG::FIRING_POINT.y));
    for (float degrees = 0.25f; degrees < 180; degrees += 0.25f) {
        const eng::Point dir(std::cos(degrees * PI / 180), std::sin(degrees * PI / 180));
        eng::Point shown;
        if (CAimLine::aimForTouch(from + dir * 200, shown) == CAimLine::Change::Show) aims.push_back(shown);
    }
    return aims;
}

}  // namespace

TEST(NinjaClearance, EveryPlaceMissesTheLauncherAndTheAimLineAtEveryAim) {
    TestHost host(options());
    ASSERT_TRUE(startWithFourNinjas(host));
    const std::vector<eng::Point> aims = allowedAims();
    // The sweep reaches the flattest aims on both sides (just steeper than 15 degrees).
    ASSERT_GT(aims.size(), 590u);
    EXPECT_LT(aims.front().y, std::sin(15.5f * PI / 180));
    EXPECT_LT(aims.back().y, std::sin(15.5f * PI / 180));

    const eng::Rect launcher = game()->fattyActor->boundingBox();
    const float width = game()->winSize.width;
    const eng::Point from(static_cast<float>(BG::FIRING_POINT.x), static_cast<float>(BG::FIRING_POINT.y));
    std::vector<eng::Rect> boxes;
    for (int place = 0; place < CGameScene::NINJA_PLACES; ++place) {
        SCOPED_TRACE("place " + std::to_string(place));
        const CActor* ninja = game()->m_ninjaSlots[place];
        ASSERT_FLOAT_EQ(ninja->getScale(), 1.0f);
        const eng::Rect box = drawnBox(ninja);
        EXPECT_FALSE(boxesOverlap(box, launcher));
        EXPECT_GE(box.minX(), BG::LEFT_EDGE);
        EXPECT_LE(box.maxX(), width - BG::LEFT_EDGE);
        for (const eng::Rect& other : boxes) EXPECT_FALSE(boxesOverlap(box, other));
        boxes.push_back(box);
        int touched = 0;
        for (const eng::Point& aim : aims)
            for (const bool longAim : {false, true})
                for (int phase = 0; phase < 3; ++phase) {  // each dot once among the thicker ones
                    const CAimLine::Trace line = CAimLine::trace(
                        game()->field(), from, aim, longAim ? CAimLine::LONG_AIM_DOTS : CAimLine::DOTS, longAim, phase);
                    for (const CAimLine::Dot& dot : line.dots)
                        touched += boxTouchesCircle(box, dot.at, static_cast<float>(BG::RADIUS) * dot.scale);
                }
        EXPECT_EQ(touched, 0);
    }
}

class NinjasDuringAim : public ::testing::TestWithParam<const char*> {};

// The flattest aims to both sides with four ninjas standing, as the player sees them.
TEST_P(NinjasDuringAim, Screenshots) {
    TestHost host(options(true, GetParam()));
    ASSERT_TRUE(startWithFourNinjas(host));
    const struct {
        const char* side;
        float x;
    } flattest[] = {{"left", 0}, {"right", 320}};
    for (const auto& aim : flattest) {
        host.touchDown(160, 300);
        host.step();
        host.touchMove(aim.x, 215);  // about 16 degrees
        host.step(3);
        EXPECT_EQ(game()->m_aimDots.size(), 4u);
        EXPECT_TRUE(host.screenshot(TestHost::shotPath(std::string("play_ninjas_aim_") + aim.side + "_" + GetParam())));
        host.touchMove(160, 100);  // below the launcher: no shot
        host.step();
        host.touchUp(160, 100);
        host.step();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, NinjasDuringAim, ::testing::Values("en", "jp"));
