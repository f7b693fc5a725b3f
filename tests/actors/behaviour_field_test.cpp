// Per-frame behaviours of resting and falling bubbles, ninjas, fog clouds and
// effect sprites, run by the level container's update.
#include <gtest/gtest.h>

#include <string>

#include "GridFixture.h"
#include "actors/CActor.h"
#include "actors/CScene.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "actors/CPlayField.h"
#include "support/TempDir.h"

namespace {

constexpr float FRAME = 1.0f / 60;

// Runs the container's pass alone, with no world step, so bodies do not move under gravity here.
// Tests that need physics call field->frame instead, and those that need an action to progress
// advance the action manager themselves.
void update() { CScene::sharedScene()->update(FRAME); }

// A released actor leaves the container's list, which is how the tests see it go.
bool live(CActor* a) { return CScene::sharedScene()->actorList()->containsObject(a); }

}  // namespace

class BehaviourField : public GridFixture {
protected:
    // Kind and effect are set by hand to choose the behaviour under test. ActiveInit is not
    // called, so the actor has no body; effect -1 is the value a new bubble has too.
    CActor* plain(int kind, int effect) {
        CActor* a = CScene::sharedScene()->AllocActor(-1, 0, false);
        a->m_kind = kind;
        a->m_effect = effect;
        a->setPosition(eng::Point(100, 100));
        return a;
    }
};

TEST_F(BehaviourField, AShakenBubbleSwingsOutAndBackToWhereItStarted) {
    CActor* b = cell(2, 4, 0);
    const eng::Point start = b->getPosition();
    b->m_vx = 0.06f;  // a tenth of the shot's direction
    b->m_vy = -0.08f;
    b->m_ax = b->m_ay = b->m_savedAx = b->m_savedAy = 5;
    b->setState(BUBBLE_STATE_SHAKE_OUT);
    // Twelve updates carry the bubble 33.6 times its velocity: 2.016 points in x and -2.688 in y.
    // The thirteenth turns it round and puts m_ax back to 5, so the way back covers the same
    // distance.
    for (int i = 0; i < 12; ++i) update();
    EXPECT_NEAR(b->getPositionX() - start.x, 33.6 * 0.06, 1e-3);
    EXPECT_NEAR(b->getPositionY() - start.y, -33.6 * 0.08, 1e-3);
    update();
    EXPECT_EQ(b->m_state, BUBBLE_STATE_SHAKE_BACK);
    EXPECT_FLOAT_EQ(b->m_ax, 5);
    for (int i = 0; i < 12; ++i) update();
    EXPECT_NEAR(b->getPositionX(), start.x, 1e-3) << "back before the snap";
    EXPECT_NEAR(b->getPositionY(), start.y, 1e-3);
    EXPECT_EQ(b->m_state, BUBBLE_STATE_SHAKE_BACK);
    update();
    EXPECT_EQ(b->m_state, BUBBLE_STATE_REST);
    EXPECT_EQ(b->m_ax, 0);
    EXPECT_EQ(b->m_ay, 0);
    EXPECT_NEAR(b->getPositionX(), start.x, 1e-3);
    EXPECT_NEAR(b->getPositionY(), start.y, 1e-3);
    const b2Vec2 body = b->m_body->GetPosition();
    EXPECT_NEAR(body.x * 32, start.x, 1e-3) << "the body shook along";
}

// Twelve steps of 2 points make 24, a little less than the row pitch of about 24.94. The
// thirteenth update covers the rest by snapping to the row: from row 2 at y = 385.7, up reaches
// 409.7 and then row 1 at 410.7. Only y is compared, because odd rows are shifted sideways by a
// radius.
TEST_F(BehaviourField, RowMovesTakeTwelveTwoPixelStepsAndASnap) {
    for (int state : {BUBBLE_STATE_ROW_UP, BUBBLE_STATE_ROW_DOWN}) {
        SCOPED_TRACE(state);
        CActor* b = cell(2, 4, 1);
        const float y0 = b->getPositionY();
        b->setState(state);
        for (int i = 0; i < 12; ++i) update();
        const float sign = state == BUBBLE_STATE_ROW_UP ? 1.0f : -1.0f;
        EXPECT_NEAR(b->getPositionY(), y0 + sign * 24, 1e-3);
        update();
        EXPECT_EQ(b->m_state, BUBBLE_STATE_REST);
        EXPECT_NEAR(b->getPositionY(), place(state == BUBBLE_STATE_ROW_UP ? 1 : 3, 4).y, 0.05);
        EXPECT_EQ(b->m_vy, 0);
        // The bubble now rests in a neighbouring row. Left in the list, it would be linked to the
        // one the next pass puts at (2, 4).
        b->removeContact();
        field->m_bubbleList->removeObject(b);
    }
}

