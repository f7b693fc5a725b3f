/*
 * Runs a real Box2D world and checks which touches stop a shot, let it through, bounce it or catch
 * it. SetUp() builds the world and its edges, the helpers bubble(), shot() and falling() place
 * actors, and step() advances the physics and copies the bodies' places back to the sprites. The
 * outcome is read from the actors' collide and contact lists, their status flags and their scores.
 * A sprite follows its body only if the actor is in `moving` or `dropping`, so a test that makes a
 * resting bubble move has to add it itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actors/CActor.h"
#include "actors/CBodyContactListener.h"
#include "actors/Cb2Body.h"
#include "actors/CScene.h"
#include "data/Cb2ShapeCache.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "actors/CPlayField.h"

namespace {

// At 32 points to a unit this is 576 points a second, or 9.6 points a step. A shot from y = 200
// reaches a bubble at 300 in about 8 steps, far inside the step limits used below.
constexpr float SHOT_SPEED = 18;  // physics units per second

// A small level world: the play rectangle of a 320 x 480 screen (walls at
// x = 2 and 318, ceiling at 450, floor at 0) and bubbles placed by hand. Each
// step syncs the sprites to their bodies and keeps the shot's velocity, as
// the actors' own update does in the game.
class ContactTest : public ::testing::Test {
protected:
    // The shared scene and shape cache are purged first, so nothing left by an earlier test is
    // found. The world is made before the edge actors, and the field is set on CActor before
    // either.
    void SetUp() override {
        CScene::purgeScene();
        Cb2ShapeCache::purgeShapeCache();
        CActor::setPlayField(screen);
        screen->reset(eng::Size(320, 480));
        const float params[7] = {10, 0, 0, 0, 0, 0, 0};
        screen->setParams(params, 7);
        screen->initWorld(320, 480);
        screen->createEdgeActors();
    }
    // Actors are released while the world that holds their bodies still exists; the world goes
    // next and the field pointer after it. The pool is drained last, so autoreleased objects do
    // not reach the next test.
    void TearDown() override {
        CScene::sharedScene()->ActorListRelease();
        screen->forgetActors();
        screen->releaseWorld();
        CActor::setPlayField(nullptr);
        CScene::purgeScene();
        Cb2ShapeCache::purgeShapeCache();
        eng::AutoreleasePool::shared().drain();
    }

    // Place, kind, look and state are set before ActiveInit(), after which the bubble has the body
    // that falling() and several tests change.
    CActor* bubble(float x, float y, int type) {
        CActor* b = CScene::sharedScene()->AllocActor(-1, 0, false);
        b->setPosition(eng::Point(x, y));
        b->m_kind = KIND_BUBBLE;
        b->m_action = type;
        b->setState(BUBBLE_STATE_REST);
        b->ActiveInit();
        return b;
    }
    // Unlike bubble(), this sets a velocity in m_vx and m_vy and the STATUS_FLYING flag. step()
    // needs both: it drives the body from those fields for as long as the flag is set.
    CActor* shot(float x, float y, float vx, float vy, int type = 0) {
        CActor* s = CScene::sharedScene()->AllocActor(-1, 0, false);
        s->setPosition(eng::Point(x, y));
        s->m_kind = KIND_BUBBLE;
        s->m_action = type;
        s->setState(BUBBLE_STATE_SHOT);
        s->m_vx = vx;
        s->m_vy = vy;
        s->addStatus(STATUS_FLYING);
        s->ActiveInit();
        moving.push_back(s);
        return s;
    }
    // Starts as a resting bubble and is then made dynamic, so gravity can pull it. It goes into
    // `dropping`, not `moving`, so step() leaves its velocity to the solver.
    CActor* falling(float x, float y) {
        CActor* f = bubble(x, y, 1);
        f->setState(BUBBLE_STATE_FALLING);
        f->addStatus(STATUS_FALLING);
        f->m_body->SetType(b2_dynamicBody);
        f->m_body->SetAwake(true);
        dropping.push_back(f);
        return f;
    }
    void step() {
        screen->m_world->Step(1.0f / 60, 8, 1);
        for (CActor* s : moving) {
            s->setPositionWithBody();
            // Writing the velocity back after each step keeps gravity and the solver from bending
            // the shot's course. It also means a bounce lasts only if m_vx itself changes sign; a
            // change to the body alone would be overwritten here.
            if (s->isStatus(STATUS_FLYING)) s->m_body->SetLinearVelocity(b2Vec2(s->m_vx, s->m_vy));
        }
        for (CActor* f : dropping) f->setPositionWithBody();
    }
    // The condition is tested before each step, so the result is the number of steps taken, 0 if
    // it held at once. Reaching the limit is not reported as a failure, which is why the tests
    // check their condition again afterwards. The default of 600 steps is ten seconds of play.
    template <typename Done>
    int stepUntil(Done done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            step();
        }
        return limit;
    }
    // Looks one way only, at what `a` recorded; a missing list counts as no touch.
    static bool touched(CActor* a, CActor* b) { return a->m_collideList && a->m_collideList->containsObject(b); }
    bool loadShapes() {
        eng::FileUtils& files = eng::FileUtils::shared();
        const std::vector<std::string> old = files.searchPaths();
        // The search paths are shared by the whole process, so the old ones are put back whether
        // or not the shapes loaded.
        files.setSearchPaths({"hd"});
        const bool ok = Cb2ShapeCache::sharedShapeCache()->addShapesWithFile("shapes.plist");
        files.setSearchPaths(old);
        return ok;
    }

    CPlayField playField;
    CPlayField* screen = &playField;  // the field under test
    std::vector<CActor*> moving, dropping;
};

TEST_F(ContactTest, ShotStraightUpHitsTheBubbleAbove) {
    CActor* target = bubble(160, 300, 2);
    CActor* s = shot(160, 200, 0, SHOT_SPEED);
    stepUntil([&] { return touched(s, target); }, 120);
    EXPECT_TRUE(touched(s, target));
    EXPECT_LT(s->getPositionY(), 300);  // it did not pass through
}

TEST_F(ContactTest, SteepGrazeSlidesPastALooseBubble) {
    CActor* target = bubble(160, 300, 2);
    // The shot passes 27 points to the side. With a diameter of 28.8 they first touch when it is
    // about 10 points lower, so the line between the centres is at most about 20 degrees steep
    // while the shot moves at 90: a graze.
    CActor* s = shot(133, 200, 0, SHOT_SPEED);
    stepUntil([&] { return s->getPositionY() > 360; }, 200);
    EXPECT_FALSE(touched(s, target));
    EXPECT_GT(s->getPositionY(), 360);
    EXPECT_NEAR(s->getPositionX(), 133, 0.01);  // not deflected
}

TEST_F(ContactTest, TheSameGrazeHitsABubbleHangingFromTheCeiling) {
    CActor* target = bubble(160, 300, 2);
    // This flag is the one difference from the test before; the same touch now stops the shot.
    target->addStatus(STATUS_TOP_ROW);
    CActor* s = shot(133, 200, 0, SHOT_SPEED);
    stepUntil([&] { return touched(s, target); }, 120);
    EXPECT_TRUE(touched(s, target));
}

TEST_F(ContactTest, PulseShotRecordsBubblesButNeverBounces) {
    CActor* first = bubble(160, 300, 2);
    CActor* second = bubble(160, 360, 3);
    CActor* s = shot(160, 200, 0, SHOT_SPEED, BUBBLE_PULSE);
    // shot() writes the type to m_action only, so m_type is set here as well.
    s->m_type = BUBBLE_PULSE;
    stepUntil([&] { return s->getPositionY() > 400; }, 300);
    EXPECT_TRUE(touched(s, first));
    EXPECT_TRUE(touched(s, second));
    EXPECT_GT(s->getPositionY(), 400);
    EXPECT_NEAR(s->getPositionX(), 160, 0.01);
}

TEST_F(ContactTest, CoinAndFogBubblesLetTheShotThrough) {
    for (int type : {BUBBLE_COIN, BUBBLE_FOG}) {
        // The coin is at x = 160 and the fog bubble at 260, far enough apart that the second shot
        // does not meet the first pair.
        CActor* soft = bubble(160 + (type == BUBBLE_FOG ? 100 : 0), 300, type);
        CActor* s = shot(soft->getPositionX(), 200, 0, SHOT_SPEED);
        stepUntil([&] { return s->getPositionY() > 360; }, 200);
        EXPECT_TRUE(touched(s, soft)) << type;
        EXPECT_GT(s->getPositionY(), 360) << type;
        // The shot stays in `moving`, but without the flag step() no longer renews its speed
        // during the next round.
        s->removeStatus(STATUS_FLYING);
    }
}

TEST_F(ContactTest, FallingBubblePassesTheClusterAndTheCeilingAndPopsOnTheFloor) {
    // It hangs straight below the falling bubble, at the same x, so the fall has to go through it.
    CActor* hanging = bubble(160, 420, 2);
    CActor* f = falling(160, 470);  // above the ceiling line
    stepUntil([&] { return f->isStatus(STATUS_POPPED); }, 400);
    EXPECT_TRUE(f->isStatus(STATUS_POPPED));
    EXPECT_LT(f->getPositionY(), 40);
    EXPECT_FALSE(f->isStatus(STATUS_FREEZE));
    // Passing through must leave no link on either side, or the falling bubble would count as a
    // neighbour of the cluster.
    EXPECT_EQ(hanging->m_contactList->count(), 0u);
    EXPECT_EQ(f->m_contactList->count(), 0u);
}

TEST_F(ContactTest, BubbleMovingDownIntoTheCeilingFreezes) {
    CActor* b = bubble(160, 470, 1);
    // The state makes the difference from the falling bubble above, which passes the same ceiling.
    // The bottom of this one starts at 470 - 14.4 = 455.6, just over the line at 450, so gravity
    // soon brings it down onto the ceiling.
    b->setState(BUBBLE_STATE_ROW_DOWN);
    b->m_body->SetType(b2_dynamicBody);
    b->m_body->SetAwake(true);
    dropping.push_back(b);
    stepUntil([&] { return b->isStatus(STATUS_FREEZE); }, 120);
    EXPECT_TRUE(b->isStatus(STATUS_FREEZE));
}

TEST_F(ContactTest, ShotReachingTheCeilingJoinsTheTopRow) {
    CActor* s = shot(160, 400, 0, SHOT_SPEED);
    stepUntil([&] { return s->isStatus(STATUS_TOP_ROW); }, 120);
    EXPECT_TRUE(s->isStatus(STATUS_TOP_ROW));
    EXPECT_TRUE(s->isStatus(STATUS_FREEZE));
    EXPECT_TRUE(s->isState(BUBBLE_STATE_REST));
    EXPECT_TRUE(touched(s, screen->m_ceilingActor));
    EXPECT_FALSE(s->isStatus(STATUS_POPPED));

    // Fired 100 points to the left of the first shot, so it meets the ceiling and not the bubble
    // now resting there. It joins the top row too, but is popped as well.
    CActor* pulse = shot(60, 400, 0, SHOT_SPEED, BUBBLE_PULSE);
    pulse->m_type = BUBBLE_PULSE;
    stepUntil([&] { return pulse->isStatus(STATUS_TOP_ROW); }, 120);
    EXPECT_TRUE(pulse->isStatus(STATUS_POPPED));
}

TEST_F(ContactTest, WallContactsNegateTheHorizontalVelocity) {
    // The wall is at 2 and the radius 14.4, so they touch at x = 16.4. At 10 units a second (5.3
    // points a step) the shot gets there from 40 in about five steps.
    CActor* left = shot(40, 200, -10, 5);
    stepUntil([&] { return left->m_vx > 0; }, 120);
    EXPECT_GT(left->m_vx, 0);
    // Only the sign may change: a bounce that lost speed would slow the shot at each wall.
    EXPECT_FLOAT_EQ(std::fabs(left->m_vx), 10);
    EXPECT_TRUE(touched(left, screen->m_leftWallActor));
    left->removeStatus(STATUS_FLYING);

    CActor* right = shot(280, 100, 10, 5);
    stepUntil([&] { return right->m_vx < 0; }, 120);
    EXPECT_LT(right->m_vx, 0);
    EXPECT_TRUE(touched(right, screen->m_rightWallActor));
    // Flying on, it stays inside the walls.
    for (int i = 0; i < 30; ++i) step();
    // 14 is a little less than the radius of 14.4, which leaves room for a slight overlap with the
    // wall. The 30 steps carry the shot about 160 points, so it does not reach the other side.
    EXPECT_GT(right->getPositionX(), 2 + 14);
    EXPECT_LT(right->getPositionX(), 318 - 14);
}

TEST_F(ContactTest, RestingNeighboursLinkEachOtherOnce) {
    CActor* a = bubble(160, 200, 1);
    // Centres 20 points apart overlap, as a diameter is 28.8, so the two touch from the first
    // step.
    CActor* b = bubble(180, 200, 1);
    for (CActor* x : {a, b}) {
        // Box2D makes no contact between two bodies unless at least one is dynamic. Gravity is
        // switched off so that they do not drop away meanwhile.
        x->m_body->SetType(b2_dynamicBody);
        x->m_body->SetGravityScale(0);
        x->m_body->SetAwake(true);
    }
    // Several steps, because the contact may last or begin again; the count must still be 1 on
    // both sides.
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(a->m_contactList->count(), 1u);
    EXPECT_EQ(b->m_contactList->count(), 1u);
    EXPECT_TRUE(a->m_contactList->containsObject(b));
}

TEST_F(ContactTest, BasketRimBouncesAndItsInsideCatches) {
    ASSERT_TRUE(loadShapes());
    CActor* basket = CActor::actorWithFile(KIND_BASKET, 5, nullptr);
    // Grade and score are values a plain bubble does not have, so they can be recognised on the
    // bubble once it is caught.
    basket->m_type = 2;
    basket->m_grade = 3;
    basket->m_score = 50;
    basket->setPosition(eng::Point(160, 57));
    basket->createBody();
    ASSERT_NE(basket->m_body, nullptr);

    // Onto the outer side of the left rim knob: it bounces away, and what
    // ends on the floor is not caught.
    CActor* rim = falling(160 - 26.5f - 9, 200);
    float lowestVy = 0, highestVyAfter = -1e9;
    bool bounced = false;
    stepUntil([&] {
        const float vy = rim->m_body->GetLinearVelocity().y;
        if (vy < lowestVy) lowestVy = vy;
        // Gravity only makes vy smaller, so a rise of more than 2 above the lowest value needs a
        // push from the rim: after falling at -8, anything above -6 counts. The -1 keeps the slow
        // start of the fall from counting.
        if (lowestVy < -1 && vy > lowestVy + 2) bounced = true;
        highestVyAfter = std::max(highestVyAfter, vy);
        return rim->isStatus(STATUS_POPPED);
    });
    EXPECT_TRUE(bounced);
    EXPECT_TRUE(rim->isStatus(STATUS_POPPED));  // by the floor
    EXPECT_FALSE(rim->isStatus(STATUS_IN_BASKET));
    // Just its own 10 points, with none of the basket's 50.
    EXPECT_EQ(rim->m_score, 10);

    CActor* inside = falling(160, 200);
    // Counted after the bubble is made, so the one extra actor expected below is the effect that
    // the catch creates.
    const size_t actorsBefore = CScene::sharedScene()->actorList()->count();
    stepUntil([&] { return inside->isStatus(STATUS_POPPED); });
    EXPECT_TRUE(inside->isStatus(STATUS_IN_BASKET));
    EXPECT_GT(inside->getPositionY(), 57 - 22);  // caught above the basket's bottom
    EXPECT_EQ(inside->m_score, 10 + 50);
    EXPECT_EQ(inside->m_grade, 3);
    ASSERT_EQ(CScene::sharedScene()->actorList()->count(), actorsBefore + 1);
    CActor* effect = nullptr;
    for (eng::Ref* r : *CScene::sharedScene()->actorList())
        if (static_cast<CActor*>(r)->m_effect == 0) effect = static_cast<CActor*>(r);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getPosition(), basket->getPosition());
    EXPECT_EQ(effect->getZOrder(), 2);
    EXPECT_EQ(effect->m_kind, KIND_PLAIN);
}

TEST_F(ContactTest, NinjaHitAddsItsValueAndBounces) {
    ASSERT_TRUE(loadShapes());
    // The combo enters the value of a hit as combo + 1, so 1 doubles it.
    screen->m_combo = 1;
    CActor* ninja = CActor::actorWithFile(KIND_NINJA, 0, nullptr);
    ninja->m_grade = 2;
    ninja->setPosition(eng::Point(160, 300));
    ninja->createBody();
    ASSERT_NE(ninja->m_body, nullptr);
    CActor* s = shot(160, 200, 0, SHOT_SPEED);
    stepUntil([&] { return touched(s, ninja); }, 120);
    EXPECT_TRUE(touched(s, ninja));
    // Each touching step adds 2 x 10 x (1 + 1).
    EXPECT_GE(s->m_score, 10 + 40);
    // How many steps the two touch is up to the solver, so the test asks for whole hits: two
    // touching steps give 10 + 80 = 90, and 80 is a multiple of 40.
    EXPECT_EQ((s->m_score - 10) % 40, 0);
    EXPECT_LT(s->getPositionY(), 300);
}

TEST_F(ContactTest, MovedCeilingStopsTheShotAtItsNewLine) {
    // origin.y is the height of the ceiling line. updateLimitEdge() carries the change into the
    // physics world, where the shot should now stop near 300 - 14.4 = 285.6.
    screen->m_playRect.origin.y = 300;
    screen->updateLimitEdge();
    CActor* s = shot(160, 200, 0, SHOT_SPEED);
    stepUntil([&] { return s->isStatus(STATUS_TOP_ROW); }, 120);
    EXPECT_TRUE(s->isStatus(STATUS_TOP_ROW));
    EXPECT_LT(s->getPositionY(), 300);
}

TEST_F(ContactTest, ActorsForgetTheirBodiesWhenTheWorldGoes) {
    CActor* b = bubble(100, 100, 1);
    ASSERT_NE(b->m_body, nullptr);
    // The actor outlives the world here, so its pointer has to be cleared, or releasing it later
    // would use a body that is gone.
    screen->releaseWorld();
    EXPECT_EQ(b->m_body, nullptr);
    screen->initWorld(320, 480);
    b->releaseActor();                              // nothing left to destroy in the new world
    EXPECT_EQ(screen->m_world->GetBodyCount(), 1);  // the edge body
}

TEST_F(ContactTest, CollisionRuleTable) {
    // The angles behind two rows: from (133, 290) to (160, 300) the line rises 10 over 27, so a is
    // about 20 while the shot moves at 90, a graze. From (170, 290) to (150, 300) a is about 27
    // and b about 3, far less than the 120 needed when moving away.
    struct Case {
        eng::Point shot, other;
        b2Vec2 v;
        bool topRow;
        bool hits;
    } cases[] = {
        {{160, 200}, {160, 228}, {0, 18}, false, true},   // straight up into it
        {{133, 290}, {160, 300}, {0, 18}, false, false},  // steep graze of a loose bubble
        {{133, 290}, {160, 300}, {0, 18}, true, true},    // the same at the top row
        {{160, 310}, {150, 300}, {0, 18}, true, false},   // above and not level (a = 45)
        {{170, 302}, {150, 300}, {-18, 5}, true, true},   // above but level (a < 15), moving towards it
        {{170, 302}, {150, 300}, {-5, 18}, true, false},  // level, but moving towards it too steeply
        {{170, 290}, {150, 300}, {18, 1}, true, false},   // moving away sideways
        {{140, 299}, {160, 300}, {-9, 18}, true, false},  // level, moving away
    };
    for (const Case& c : cases) {
        // The rule is given places, the top row flag and a velocity, so these actors need no
        // bodies and no step is run.
        CActor* s = CScene::sharedScene()->AllocActor(-1, 0, false);
        CActor* o = CScene::sharedScene()->AllocActor(-1, 0, false);
        s->setPosition(c.shot);
        o->setPosition(c.other);
        if (c.topRow) o->addStatus(STATUS_TOP_ROW);
        EXPECT_EQ(CBodyContactListener::isBubbleCollide(s, o, c.v), c.hits)
            << c.shot.x << "," << c.shot.y << " vs " << c.other.x << "," << c.other.y;
    }
    CBodyContactListener listener;
    // Passes if the call returns, so PreSolve must not read a missing contact.
    listener.PreSolve(nullptr, nullptr);
}

}  // namespace
