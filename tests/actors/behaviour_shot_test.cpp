// A shot's flight as the play field's frame runs it (world step, container
// update, field pass). The shot keeps its speed, reflects at the side walls
// and sticks to the field through its own update.
#include <gtest/gtest.h>

#include <cmath>

#include "GridFixture.h"
#include "actors/CActor.h"
#include "actors/CScene.h"
#include "actors/CPlayField.h"
#include "level/CGameScene.h"
#include "shell/CSceneManager.h"
#include "support/TestHost.h"

namespace {

constexpr float FRAME = 1.0f / 60;

// In physics units a second, not points.
float speed(const CActor* a) { return a->m_body->GetLinearVelocity().Length(); }

}  // namespace

class BehaviourShot : public GridFixture {};

TEST_F(BehaviourShot, KeepsItsSpeedAgainstGravityAndReflectsOffTheLeftWall) {
    CActor* s = shot(eng::Point(60, 200), 0);
    ASSERT_NE(s->m_body, nullptr);
    // Velocity is given through m_vx and m_vy after the body exists, and the container update
    // hands it to the body. Doing so anew in each frame is what cancels gravity: the speed stays
    // at hypot(10, 2), about 10.2.
    s->m_vx = -10;
    s->m_vy = 2;
    const float expected = std::hypot(10.0f, 2.0f);
    int bounceFrame = -1;
    for (int i = 0; i < 60 && bounceFrame < 0; ++i) {
        field->frame(FRAME);
        ASSERT_NEAR(speed(s), expected, 1e-4) << "frame " << i;
        EXPECT_FLOAT_EQ(s->m_body->GetLinearVelocity().y, 2) << "gravity never accumulates";
        // The wall turns the sign of m_vx, which marks the bounce; the limit of 60 frames ends the
        // loop if it never comes.
        if (s->m_vx > 0) bounceFrame = i;
    }
    ASSERT_GE(bounceFrame, 0) << "the shot never reached the left wall";
    EXPECT_FLOAT_EQ(s->m_body->GetLinearVelocity().x, 10);
    EXPECT_FLOAT_EQ(s->m_body->GetLinearVelocity().y, 2);
    EXPECT_TRUE(s->isStatus(STATUS_FLYING)) << "a wall does not stop the shot";
    EXPECT_GT(s->getPositionX(), 2) << "still inside the play area";
    // Ten frames at 10 units a second cover about 53 points, well past the 30 checked.
    for (int i = 0; i < 10; ++i) field->frame(FRAME);
    EXPECT_GT(s->getPositionX(), 30) << "moving right again";
}

TEST_F(BehaviourShot, SpriteFollowsTheBodyEachFrame) {
    CActor* s = shot(eng::Point(160, 100), 1);
    s->m_vx = 0;
    s->m_vy = 5;
    // Six frames at 5 units a second are at most 16 points, so 110 leaves some slack above the
    // start at 100.
    for (int i = 0; i < 6; ++i) field->frame(FRAME);
    const b2Vec2 body = s->m_body->GetPosition();
    EXPECT_NEAR(s->getPositionX(), body.x * 32, 1e-3);
    EXPECT_NEAR(s->getPositionY(), body.y * 32, 1e-3);
    EXPECT_GT(s->getPositionY(), 110) << "moved up with the body";
}

namespace {

TestHost::Options quiet() {
    TestHost::Options options;
    options.pixels = false;
    return options;
}

CActor* lowestLeft(CGameScene* screen) {
    CActor* best = nullptr;
    for (eng::Ref* r : *screen->m_bubbleList) {
        CActor* b = static_cast<CActor*>(r);
        // Heights within one point count as the same row, where the smaller x wins; a bubble more
        // than a point lower wins outright. An empty list gives null.
        if (!best || b->getPositionY() < best->getPositionY() - 1 ||
            (std::fabs(b->getPositionY() - best->getPositionY()) <= 1 && b->getPositionX() < best->getPositionX()))
            best = b;
    }
    return best;
}

}  // namespace

TEST(BehaviourLevel, AShotFiredUpIntoLevelOneSticksThroughItsUpdate) {
    TestHost host(quiet());
    CGameScene* screen = CGameScene::sharedScene();
    screen->setLevel(0, 25, 1500);
    CSceneManager::sharedSceneManager()->nextScene(screen);
    host.step(3);
    ASSERT_NE(screen->m_world, nullptr);
    ASSERT_NE(screen->m_bubbleList, nullptr);
    CActor* target = lowestLeft(screen);
    ASSERT_NE(target, nullptr);

    // Of a colour level 1 does not hold, so that it joins and nothing pops.
    const int colour = (target->m_type + 3) % 6;
    CActor* s = CActor::AllocActor(KIND_BUBBLE, colour, target->getPosition() + eng::Point(0, -120));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_body, nullptr);
    // The actor was made before it had the shot state, so the state, the flying flag and the
    // dynamic body type are set by hand.
    s->setState(BUBBLE_STATE_SHOT);
    s->addStatus(STATUS_FLYING);
    s->m_body->SetType(b2_dynamicBody);
    screen->m_bubbleList->addObject(s);
    s->m_vx = 0;
    s->m_vy = 15;

    int frames = 0;
    // At 15 units a second the shot climbs 8 points a frame and would cover the 120 points in 15
    // frames, so 30 is a generous bound.
    while (s->isStatus(STATUS_FLYING) && frames < 120) {
        screen->field().frame(FRAME);
        ++frames;
    }
    ASSERT_FALSE(s->isStatus(STATUS_FLYING)) << "still flying after " << frames << " frames";
    EXPECT_LT(frames, 30);
    ASSERT_NE(s->m_contactList, nullptr);
    EXPECT_TRUE(s->m_contactList->containsObject(target));
    // A shot this low may move the field up a row: measure once it rests.
    for (int i = 0; i < 240 && (s->m_state != BUBBLE_STATE_REST || target->m_state != BUBBLE_STATE_REST); ++i)
        screen->field().frame(FRAME);
    ASSERT_EQ(s->m_state, BUBBLE_STATE_REST);
    EXPECT_NEAR(s->getPositionY(), target->getPositionY() - 24.94, 1.0) << "settled a row below the bubble hit";
    // A neighbour one row down sits half a diameter to the side, 14.4 points, just under this
    // limit.
    EXPECT_LT(std::fabs(s->getPositionX() - target->getPositionX()), 15);
}
