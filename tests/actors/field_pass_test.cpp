// The play field on its own, without the level-play screen: what its frame
// does (world step, actor updates, field pass), how the pass takes popped
// bubbles off with their drops, holds resting bubbles up and moves the
// cluster down, and that falling bodies are left to the physics.
#include <gtest/gtest.h>

#include <vector>

#include "GridFixture.h"
#include "actors/CActor.h"
#include "actors/CPlayField.h"
#include "actors/CScene.h"

namespace {

constexpr float FRAME = CPlayField::FRAME_SECONDS;

// What the screen would hear of the pass.
struct Recorder : CPlayFieldListener {
    std::vector<CActor*> removed;
    std::vector<bool> topRows;
    int passes = 0;
    FieldPassCounts last;
    void bubbleRemoved(CActor* b, bool topRow) override {
        removed.push_back(b);
        topRows.push_back(topRow);
    }
    void passFinished(const FieldPassCounts& counts) override {
        ++passes;
        last = counts;
    }
};

}  // namespace

class FieldPass : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        field->m_listener = &recorder;
    }
    Recorder recorder;
};

TEST_F(FieldPass, PoppedBubblesLeaveWithTheirDropsAndTheListenerHearsOfEach) {
    CActor* top = cell(0, 3, 1);
    CActor* below = cell(1, 3, 2);  // hangs from `top` alone
    CActor* other = cell(0, 6, 4);
    top->addStatus(STATUS_POPPED);
    const FieldPassCounts counts = field->frame(FRAME);
    ASSERT_EQ(recorder.removed, std::vector<CActor*>{top});
    EXPECT_TRUE(recorder.topRows[0]);
    EXPECT_EQ(counts.removed, 1);
    EXPECT_TRUE(counts.recheckColours);
    EXPECT_FALSE(field->m_bubbleList->containsObject(top));
    EXPECT_FALSE(field->inTopRow(top));
    EXPECT_TRUE(below->isStatus(STATUS_FALLING)) << "what hung from it falls";
    EXPECT_FALSE(other->isStatus(STATUS_FALLING));
    EXPECT_EQ(recorder.passes, 1);
    // Counted in list order: the bubble that fell before its turn is not.
    EXPECT_EQ(field->bubbleTypeNum[4], 1);
    EXPECT_EQ(field->bubbleTypeNum[2], 0);
    EXPECT_FLOAT_EQ(field->bottomLineY, other->getPositionY());
}

TEST_F(FieldPass, RestingBubblesAreHeldUpBySlightlyLessThanTheirWeight) {
    CActor* b = cell(2, 4, 1);
    b->m_body->SetType(b2_dynamicBody);  // a body the solver moves
    const float y0 = b->m_body->GetPosition().y;
    for (int i = 0; i < 60; ++i) field->frame(FRAME);
    const float sank = y0 - b->m_body->GetPosition().y;
    EXPECT_GT(sank, 0) << "the force is the weight rounded down";
    EXPECT_LT(sank, 1.0f) << "but nearly all of it: free, it would fall 5 m in that second";
}

TEST_F(FieldPass, TheClusterMovesDownARowOnceNothingHangsLow) {
    field->m_playRect.origin.y += static_cast<float>(BubbleGeometry::ROW_PITCH);  // moved up once
    field->m_rowShift = 1;
    CActor* b = cell(0, 2, 1);
    const FieldPassCounts counts = field->frame(FRAME);
    EXPECT_TRUE(counts.movedDown);
    EXPECT_EQ(field->m_rowShift, 0);
    EXPECT_EQ(b->m_state, BUBBLE_STATE_ROW_DOWN);
    EXPECT_FALSE(field->frame(FRAME).movedDown) << "the ceiling is back at the top line";
}

TEST_F(FieldPass, AfterTheCollapseEveryBubbleDrops) {
    CActor* a = cell(0, 2, 1);
    CActor* b = cell(1, 2, 3);
    field->m_collapse = true;
    field->frame(FRAME);
    for (CActor* x : {a, b}) {
        EXPECT_TRUE(x->isStatus(STATUS_FALLING));
        EXPECT_EQ(contacts(x), 0);
    }
}

// A falling bubble's place comes from its body; writing it back would move
// the body in the broad phase again, and its fixture's box would shrink to
// where the body now is instead of covering the whole step it moved.
TEST_F(FieldPass, FallingBodiesAreLeftWhereThePhysicsPutThem) {
    CActor* b = cell(3, 4, 2);
    ASSERT_EQ(b->dropBubble(), 1);
    for (int i = 0; i < 20; ++i) field->frame(FRAME);
    const b2AABB box = b->m_body->GetFixtureList()->GetAABB(0);
    const float height = box.upperBound.y - box.lowerBound.y;
    EXPECT_GT(height, 2 * 0.45f + 0.01f) << "the box still spans the body's last step";
    EXPECT_NEAR(b->getPositionY(), b->m_body->GetPosition().y * 32, 1e-3) << "the sprite follows its body";
    EXPECT_LT(b->getPositionY(), place(3, 4).y - 10);
}

// A falling bubble that comes to rest on something (a basket's rim, say)
// would keep the level waiting; after a second at rest it pops as it would
// on the floor, and one still moving does not.
TEST_F(FieldPass, AFallingBubbleStuckAtRestPopsAfterASecond) {
    b2BodyDef def;
    def.position.Set(5, 3);
    b2Body* shelf = field->m_world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(1, 0.1f);
    shelf->CreateFixture(&box, 1);
    CActor* resting = bubbleAt(eng::Point(160, 3 * 32 + 0.1f * 32 + 14.4f + 1), 1);
    CActor* dropping = bubbleAt(eng::Point(60, 400), 2);
    for (CActor* b : {resting, dropping}) ASSERT_EQ(b->dropBubble(), 1);
    resting->m_body->SetLinearVelocity(b2Vec2(0, 0));
    int frames = 0;
    while (frames < 200 && field->m_bubbleList->containsObject(resting)) {
        field->frame(FRAME);
        ++frames;
    }
    EXPECT_FALSE(field->m_bubbleList->containsObject(resting));
    EXPECT_GE(frames, CPlayField::STUCK_FRAMES);
    EXPECT_LT(frames, CPlayField::STUCK_FRAMES + 40);
    ASSERT_EQ(recorder.removed, std::vector<CActor*>{resting});
    EXPECT_TRUE(field->m_bubbleList->containsObject(dropping)) << "the one still falling stays";
    for (int i = 0; i < 120; ++i) field->frame(FRAME);
    EXPECT_FALSE(field->m_bubbleList->containsObject(dropping)) << "until it reaches the floor";
}
