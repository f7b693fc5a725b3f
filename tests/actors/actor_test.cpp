/*
 * Checks actors one at a time: stepping through animation banks, status bits, type, score,
 * position, links and touch area. SetUp builds a small animation file in memory and loads it, so
 * the frame numbers the tests expect come from the step tables written there. The scene container,
 * loaded banks, physics world pointer and play field are shared state, so what a test sets must be
 * undone by the test itself or by TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../tools/banks/BankFormat.h"
#include "actors/CActor.h"
#include "actors/Cb2Body.h"
#include "actors/CAnimation.h"
#include "actors/CScene.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "actors/CPlayField.h"

namespace {

// Bank 1 of the test: action 0 = three steps of 2 drawn frames, action 1 =
// a zero-duration step then a step of 1, action 2 with a motion record.
class ActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::shared().setContentScaleFactor(2);
        CScene::purgeScene();
        Cb2Body::setb2World(nullptr);
        banks::BankDesc bank;
        bank.textures = {{"t.png", 64, 64}};
        banks::ModuleDesc m;
        m.w = m.h = 8;
        bank.modules = {m};
        for (int i = 0; i < 4; ++i) {
            banks::FrameDesc f;
            f.parts = {banks::PartDesc{0, 0, 0, 0, 0}};
            bank.frames.push_back(f);
        }
        banks::ActionDesc a0, a1, a2, a3;
        // A step is {frame, duration in draws}: a0 shows frames 0, 1 and 2, each with a duration
        // of two draws.
        a0.steps = {{0, 2}, {1, 2}, {2, 2}};
        a1.steps = {{3, 0}, {2, 1}};
        a2.steps = {{1, 5}};
        a2.hasMotion = true;
        a2.motion[0] = 3, a2.motion[1] = 4, a2.motion[2] = -5, a2.motion[3] = 6;
        a3.steps = {{2, 1}};
        bank.actions = {a0, a1, a2, a3};
        // Banks 5 and 6 (map decorations) reuse the table: they start at a random step.
        const levels::Bytes bytes = banks::animationFile(
            {banks::BankDesc(), bank, banks::BankDesc(), banks::BankDesc(), banks::BankDesc(), bank, bank});
        ASSERT_TRUE(CAnimation::LoadAnimationsFromData(bytes.data(), bytes.size(), "test"));
    }
    void TearDown() override {
        // Actors go before the banks, because an actor's m_anim refers to loaded animation data.
        CScene::purgeScene();
        CActor::setPlayField(nullptr);
        CAnimation::purgeAnimations();
    }
    // Frame shown at each draw: the drawn frame is m_frame before nextFrame.
    static std::vector<int> shown(CActor* actor, int draws) {
        std::vector<int> frames;
        for (int i = 0; i < draws; ++i) {
            frames.push_back(actor->m_frame);
            actor->nextFrame();
        }
        return frames;
    }
    static CActor* actorWith(int action) { return CActor::AllocActor(1, action, eng::Point(100, 100)); }
};

// Frames 0 and 1 last two draws each, frame 2 lasts four, and the ninth draw is back at frame 0.
// m_actionEnd is true for draws seven and eight, the added half of the last step.
TEST_F(ActorTest, LastStepIsHeldForTwiceItsDuration) {
    CActor* actor = actorWith(0);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(shown(actor, 9), (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 2, 0}));
    CActor* fresh = actorWith(0);
    std::vector<bool> ends;
    for (int i = 0; i < 9; ++i) {
        ends.push_back(fresh->m_actionEnd);
        fresh->nextFrame();
    }
    EXPECT_EQ(ends, (std::vector<bool>{false, false, false, false, false, false, true, true, false}));
}

// Frame 3 has duration 0 yet is shown for one draw. Frame 2 has duration 1 and, being last, is
// held for two, which gives the cycle 3, 2, 2.
TEST_F(ActorTest, ZeroDurationAdvancesAtEveryDraw) {
    CActor* actor = actorWith(1);
    EXPECT_EQ(shown(actor, 6), (std::vector<int>{3, 2, 2, 3, 2, 2}));
}

TEST_F(ActorTest, NegativeTickFreezes) {
    CActor* actor = actorWith(0);
    actor->nextFrame();
    actor->nextFrame();  // now on step 1
    actor->m_tick = -1;
    EXPECT_EQ(shown(actor, 20), std::vector<int>(20, 1));
}

TEST_F(ActorTest, MotionRecordAndMirroring) {
    CActor* actor = actorWith(2);
    EXPECT_EQ(actor->m_vx, 3);
    EXPECT_EQ(actor->m_vy, 4);
    EXPECT_EQ(actor->m_ax, -5);
    EXPECT_EQ(actor->m_ay, 6);
    actor->setFlipX(true);
    // The mirrored motion is checked after the action is loaded again: on a flipped actor the x
    // parts change sign (3 to -3, -5 to 5) and vy stays 4.
    actor->changeAction(2);
    EXPECT_EQ(actor->m_vx, -3);
    EXPECT_EQ(actor->m_ax, 5);
    EXPECT_EQ(actor->m_vy, 4);
}

// The bank has actions 0 to 3, so action 40 gives frame -1 and nextFrame keeps it there. The file
// has banks 0 to 6, so kind 7 yields an actor with a null m_anim.
TEST_F(ActorTest, MissingActionShowsNothingAndDoesNotCrash) {
    CActor* actor = actorWith(40);
    EXPECT_EQ(actor->m_frame, -1);
    EXPECT_EQ(shown(actor, 3), std::vector<int>(3, -1));
    CActor* noBank = CActor::AllocActor(7, 0, eng::Point(0, 0));
    EXPECT_EQ(noBank->m_anim, nullptr);
}

TEST_F(ActorTest, DecorationsStartAtARandomStep) {
    for (int kind : {5, 6}) {
        eng::Random::seed(42);
        std::vector<int> expected, steps;
        for (int i = 0; i < 8; ++i) expected.push_back(static_cast<int>(eng::Random::below(3)));
        // The same seed replays the same sequence, so the lists match when each new actor uses up
        // exactly one random number, below the three steps of action 0.
        eng::Random::seed(42);
        for (int i = 0; i < 8; ++i) {
            CActor* actor = CActor::AllocActor(kind, 0, eng::Point(0, 0));
            ASSERT_NE(actor, nullptr);
            steps.push_back(actor->m_step);
            EXPECT_EQ(actor->m_tick, 1);  // nextFrame has counted one draw of it
        }
        EXPECT_EQ(steps, expected) << "kind " << kind;
        // Guards the test itself: with eight equal steps, a fixed start could pass for a random
        // one.
        EXPECT_NE(*std::min_element(steps.begin(), steps.end()), *std::max_element(steps.begin(), steps.end()));
    }
}

TEST_F(ActorTest, StatusMasksAreAddedOnlyWhenNoneIsSet) {
    CActor* actor = actorWith(0);
    actor->addStatus(STATUS_POPPED);
    // STATUS_POPPED is already set, so the whole call is dropped and STATUS_FALLING stays clear.
    // isStatus needs just one bit of its mask, hence 0x30 matches either status alone.
    actor->addStatus(STATUS_POPPED | STATUS_FALLING);
    EXPECT_FALSE(actor->isStatus(STATUS_FALLING));
    EXPECT_TRUE(actor->isStatus(0x30));
    actor->removeStatus(0x30);
    EXPECT_FALSE(actor->isStatus(0x30));
    actor->addStatus(STATUS_FALLING);
    EXPECT_TRUE(actor->isStatus(0x30));
}

TEST_F(ActorTest, SetTypeChangesTheLookOfBubblesOnly) {
    CActor* bubble = actorWith(0);
    EXPECT_EQ(bubble->m_type, 0);  // ActiveInit: type = action
    bubble->setType(3);
    // For a bubble the type picks the action: type 3 selects action 3, whose one step shows frame
    // 2.
    EXPECT_EQ(bubble->m_action, 3);
    EXPECT_EQ(bubble->m_frame, 2);
    CActor* basket = CActor::actorWithFile(KIND_BASKET, 0, nullptr);
    basket->m_action = 0;
    basket->setType(3);
    EXPECT_EQ(basket->m_type, 3);
    EXPECT_EQ(basket->m_action, 0);
}

TEST_F(ActorTest, BubbleStartsWithTheBaseScore) {
    const float params[7] = {12.9f, 0, 0, 0, 0, 0, 0};
    CPlayField field;
    field.setParams(params, 7);
    CActor::setPlayField(&field);
    CActor* bubble = actorWith(0);
    EXPECT_EQ(bubble->m_score, 12);
    EXPECT_NE(bubble->m_collideList, nullptr);
    EXPECT_NE(bubble->m_contactList, nullptr);
    EXPECT_EQ(bubble->m_effect, -1);
}

TEST_F(ActorTest, PositionMovesTheBodyAndBack) {
    b2World world(b2Vec2(0, -10));
    Cb2Body::setb2World(&world);
    CActor* shot = CScene::sharedScene()->AllocActor(-1, 0, false);
    shot->setPosition(eng::Point(64, 96));
    shot->setState(BUBBLE_STATE_SHOT);
    shot->setAnimation(1, 0);
    shot->m_vy = 5;  // after the action's motion record
    // State and velocity must be set before this call, which builds the body from them; the shot
    // state is what makes it dynamic.
    shot->ActiveInit();
    ASSERT_NE(shot->m_body, nullptr);
    EXPECT_EQ(shot->m_body->GetType(), b2_dynamicBody);
    // One physics unit is 32 points: 160 / 32 = 5 and -16 / 32 = -0.5.
    shot->setPosition(eng::Point(160, -16));
    EXPECT_FLOAT_EQ(shot->m_body->GetPosition().x, 5);
    EXPECT_FLOAT_EQ(shot->m_body->GetPosition().y, -0.5f);
    world.Step(1.0f / 60, 8, 1);
    shot->setPositionWithBody();
    EXPECT_FLOAT_EQ(shot->getPositionX(), shot->m_body->GetPosition().x * 32);
    EXPECT_FLOAT_EQ(shot->getPositionY(), shot->m_body->GetPosition().y * 32);
    EXPECT_GT(shot->getPositionY(), -16);  // moving up at 5 units a second
    const b2Vec2 bodyAt = shot->m_body->GetPosition();
    shot->setPositionNoBody(eng::Point(1, 1));
    EXPECT_EQ(shot->getPosition(), eng::Point(1, 1));
    EXPECT_EQ(shot->m_body->GetPosition(), bodyAt);
    // Releasing the actors destroys their bodies, which has to happen while the local world still
    // exists.
    CScene::sharedScene()->ActorListRelease();
    EXPECT_EQ(world.GetBodyCount(), 0);
    Cb2Body::setb2World(nullptr);
}

TEST_F(ActorTest, BezierEndsAtItsEndPoints) {
    // A quadratic curve that starts at control1 and bends towards control2. At 0.5, x = 0.5 * 50 +
    // 0.25 * 100 = 50 and y = 0.5 * 100 = 50. The angle is the tangent in radians, level at the
    // middle.
    BezierConfig c{eng::Point(100, 0), eng::Point(0, 0), eng::Point(50, 100)};
    const BezierVertex start = CActor::bezierVertex(0, c);
    const BezierVertex end = CActor::bezierVertex(1, c);
    const BezierVertex mid = CActor::bezierVertex(0.5f, c);
    EXPECT_FLOAT_EQ(start.x, 0);
    EXPECT_FLOAT_EQ(start.y, 0);
    EXPECT_FLOAT_EQ(end.x, 100);
    EXPECT_FLOAT_EQ(end.y, 0);
    EXPECT_FLOAT_EQ(mid.x, 50);
    EXPECT_FLOAT_EQ(mid.y, 50);
    EXPECT_NEAR(mid.angle, 0, 1e-6);
    EXPECT_NEAR(start.angle, std::atan2(100.f, 50.f), 1e-6);
}

TEST_F(ActorTest, LinksAreMutualAndSingle) {
    CActor* a = actorWith(0);
    CActor* b = actorWith(0);
    CActor* c = actorWith(0);
    a->linkActor(b);
    EXPECT_EQ(b->m_link, a);
    // An actor has one partner, so linking b to c must also clear a's side; otherwise a would
    // point at an actor that no longer points back.
    c->linkActor(b);
    EXPECT_EQ(a->m_link, nullptr);
    EXPECT_EQ(b->m_link, c);
    EXPECT_EQ(c->m_link, b);
    c->releaseActor();
    EXPECT_EQ(b->m_link, nullptr);
}

TEST_F(ActorTest, ReleaseUnlinksNeighbours) {
    CActor* a = actorWith(0);
    CActor* b = actorWith(0);
    a->addContact(b);
    b->addContact(a);
    a->addContact(b);
    EXPECT_EQ(a->m_contactList->count(), 1u);
    CScene::sharedScene()->DeallocActor(a);
    CScene::sharedScene()->update(0);
    EXPECT_EQ(b->m_contactList->count(), 0u);
}

TEST_F(ActorTest, TouchTestUsesTheAnchoredRectangle) {
    CActor* actor = actorWith(0);
    actor->setContentSize(eng::Size(20, 10));
    actor->setAnchorPoint(eng::Point(0.5f, 0.5f));
    actor->setPosition(eng::Point(100, 100));
    // A 20 x 10 box centred on (100, 100) spans x 90 to 110 and y 95 to 105, so both misses lie
    // one point outside.
    EXPECT_TRUE(actor->isTouched(eng::Point(91, 96)));
    EXPECT_FALSE(actor->isTouched(eng::Point(89, 100)));
    EXPECT_FALSE(actor->isTouched(eng::Point(100, 106)));
}

}  // namespace
