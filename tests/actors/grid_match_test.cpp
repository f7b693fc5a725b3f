// Match removal and dropping on small fields: groups of three or more,
// rainbow, ice, bomb, pulse and coin bubbles, and what falls once its
// support is gone.
#include <gtest/gtest.h>

#include <vector>

#include "actors/GridFixture.h"

namespace {

using GridMatch = GridFixture;

// The neighbours differ only in b: with type 4 there, the shot and a make a group of two and stay,
// and with type 2 the group reaches three and pops.
TEST_F(GridMatch, AShotPopsAGroupOfThreeButNotOfTwo) {
    for (int partners : {1, 2}) {
        SetUp();
        CActor* a = cell(0, 0, 2);
        CActor* b = cell(0, 1, partners == 2 ? 2 : 4);
        CActor* s = cell(1, 0, 2);  // touches both
        s->checkRemoveWithType(1, 2);
        const bool popped = partners == 2;
        EXPECT_EQ(s->isStatus(STATUS_POPPED), popped) << partners;
        EXPECT_EQ(a->isStatus(STATUS_POPPED), popped) << partners;
        EXPECT_EQ(b->isStatus(STATUS_POPPED), popped) << partners;
        // Three bubbles pop but the count is 2: the bubble the search starts from is left out.
        EXPECT_EQ(field->removeCount, popped ? 2 : 0) << partners;
        TearDown();
    }
    // gtest calls TearDown once more after the body, and the last pass has already taken its field
    // down, so a fresh one is built for that call. The other looping tests here end the same way.
    SetUp();
}

TEST_F(GridMatch, AChainPopsWholeAndCountsOnlyTheBubblePoppedAsANeighbour) {
    // A combo above zero makes the combo share of the score visible: each popped bubble must hold
    // FACTOR + FACTOR * 2, three times FACTOR.
    field->m_combo = 2;
    CActor* s = cell(0, 0, 2);
    CActor* a = cell(0, 1, 2);
    CActor* b = cell(0, 2, 2);
    CActor* other = cell(0, 3, 5);
    EXPECT_EQ(s->checkRemoveWithType(1, 2), 3);
    for (CActor* x : {s, a, b}) {
        EXPECT_TRUE(x->isStatus(STATUS_POPPED));
        EXPECT_EQ(x->m_score, static_cast<int>(FACTOR + FACTOR * 2));  // score plus factor x combo
    }
    EXPECT_FALSE(other->isStatus(STATUS_POPPED));
    // The return value is the size of the group, 3, while removeCount is a different measure: only
    // a touches the starting bubble, and the count is 1. In the test above both partners touch it
    // and the count is 2.
    EXPECT_EQ(field->removeCount, 1);
}

// The rainbow sits between the two type-3 bubbles, so b can be reached only through it. All three
// pop only if the rainbow both counts as type 3 and passes the search on.
TEST_F(GridMatch, ARainbowInAGroupCountsForTheSearchedType) {
    CActor* s = cell(0, 0, 3);
    CActor* r = cell(0, 1, BUBBLE_RAINBOW);
    CActor* b = cell(0, 2, 3);
    s->checkRemoveWithType(1, 3);
    EXPECT_TRUE(s->isStatus(STATUS_POPPED) && r->isStatus(STATUS_POPPED) && b->isStatus(STATUS_POPPED));
}

// Each colour has just two bubbles, so each pair needs the rainbow as its third member. A search
// that stopped after the first colour would leave the other pair standing.
TEST_F(GridMatch, ARainbowShotRunsOneSearchPerNeighbouringColour) {
    CActor* red1 = cell(0, 1, 0);
    CActor* red2 = cell(1, 0, 0);
    CActor* blue1 = cell(0, 2, 1);
    CActor* blue2 = cell(1, 2, 1);
    CActor* s = shot(eng::Point(62, 412), BUBBLE_RAINBOW);
    s->collideBubble(red1, b2Vec2(-2, 18));
    // The shot must settle in the cell that touches all four bubbles. Anywhere else the checks
    // below would say nothing about the colour searches.
    ASSERT_NEAR(s->getPositionX(), place(1, 1).x, 0.05);
    for (CActor* x : {red1, red2, blue1, blue2, s}) EXPECT_TRUE(x->isStatus(STATUS_POPPED));
    EXPECT_EQ(field->m_combo, 1);  // one shot, one combo step
}

TEST_F(GridMatch, IceTakesTheColourOfARemovedGroupAndBreaksNextToABomb) {
    CActor* s = cell(0, 0, 4);
    cell(0, 1, 4);
    cell(1, 0, 4);
    CActor* ice = cell(1, 1, BUBBLE_ICE);  // next to (0, 1) and (1, 0)
    s->checkRemoveWithType(1, 4);
    EXPECT_FALSE(ice->isStatus(STATUS_POPPED));
    EXPECT_TRUE(ice->isStatus(STATUS_RECOLOURED));
    EXPECT_EQ(ice->m_type, 4);
    EXPECT_EQ(ice->m_action, 4);  // and looks like a type-4 bubble

    // The bomb half uses the same field, in rows and columns that touch none of the bubbles above,
    // so the first removal cannot affect it.
    CActor* bomb = cell(3, 5, BUBBLE_BOMB);
    CActor* ice2 = cell(2, 5, BUBBLE_ICE);
    bomb->checkRemoveWithType(1, BUBBLE_BOMB);
    EXPECT_TRUE(ice2->isStatus(STATUS_POPPED));
    // Next to a bomb the ice pops outright and must not take the bomb's type, as it took type 4
    // from the group above.
    EXPECT_NE(ice2->m_type, BUBBLE_BOMB);
}

// A shot that joins one bubble of its colour pops nothing, and the ice it
// comes to rest beside stays ice.
TEST_F(GridMatch, IceBesideAShotThatPopsNothingStaysIce) {
    CActor* mate = cell(0, 5, 3);
    CActor* ice = cell(0, 6, BUBBLE_ICE);
    CActor* s = shot(eng::Point(175, 412), 3);
    s->collideBubble(mate, b2Vec2(1, 18));
    // Without this link the ice would stay ice simply because the shot never touched it, and the
    // test would pass without proving anything.
    ASSERT_TRUE(linked(s, ice)) << "the shot rests beside the ice";
    EXPECT_EQ(field->removeCount, 0);
    for (CActor* x : {mate, ice, s}) EXPECT_FALSE(x->isStatus(STATUS_POPPED));
    EXPECT_FALSE(ice->isStatus(STATUS_RECOLOURED));
    EXPECT_EQ(ice->m_type, BUBBLE_ICE);
    EXPECT_EQ(ice->m_action, BUBBLE_ICE);
}

TEST_F(GridMatch, ABombPopsItselfAndEveryNeighbourAsBlasted) {
    // The six cells around (1, 4): odd rows sit half a cell to the right, so the neighbours above
    // and below are in columns 4 and 5. All six types differ, so no colour match can explain the
    // popping.
    std::vector<CActor*> around = {
        cell(0, 4, 0), cell(0, 5, BUBBLE_RAINBOW), cell(1, 3, 5), cell(1, 5, 2), cell(2, 4, 3), cell(2, 5, 1)};
    CActor* far = cell(3, 4, 0);
    CActor* bomb = cell(1, 4, BUBBLE_BOMB);
    bomb->checkRemoveWithType(1, BUBBLE_BOMB);
    EXPECT_TRUE(bomb->isStatus(STATUS_POPPED));
    for (CActor* x : around) {
        EXPECT_TRUE(x->isStatus(STATUS_POPPED)) << x->m_type;
        EXPECT_TRUE(x->isStatus(STATUS_BLASTED)) << x->m_type;
    }
    EXPECT_FALSE(far->isStatus(STATUS_POPPED));
    EXPECT_EQ(field->removeCount, 6);
}

// The bubble below pops at either height. Only the pulse's own popping, and the combo step that
// goes with it, depend on y reaching H - 30.
TEST_F(GridMatch, APulseShotPopsItselfOnlyAtTheTopMargin) {
    for (float y : {300.0f, 452.0f}) {
        SetUp();
        CActor* o = bubbleAt(eng::Point(160, y - 28.8f), 1);
        CActor* pulse = bubbleAt(eng::Point(160, y), BUBBLE_PULSE, BUBBLE_STATE_SHOT);
        o->addContact(pulse);
        pulse->addContact(o);
        pulse->checkRemoveWithType(1, BUBBLE_PULSE);
        EXPECT_TRUE(o->isStatus(STATUS_POPPED));
        const bool atTop = y >= H - 30;
        EXPECT_EQ(pulse->isStatus(STATUS_POPPED), atTop);
        EXPECT_EQ(field->m_combo, atTop ? 1 : 0);
        TearDown();
    }
    SetUp();
}

TEST_F(GridMatch, ACoinPopsOnlyWhenItIsTheFirstBubbleTheShotTouched) {
    for (bool first : {true, false}) {
        SetUp();
        CActor* coin = cell(0, 0, BUBBLE_COIN);
        CActor* plain = cell(0, 1, 3);
        CActor* s = cell(1, 0, 2);
        // Both passes hold the same two bubbles in the list and differ only in order, so the order
        // alone decides. The shot matches neither by colour, which leaves the coin as the one
        // possible removal.
        s->m_collideList->addObject(first ? coin : plain);
        s->m_collideList->addObject(first ? plain : coin);
        s->checkRemoveWithType(1, 2);
        EXPECT_EQ(coin->isStatus(STATUS_POPPED), first);
        EXPECT_EQ(field->removeCount, first ? 1 : 0);
        TearDown();
    }
    SetUp();
}

TEST_F(GridMatch, ABubbleHeldOnlyThroughTheFlyingShotHasNoSupport) {
    CActor* top = cell(0, 0, 1);
    CActor* held = cell(2, 0, 1);  // two rows down: not a neighbour of the top row
    // The shot fills the gap between the two rows, so it is the only path from held up to the top
    // row. While it flies that path does not count, and checkDrop reports true, meaning
    // unsupported.
    CActor* s = bubbleAt(place(1, 0), 2, BUBBLE_STATE_SHOT);
    s->addStatus(STATUS_FLYING);
    field->checkCollide(s);
    ASSERT_TRUE(linked(s, top) && linked(s, held));
    EXPECT_TRUE(held->checkDrop());
    s->removeStatus(STATUS_FLYING);
    // Clears the marks of the first search so that the second one starts afresh.
    field->removeAllBubbleStatus(STATUS_DROP_VISITED);
    EXPECT_FALSE(held->checkDrop());
}

TEST_F(GridMatch, PoppingTheOnlyTopRowBubbleDropsTheWholeColumn) {
    for (int below : {2, 20}) {
        SetUp();
        CActor* top = cell(0, 0, 1);
        std::vector<CActor*> column;
        for (int k = 1; k <= below; ++k) column.push_back(cell(k, 0, k % 3));
        // A second, separate column that keeps its top bubble: the drop must not spread to bubbles
        // that still have support.
        CActor* otherTop = cell(0, 5, 1);
        CActor* otherHanging = cell(1, 5, 2);
        top->addStatus(STATUS_POPPED);
        EXPECT_EQ(top->dropContact(), below);
        for (CActor* x : column) {
            EXPECT_TRUE(x->isStatus(STATUS_FALLING));
            EXPECT_EQ(x->m_state, BUBBLE_STATE_FALLING);
            EXPECT_EQ(x->m_body->GetType(), b2_dynamicBody);
            // Negative y is downwards. The speed may vary between 1.2 and 6, and the bounds leave
            // 0.01 for float rounding.
            const float vy = x->m_body->GetLinearVelocity().y;
            EXPECT_TRUE(vy <= -1.19f && vy >= -6.01f) << vy;
        }
        EXPECT_FALSE(otherTop->isStatus(STATUS_FALLING));
        EXPECT_FALSE(otherHanging->isStatus(STATUS_FALLING));
        TearDown();
    }
    SetUp();
}

TEST_F(GridMatch, ABodyAlreadyFallingKeepsItsMotionWhenDropped) {
    CActor* moving = bubbleAt(eng::Point(160, 300), 1, BUBBLE_STATE_SHOT);
    // Moving upwards at 3, unlike a resting bubble, which is given a downward speed when it drops.
    // The same 3 afterwards shows that the drop did not overwrite it.
    moving->m_body->SetLinearVelocity(b2Vec2(0.5f, 3));
    CActor* pulse = bubbleAt(eng::Point(189, 300), BUBBLE_PULSE);
    moving->addContact(pulse);
    pulse->addContact(moving);
    EXPECT_EQ(moving->dropBubble(), 1);  // the pulse bubble never falls
    EXPECT_TRUE(moving->isStatus(STATUS_FALLING));
    EXPECT_EQ(moving->m_body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(moving->m_body->GetLinearVelocity().y, 3);
    EXPECT_FALSE(pulse->isStatus(STATUS_FALLING));
}

TEST_F(GridMatch, SearchesOnBubblesWithoutBodiesOrNeighboursAreHarmless) {
    CActor* lone = bubbleAt(eng::Point(160, 300), 2);
    lone->removeBody();
    // A lone bubble is a group of one, has no support and falls alone, so the results are 1, true
    // and 1. dropContact counts fallen neighbours only and gives 0.
    EXPECT_EQ(lone->checkRemoveWithType(1, 2), 1);
    EXPECT_TRUE(lone->checkDrop());
    EXPECT_EQ(lone->dropBubble(), 1);
    EXPECT_EQ(lone->dropContact(), 0);
    CActor* bare = CScene::sharedScene()->AllocActor(-1, 0, false);  // no lists at all
    EXPECT_EQ(bare->checkRemoveWithType(1, 0), 1);
    EXPECT_EQ(bare->dropContact(), 0);
}

TEST_F(GridMatch, TheFieldMovesDownNoFurtherThanItsStart) {
    CActor* b = cell(0, 0, 1);
    b->m_vx = 3;
    field->setAllBubbleState(BUBBLE_STATE_ROW_DOWN);
    // The shift stays at 0 instead of going to -1, yet the bubble still enters the row-down state
    // and loses its sideways speed.
    EXPECT_EQ(field->m_rowShift, 0);
    EXPECT_EQ(b->m_state, BUBBLE_STATE_ROW_DOWN);
    EXPECT_EQ(b->m_vx, 0);
    // Three bits are set and two are cleared; STATUS_HIT has to survive, which shows that only the
    // bits in the mask are touched.
    b->addStatus(STATUS_MATCH_VISITED | STATUS_DROP_VISITED | STATUS_HIT);
    field->removeAllBubbleStatus(STATUS_MATCH_VISITED | STATUS_DROP_VISITED);
    EXPECT_EQ(b->m_status & (STATUS_MATCH_VISITED | STATUS_DROP_VISITED), 0u);
    EXPECT_TRUE(b->isStatus(STATUS_HIT));
}

TEST_F(GridMatch, AShotInFlightKeepsItsVelocityWhenTheFieldMovesARow) {
    CActor* b = cell(0, 0, 1);
    CActor* shot = bubbleAt(eng::Point(160, 200), 2);
    shot->setState(BUBBLE_STATE_SHOT);
    shot->addStatus(STATUS_FLYING);
    // The velocity is set after the state, because a state change can clear it, as the row-down
    // move in the test above does with m_vx.
    shot->m_vx = 4;
    shot->m_vy = 17;
    field->setAllBubbleState(BUBBLE_STATE_ROW_UP);
    EXPECT_EQ(b->m_state, BUBBLE_STATE_ROW_UP);
    EXPECT_EQ(shot->m_state, BUBBLE_STATE_SHOT);
    EXPECT_EQ(shot->m_vx, 4);
    EXPECT_EQ(shot->m_vy, 17);
}

}  // namespace