TEST_F(BehaviourField, ADroppedBubbleFallsWithItsBody) {
    CActor* b = cell(3, 4, 2);
    const float y0 = b->getPositionY();
    ASSERT_EQ(b->dropBubble(), 1);
    // A full frame is needed, since the world step moves the falling body and the sprite then
    // follows it at 32 points a unit.
    for (int i = 0; i < 30; ++i) field->frame(FRAME);
    EXPECT_LT(b->getPositionY(), y0 - 20);
    EXPECT_NEAR(b->getPositionY(), b->m_body->GetPosition().y * 32, 1e-3);
    EXPECT_EQ(b->m_state, BUBBLE_STATE_FALLING);
}

TEST_F(BehaviourField, AFrozenBodyTurnsStaticOnce) {
    CActor* s = shot(eng::Point(160, 200), 0);
    s->addStatus(STATUS_FREEZE);
    update();
    EXPECT_EQ(s->m_body->GetType(), b2_staticBody);
    EXPECT_FALSE(s->isStatus(STATUS_FREEZE));
    // With no body to change, the flag must still be cleared, and the missing body must not be
    // touched.
    CActor* bodiless = plain(KIND_PLAIN, -1);
    bodiless->addStatus(STATUS_FREEZE);
    update();
    EXPECT_FALSE(bodiless->isStatus(STATUS_FREEZE));
}

TEST_F(BehaviourField, EffectSpritesGoOnceTheirActionEnds) {
    struct Case {
        int kind, effect;
    };
    for (Case c : {Case{KIND_ONE_SHOT, -1}, Case{KIND_PLAIN, 3}, Case{KIND_PLAIN, 5}, Case{KIND_PLAIN, 6},
                   Case{KIND_PLAIN, 8}, Case{KIND_COIN, -1}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " effect " << c.effect);
        CActor* a = plain(c.kind, c.effect);
        // The running action is what keeps the sprite. Two updates take far less than the half
        // second, and nothing here depends on the delay running out: stopAction ends it, and the
        // very next update must release the actor.
        eng::Action* wait = a->runAction(eng::DelayTime::create(0.5f));
        update();
        update();
        ASSERT_TRUE(live(a)) << "kept while its action runs";
        a->stopAction(wait);
        const int before = CScene::sharedScene()->liveCount();
        update();
        EXPECT_FALSE(live(a));
        EXPECT_EQ(CScene::sharedScene()->liveCount(), before - 1);
    }
    // Effect 4 has no such rule: it stays although no action runs on it.
    CActor* stays = plain(KIND_PLAIN, 4);
    update();
    EXPECT_TRUE(live(stays));
}

TEST_F(BehaviourField, AScoreNumberGoesWhenItsLabelStops) {
    CActor* a = plain(KIND_PLAIN, 0);
    eng::Node* label = eng::Node::create();
    a->addChild(label);
    // The action runs on the child, not on the actor, so the actor's life here hangs on its label.
    eng::Action* rise = label->runAction(eng::DelayTime::create(1));
    update();
    ASSERT_TRUE(live(a));
    label->stopAction(rise);
    update();
    EXPECT_FALSE(live(a));
}

TEST_F(BehaviourField, AFogCloudLastsFiveShotsThenFades) {
    CActor* fog = plain(KIND_FOG, -1);
    // The flag stays true, so each update counts as one more finished shot: four leave the cloud
    // alone and the fifth starts the fade. It is cleared afterwards so that the fade runs without
    // further shots.
    field->m_shotFinished = true;
    for (int i = 0; i < 4; ++i) update();
    EXPECT_EQ(fog->numberOfRunningActions(), 0u);
    update();
    EXPECT_EQ(fog->numberOfRunningActions(), 1u) << "the fade starts with the fifth shot";
    field->m_shotFinished = false;
    update();
    ASSERT_TRUE(live(fog)) << "kept while fading";
    eng::ActionManager::shared().update(2.1f);
    update();
    EXPECT_FALSE(live(fog));
}

