// Reactions to how shots end: the dog follows the player's streak, and a
// spider infects a neighbour after a shot that removed nothing.
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "actors/CActor.h"
#include "actors/CScene.h"
#include "actors/CPlayField.h"

namespace {

constexpr float FRAME = 1.0f / 60;

}  // namespace

class BehaviourStreak : public GridFixture {
protected:
    // The actor is built by hand in state 0 with a count of 0; the tests then read m_state for
    // what the dog does and m_timer for its running count.
    CActor* dog() {
        CActor* d = CScene::sharedScene()->AllocActor(-1, 0, false);
        d->m_kind = KIND_DOG;
        d->m_effect = -1;
        return d;
    }
    // One finished shot with `combo`, then a quiet frame.
    void shotEnds(int combo) {
        // The flag is up for exactly one update and taken down again afterwards, so one call
        // counts as one shot and a later quietFrame() sees none.
        field->m_shotFinished = true;
        field->m_combo = combo;
        CScene::sharedScene()->update(FRAME);
        field->m_shotFinished = false;
    }
    void quietFrame() { CScene::sharedScene()->update(FRAME); }
};

TEST_F(BehaviourStreak, TheDogComesOutAfterThreeScoringShotsAndCheersOnlyForABigCombo) {
    CActor* d = dog();
    shotEnds(1);
    shotEnds(2);
    EXPECT_EQ(d->m_state, 0) << "two scoring shots are not enough";
    // Shots are counted, not their combos: combos of 1 and 2 give a count of 2, not 3. The third
    // scoring shot brings the dog out and sets the count back to 0.
    EXPECT_EQ(d->m_timer, 2);
    shotEnds(1);
    EXPECT_EQ(d->m_state, 2);
    EXPECT_EQ(d->m_timer, 0);
    shotEnds(2);
    quietFrame();
    EXPECT_EQ(d->m_state, 2) << "stays out until a reaction is due";
    shotEnds(3);
    EXPECT_EQ(d->m_state, 3) << "a combo of three cheers";
    quietFrame();
    EXPECT_EQ(d->m_state, 0) << "then it goes back";
}

TEST_F(BehaviourStreak, ThreeMissesInARowMakeTheDogSad) {
    CActor* d = dog();
    shotEnds(0);
    shotEnds(0);
    EXPECT_FALSE(d->isStatus(STATUS_DOG_SAD));
    // The third miss only brings the dog out and marks it sad; the reaction itself follows on the
    // next update, without another shot.
    shotEnds(0);
    EXPECT_EQ(d->m_state, 2) << "a sad dog comes out";
    EXPECT_TRUE(d->isStatus(STATUS_DOG_SAD));
    quietFrame();
    EXPECT_EQ(d->m_state, 3);
    EXPECT_FALSE(d->isStatus(STATUS_DOG_SAD)) << "the sad reaction played";
}

TEST_F(BehaviourStreak, AMissAfterAHitRestartsTheCount) {
    CActor* d = dog();
    shotEnds(1);
    shotEnds(1);
    shotEnds(0);
    // The miss that breaks the streak leaves 0, so the two hits before it no longer count towards
    // coming out.
    EXPECT_EQ(d->m_timer, 0);
    EXPECT_EQ(d->m_state, 0);
}

TEST_F(BehaviourStreak, ASpiderInfectsOneColouredNeighbourOnlyAfterAShotThatRemovedNothing) {
    struct Case {
        const char* what;
        int combo;
        bool high;
        bool infects;
    };
    for (Case c : {Case{"a miss", 0, false, true}, Case{"a scoring shot", 1, false, false},
                   Case{"above the line", 0, true, false}}) {
        SCOPED_TRACE(c.what);
        CActor* spider = bubbleAt(c.high ? eng::Point(160, 460) : place(2, 4), BUBBLE_SPIDER);
        // Each neighbour is one diameter (28.8) from the spider: two level with it, the third at
        // (14.4, -24.94), whose length is also 28.8.
        CActor* ice = bubbleAt(spider->getPosition() + eng::Point(-28.8f, 0), BUBBLE_ICE);
        CActor* red = bubbleAt(spider->getPosition() + eng::Point(28.8f, 0), 0);
        CActor* blue = bubbleAt(spider->getPosition() + eng::Point(14.4f, -24.94f), 1);
        field->checkCollide(spider);
        // Three links must exist first, or the cases that expect no infection would pass for want
        // of neighbours.
        ASSERT_EQ(spider->m_contactList ? spider->m_contactList->count() : 0u, 3u);
        shotEnds(c.combo);
        // Either coloured neighbour may be the one chosen, so the two are added up rather than
        // checked one by one.
        const int infected = red->isStatus(STATUS_VIRUS) + blue->isStatus(STATUS_VIRUS);
        EXPECT_EQ(infected, c.infects ? 1 : 0);
        EXPECT_FALSE(ice->isStatus(STATUS_VIRUS));
        for (CActor* b : {red, blue})
            if (b->isStatus(STATUS_VIRUS)) {
                EXPECT_EQ(b->m_action, b->m_type + BUBBLE_VIRUS_LOOK);
            }
        // The cases share one field, so each bubble is unlinked and taken off the list before it
        // is deallocated; the next case then starts without old neighbours.
        for (CActor* b : {spider, ice, red, blue}) {
            b->removeContact();
            field->m_bubbleList->removeObject(b);
            CScene::sharedScene()->DeallocActor(b);
        }
        quietFrame();
    }
}
