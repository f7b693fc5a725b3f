// The rules that decide whether a shot touching a bubble stops on it, each
// limit tested half a degree on either side, so a limit moved by a degree
// fails one of its pair. `a` is how steep the line between the two centres
// is, `b` how steep the shot moves (both in degrees).
#include <gtest/gtest.h>

#include <cmath>

#include "actors/CActor.h"
#include "actors/CBodyContactListener.h"
#include "actors/CScene.h"
#include "level/CGameScene.h"

namespace {

constexpr double kDegree = M_PI / 180;
constexpr float kDistance = 28;  // about a diameter
constexpr float kSpeed = 18;

enum Side { Below, Above };
enum Course { Towards, Away };

class ContactLimits : public ::testing::Test {
protected:
    void SetUp() override {
        CScene::purgeScene();
        CGameScene::purgeScene();
    }
    void TearDown() override {
        CScene::sharedScene()->ActorListRelease();
        CGameScene::purgeScene();
        CScene::purgeScene();
        eng::AutoreleasePool::shared().drain();
    }
    // The shot sits to the right of the other bubble, `a` degrees below or
    // above it, and moves `b` degrees steep, to the left (towards) or right.
    bool hits(double a, double b, Side side, Course course, bool topRow) {
        CActor* other = CScene::sharedScene()->AllocActor(-1, 0, false);
        CActor* shot = CScene::sharedScene()->AllocActor(-1, 0, false);
        const eng::Point centre(160, 300);
        other->setPosition(centre);
        const float dy = static_cast<float>(kDistance * std::sin(a * kDegree)) * (side == Below ? -1 : 1);
        shot->setPosition(centre + eng::Point(static_cast<float>(kDistance * std::cos(a * kDegree)), dy));
        if (topRow) other->addStatus(STATUS_TOP_ROW);
        const float vx = static_cast<float>(kSpeed * std::cos(b * kDegree)) * (course == Towards ? -1 : 1);
        const float vy = static_cast<float>(kSpeed * std::sin(b * kDegree));
        return CBodyContactListener::isBubbleCollide(shot, other, b2Vec2(vx, vy));
    }
};

TEST_F(ContactLimits, EachLimitOnBothSides) {
    struct Case {
        const char* rule;
        double a, b;
        Side side;
        Course course;
        bool topRow, hits;
    } cases[] = {
        // A steep graze (a < 35, b > 60) slides past a loose bubble.
        {"graze a", 34.5, 70, Below, Towards, false, false},
        {"graze a", 35.5, 70, Below, Towards, false, true},
        {"graze b", 30, 60.5, Below, Towards, false, false},
        {"graze b", 30, 59.5, Below, Towards, false, true},
        {"graze, top row", 34.5, 70, Below, Towards, true, true},
        // Moving away sideways (a + b < 120) passes.
        {"away", 50, 69.5, Below, Away, true, false},
        {"away", 50, 70.5, Below, Away, true, true},
        {"away, towards", 50, 69.5, Below, Towards, true, true},
        // Level (a < 15) but moving towards it too steeply (b > 30) passes.
        {"level a", 14.5, 31, Below, Towards, true, false},
        {"level a", 15.5, 31, Below, Towards, true, true},
        {"level b", 10, 30.5, Below, Towards, true, false},
        {"level b", 10, 29.5, Below, Towards, true, true},
        // A shot above the bubble stops only when level with it (a <= 15).
        {"above", 15.5, 20, Above, Towards, true, false},
        {"above", 14.5, 20, Above, Towards, true, true},
        {"below", 15.5, 20, Below, Towards, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hits(c.a, c.b, c.side, c.course, c.topRow), c.hits) << c.rule << ": a " << c.a << ", b " << c.b;
    }
}

}  // namespace