TEST_F(BehaviourField, StateTimeWrapsAfter9999) {
    CActor* a = plain(KIND_PLAIN, -1);
    a->m_stateTime = 9998;
    update();
    EXPECT_EQ(a->m_stateTime, 9999);
    update();
    EXPECT_EQ(a->m_stateTime, 0);
}

class BehaviourNinja : public BehaviourField {
protected:
    void SetUp() override {
        BehaviourField::SetUp();
        oldWritable = eng::FileUtils::shared().getWritablePath();
        // The path is switched before the reload, so the shared settings drop what they held in
        // memory and read from the empty folder. Otherwise flags left by earlier runs would decide
        // whether a ninja counts as new.
        eng::FileUtils::shared().setWritablePath(dir.path());
        eng::UserDefault::shared().reload();
    }
    void TearDown() override {
        // The old path comes back while the temporary folder still exists; dir is destroyed after
        // TearDown.
        eng::FileUtils::shared().setWritablePath(oldWritable);
        eng::UserDefault::shared().reload();
        BehaviourField::TearDown();
    }
    TempDir dir{"gd-behaviour"};
    std::string oldWritable;
};

TEST_F(BehaviourNinja, AppearingNinjaBecomesActiveAndItsFirstAppearanceIsRemembered) {
    CActor* normal = plain(KIND_NINJA, -1);
    normal->m_grade = 1;
    normal->setState(2);
    update();
    EXPECT_EQ(normal->m_state, 1);
    EXPECT_EQ(field->m_helpId, 101);
    EXPECT_TRUE(eng::UserDefault::shared().getBoolForKey("NORMAL_NINJA_APPEAR", false));

    // A help step on show keeps the special ninja's first appearance for later.
    CActor* special = plain(KIND_NINJA, -1);
    special->m_grade = 2;
    special->setState(2);
    // m_helpId is still 101 from the normal ninja. The special one becomes active all the same,
    // but its flag is not saved.
    update();
    EXPECT_EQ(special->m_state, 1);
    EXPECT_FALSE(eng::UserDefault::shared().getBoolForKey("SPECIAL_NINJA_APPEAR", false));

    field->m_helpId = -1;
    CActor* again = plain(KIND_NINJA, -1);
    again->m_grade = 1;
    again->setState(2);
    update();
    EXPECT_EQ(field->m_helpId, -1) << "the normal ninja's step shows once";
}

TEST_F(BehaviourNinja, ALeavingNinjaGoesOnceItStops) {
    CActor* n = plain(KIND_NINJA, -1);
    n->m_grade = 1;
    n->setState(3);
    eng::Action* leave = n->runAction(eng::DelayTime::create(1));
    update();
    ASSERT_TRUE(live(n));
    n->stopAction(leave);
    update();
    EXPECT_FALSE(live(n));
}

TEST_F(BehaviourField, ABezierFlightTakesFourSecondsFadesAtTheEndAndGoes) {
    CActor* f = plain(KIND_PLAIN, 7);
    // The path starts at control1 and takes 4 seconds, or 240 frames. Frame 120 is the middle: x =
    // 0.5 * 100 + 0.25 * 200 = 100 and y = 0.5 * 200 = 100, with a level tangent.
    f->m_bezier.control1 = eng::Point(0, 0);
    f->m_bezier.control2 = eng::Point(100, 200);
    f->m_bezier.end = eng::Point(200, 0);
    // This action never ends by itself, so the running count is 1 in flight and 2 once the fade
    // joins it.
    f->runAction(eng::RepeatForever::create(eng::DelayTime::create(1)));  // its twinkle
    int frames = 0;
    bool faded = false;
    while (live(f) && frames < 400) {
        update();
        eng::ActionManager::shared().update(FRAME);
        ++frames;
        if (frames == 120) {
            const BezierVertex mid = CActor::bezierVertex(0.5f, f->m_bezier);
            EXPECT_NEAR(f->getPositionX(), mid.x, 1e-2);
            EXPECT_NEAR(f->getPositionY(), mid.y, 1e-2);
            EXPECT_NEAR(f->getRotation(), 0, 1e-3) << "level at the top of the arc";
            EXPECT_EQ(f->getOpacity(), 255);
        }
        // live comes first because the update may just have released the actor, whose actions must
        // then not be counted.
        if (live(f) && f->numberOfRunningActions() == 2) faded = true;
    }
    EXPECT_TRUE(faded) << "a fade ran near the end";
    EXPECT_FALSE(live(f));
    EXPECT_GT(frames, 240) << "gone only after the fade, past the end of the path";
    EXPECT_LT(frames, 300);
}
