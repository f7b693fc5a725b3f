// Attaching a shot to the field: where it settles, snapping onto the
// lattice, the links it gets, the shake, and the shot's result.
#include <gtest/gtest.h>

#include <vector>

#include "actors/GridFixture.h"

namespace {

using GridAttach = GridFixture;
constexpr double R = BubbleGeometry::ROW_PITCH;

TEST_F(GridAttach, SnapsOntoTheLatticeAndColumnCentresOfTheTopRow) {
    // Steps of 7.2 start at 16.4, so 19 goes back to 16.4, and 20, exactly half-way to 23.6, goes
    // up. Top row columns are 28.8 apart, so 31 is past the middle (30.8) between 16.4 and 45.2.
    // Rows count down from 435.6 by about 24.94: 420 is 0.63 rows below and rounds to k = 1, 430
    // is 0.22 below and rounds to 0.
    struct Case {
        float x, y;
        bool topRow;
        double x2, y2;
    } cases[] = {
        {19, 300, false, 16.4, 310.89236},                                             // nearest 7.2 step, row 5
        {20, 300, false, 23.6, 310.89236},                                             // half-way rounds up
        {19, 435, true, 16.4, 435.6},                                                  // nearest column centre
        {31, 435, true, 45.2, 435.6},        {45.2f - 14.4f, 435, true, 45.2, 435.6},  // exactly half-way goes right
        {100, 420, false, 102.8, 410.65847},                                           // k = 1
        {100, 430, false, 102.8, 435.6},                                               // k = 0
    };
    for (const Case& c : cases) {
        CActor* b = bubbleAt(eng::Point(c.x, c.y), 0);
        if (c.topRow) b->addStatus(STATUS_TOP_ROW);
        b->adjustBubblePosition();
        EXPECT_NEAR(b->getPositionX(), c.x2, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(b->getPositionY(), c.y2, 1e-2) << c.x << "," << c.y;
    }
}

TEST_F(GridAttach, ABubbleSnappedIntoTheTopRowHangsFromTheCeiling) {
    CActor* low = bubbleAt(eng::Point(100, 420), 0);
    // 440 is nearest row 0, so the snap itself sets the flag and links the bubble to the ceiling;
    // 420 is nearest row 1 and gets neither.
    CActor* high = bubbleAt(eng::Point(96, 440), 0);
    low->adjustBubblePosition();
    high->adjustBubblePosition();
    EXPECT_FALSE(low->isStatus(STATUS_TOP_ROW));
    EXPECT_TRUE(high->isStatus(STATUS_TOP_ROW));
    EXPECT_TRUE(field->m_ceilingActor->m_contactList->containsObject(high));
    EXPECT_FALSE(field->m_ceilingActor->m_contactList->containsObject(low));
    // Snapped to the 7.2 step this time, to the column centre the next.
    EXPECT_NEAR(high->getPositionX(), 95.6, 1e-3);
    // The flag was not yet set on the first call, which used the fine step: 96 became 95.6. Now it
    // is set, and 95.6 lies 2.75 columns from 16.4, so it goes to the third, 16.4 + 86.4 = 102.8.
    high->adjustBubblePosition();
    EXPECT_NEAR(high->getPositionX(), 102.8, 1e-3);
    // The body moved with it.
    EXPECT_NEAR(high->m_body->GetPosition().x * 32, 102.8, 1e-2);
}

TEST_F(GridAttach, SettlingPointBelowOrBesideTheBubbleHit) {
    // The places expected around it are one diameter away: 14.4 to the side and 24.94 down when
    // below, or 28.8 to the side when level.
    CActor* o = bubbleAt(eng::Point(160, 300), 0);
    struct Case {
        float sx, sy, vx;
        double x, y;
    } cases[] = {
        {160, 270, 1, 174.4, 275.06},   // straight below, heading right
        {160, 270, -1, 145.6, 275.06},  // straight below, heading left
        {150, 270, 1, 145.6, 275.06},   // below-left
        {170, 275, -1, 174.4, 275.06},  // below-right
        {140, 300, 1, 131.2, 300},      // level, on the left
        {185, 295, -1, 188.8, 300},     // nearly level, on the right
    };
    for (const Case& c : cases) {
        CActor* s = bubbleAt(eng::Point(c.sx, c.sy), 0);
        // The heading decides only when the shot is straight below. At (150, 270) it settles on
        // the left although it moves right.
        const eng::Point p = s->bubbleCollidePoint(o, b2Vec2(c.vx, 5));
        EXPECT_NEAR(p.x, c.x, 0.02) << c.sx << "," << c.sy << " vx " << c.vx;
        EXPECT_NEAR(p.y, c.y, 0.02) << c.sx << "," << c.sy << " vx " << c.vx;
    }
}

TEST_F(GridAttach, ShotFromBelowRightJoinsItsLatticePlaceWithLinksAndAShake) {
    CActor* a = cell(0, 0, 0);
    CActor* b = cell(0, 1, 1);
    CActor* c = cell(0, 2, 0);
    // The place it should take, (59.6, 410.66), is one diameter from both b and c but about 50
    // points from a, hence two links and not three. Its type matches none of them, so nothing is
    // removed.
    CActor* s = shot(eng::Point(55, 415), 2);
    s->collideBubble(b, b2Vec2(-3, 17));
    const eng::Point want = place(1, 1);
    EXPECT_NEAR(s->getPositionX(), want.x, 0.05);
    EXPECT_NEAR(s->getPositionY(), want.y, 0.05);
    EXPECT_TRUE(linked(s, b));
    EXPECT_TRUE(linked(s, c));
    EXPECT_FALSE(linked(s, a));
    EXPECT_EQ(s->m_body->GetType(), b2_staticBody);
    EXPECT_TRUE(s->isStatus(STATUS_HIT));
    EXPECT_FALSE(s->isStatus(STATUS_FLYING));
    EXPECT_TRUE(field->m_bubbleAttached);
    EXPECT_EQ(field->m_combo, 0);  // nothing removed
    // The shake spreads with 0.6 less amplitude per step.
    EXPECT_EQ(s->m_state, BUBBLE_STATE_SHAKE_OUT);
    // b and c are one step from the shot, 5 - 0.6 = 4.4; a is reached through b, two steps away,
    // and gets 3.8.
    EXPECT_FLOAT_EQ(b->m_ax, 4.4f);
    EXPECT_FLOAT_EQ(c->m_ay, 4.4f);
    EXPECT_FLOAT_EQ(a->m_ax, 3.8f);
    EXPECT_EQ(a->m_state, BUBBLE_STATE_SHAKE_OUT);
    // Neighbours shake along the shot's own direction, not away from it.
    EXPECT_FLOAT_EQ(b->m_vx, s->m_vx);
    EXPECT_LT(s->m_vx, 0);  // the shot's direction: up and to the left
    EXPECT_GT(s->m_vy, 0);
}

TEST_F(GridAttach, TheShakeDiesOutNineStepsFromTheShot) {
    std::vector<CActor*> row;
    // Types 4 and 1 alternate and the shot is a 2, so no group forms and the whole row is there to
    // carry the shake.
    for (int m = 0; m < 10; ++m) row.push_back(cell(0, m, m % 2 ? 1 : 4));
    CActor* s = shot(eng::Point(24, 412), 2);
    s->collideBubble(row[0], b2Vec2(-1, 18));
    // The shot hangs between the first two, so both are one step away and row[m] is m steps away
    // from m = 1 on. That leaves 5 - 4.8 = 0.2 for row[8] and -0.4 for row[9].
    ASSERT_TRUE(linked(s, row[0]) && linked(s, row[1]));
    for (int m = 1; m <= 8; ++m) {
        EXPECT_NEAR(row[m]->m_ax, 5 - 0.6 * m, 1e-4) << m;
        EXPECT_EQ(row[m]->m_state, BUBBLE_STATE_SHAKE_OUT) << m;
    }
    // The ninth step gets no amplitude left and stays at rest.
    EXPECT_LT(row[9]->m_ax, 0);
    EXPECT_EQ(row[9]->m_state, BUBBLE_STATE_REST);
}

TEST_F(GridAttach, ShotTouchingTheCeilingJoinsTheTopRow) {
    CActor* a = cell(0, 2, 1);
    CActor* s = shot(eng::Point(96, 440), 2);
    // The ceiling goes through the same method as a bubble. The shot still links to the bubble
    // beside its new place, though it never touched it.
    s->collideBubble(field->m_ceilingActor, b2Vec2(0, 18));
    EXPECT_NEAR(s->getPositionY(), 435.6, 1e-3);
    EXPECT_TRUE(s->isStatus(STATUS_TOP_ROW));
    EXPECT_TRUE(s->isStatus(STATUS_HIT));
    EXPECT_FALSE(s->isStatus(STATUS_FLYING));
    EXPECT_EQ(s->m_body->GetType(), b2_staticBody);
    EXPECT_TRUE(field->m_ceilingActor->m_contactList->containsObject(s));
    EXPECT_TRUE(linked(s, a));
}

TEST_F(GridAttach, WallThenBubbleInOneStepAttachesToTheBubble) {
    CActor* o = cell(0, 0, 1);
    CActor* s = shot(eng::Point(12, 410), 2);
    // The wall is recorded first on purpose: handling it must not end the loop before the bubble
    // is reached.
    s->m_collideList->addObject(field->m_leftWallActor);
    s->m_collideList->addObject(o);
    s->resolveCollideList();
    EXPECT_TRUE(linked(s, o));
    EXPECT_TRUE(s->isStatus(STATUS_HIT));
    // The list has to be empty afterwards, or the same touches would be handled again the next
    // time.
    EXPECT_EQ(s->m_collideList->count(), 0u);
}

TEST_F(GridAttach, OnlyTheFirstOfTwoBubblesTouchedIsJoined) {
    CActor* first = cell(0, 0, 1);
    CActor* second = cell(0, 5, 1);
    CActor* s = shot(eng::Point(20, 410), 2);
    // resolveCollideList() takes no velocity, unlike collideBubble(), so the body is given one
    // beforehand.
    s->m_body->SetLinearVelocity(b2Vec2(1, 18));
    s->addCollideBubble(first);
    // The second bubble is five columns away, so a link to it could come only from its place in
    // the list, not from being near.
    s->addCollideBubble(second);
    s->resolveCollideList();
    EXPECT_TRUE(linked(s, first));
    EXPECT_FALSE(linked(s, second));
    EXPECT_NEAR(s->getPositionX(), place(1, 0).x, 0.05);
}

TEST_F(GridAttach, ShotBelowTheLowLineMovesTheFieldUpOrFallsAfterFiveMoves) {
    for (int rowShift : {0, 5}) {
        // Each round needs a fresh field, since the shot changes the shift and the ceiling line.
        SetUp();
        field->m_rowShift = rowShift;
        // The shot settles a row below this bubble, at about 270 - 24.94 = 245, which is under the
        // low line.
        CActor* o = bubbleAt(eng::Point(160, 270), 0);
        CActor* s = shot(eng::Point(160, 240), 2);
        s->collideBubble(o, b2Vec2(1, 18));
        ASSERT_LT(s->getPositionY(), BubbleGeometry::lowLine(H));
        if (rowShift == 0) {
            EXPECT_EQ(field->m_rowShift, 1);
            EXPECT_NEAR(field->m_playRect.origin.y, 450 + R, 1e-3);
            EXPECT_EQ(o->m_state, BUBBLE_STATE_ROW_UP);
            EXPECT_FALSE(s->isStatus(STATUS_FALLING));
        } else {
            // Five is the most the field moves up: the shift stays as it was and the shot drops,
            // without links, while the bubble it hit stays.
            EXPECT_EQ(field->m_rowShift, 5);
            EXPECT_TRUE(s->isStatus(STATUS_FALLING));
            EXPECT_EQ(contacts(s), 0);
            EXPECT_FALSE(o->isStatus(STATUS_FALLING));
        }
        TearDown();
    }
    // The loop ended with a TearDown() and gtest runs another after the test, so a field has to
    // exist again.
    SetUp();
}

TEST_F(GridAttach, PulseShotBurstsWhatItTouchesAndFliesOn) {
    CActor* o = cell(0, 3, 1);
    CActor* s = shot(eng::Point(102, 412), BUBBLE_PULSE);
    const eng::Point before = s->getPosition();
    s->collideBubble(o, b2Vec2(0, 18));
    EXPECT_TRUE(o->isStatus(STATUS_POPPED));
    EXPECT_TRUE(o->isStatus(STATUS_BLASTED));
    // The burst counts in removeCount but leaves the combo alone, as the shot has not ended.
    EXPECT_EQ(field->removeCount, 1);
    EXPECT_EQ(contacts(s), 0);  // never joins
    EXPECT_TRUE(s->isStatus(STATUS_FLYING));
    EXPECT_EQ(s->m_body->GetType(), b2_dynamicBody);
    EXPECT_EQ(s->getPosition().x, before.x);
    EXPECT_EQ(field->m_combo, 0);
}

TEST_F(GridAttach, ShotPassingACoinCollectsItAndFliesOn) {
    CActor* coin = cell(0, 3, BUBBLE_COIN);
    CActor* s = shot(eng::Point(102, 412), 2);
    s->addCollideBubble(coin);
    s->resolveCollideList();
    EXPECT_TRUE(coin->isStatus(STATUS_POPPED));
    EXPECT_FALSE(linked(s, coin));
    EXPECT_TRUE(s->isStatus(STATUS_FLYING));
    EXPECT_FALSE(s->isStatus(STATUS_HIT));
    EXPECT_EQ(s->m_body->GetType(), b2_dynamicBody);
}

TEST_F(GridAttach, ComboCountsShotsThatRemoveAndResetsOnOneThatDoesNot) {
    for (int shotNumber = 0; shotNumber < 5; ++shotNumber) {
        // Columns 0, 2, 4, 6 and 8 are used in turn. The two bubbles and the shot share type 3 and
        // make a group of three, which pops.
        CActor* a = cell(0, 2 * shotNumber % 10, 3);
        CActor* b = cell(1, 2 * shotNumber % 10, 3);
        CActor* s = shot(eng::Point(a->getPositionX() - 10, b->getPositionY() - 20), 3);
        s->collideBubble(b, b2Vec2(1, 18));
        EXPECT_TRUE(a->isStatus(STATUS_POPPED) && b->isStatus(STATUS_POPPED) && s->isStatus(STATUS_POPPED));
        EXPECT_EQ(field->m_combo, shotNumber + 1);
        // No field pass runs here to take popped bubbles off, so it is done by hand to keep them
        // out of the next round.
        for (CActor* gone : {a, b, s}) {
            gone->removeContact();
            field->m_bubbleList->removeObject(gone);
        }
    }
    // A type 4 next to a shot of type 3 makes no group, so this shot removes nothing.
    CActor* lone = cell(0, 9, 4);
    CActor* s = shot(eng::Point(lone->getPositionX() - 5, 400), 3);
    s->collideBubble(lone, b2Vec2(1, 18));
    EXPECT_EQ(field->m_combo, 0);
}

TEST_F(GridAttach, BadTouchesAreHarmless) {
    CActor* s = shot(eng::Point(160, 200), 2);
    // No bubble, the shot itself and the floor are all ignored, and the shot flies on.
    s->collideBubble(nullptr, b2Vec2(0, 18));
    s->collideBubble(s, b2Vec2(0, 18));
    s->collideBubble(field->m_floorActor, b2Vec2(0, 18));
    EXPECT_TRUE(s->isStatus(STATUS_FLYING));
    s->resolveCollideList();  // nothing recorded
    // A bubble without a body, hit with no velocity at all.
    CActor* o = bubbleAt(eng::Point(160, 300), 1);
    // Joining has to work from the sprites' places alone when neither bubble has a body.
    o->removeBody();
    s->removeBody();
    s->setPosition(eng::Point(160, 275));
    s->collideBubble(o, b2Vec2(0, 0));
    EXPECT_TRUE(linked(s, o));
    // A velocity of zero has no direction, and dividing by its length would give NaN, which fails
    // this comparison; the shake must get 0 instead.
    EXPECT_EQ(s->m_vx, 0);
    EXPECT_EQ(s->m_vy, 0);
}

}  // namespace
