// Match removal and dropping on the neighbour graph: the search that pops a
// group of three or more (and what bombs, pulses, coins, fog and ice do),
// and the support search that drops what no longer hangs from the top row.
#include <vector>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "engine/base/Random.h"
#include "actors/CPlayField.h"
#include "kit/QPLKit.h"

namespace {

// With r from 1 to 5, dropBubble starts a fall at 1.2 to 6.0 downwards, so a group does not come
// down as one block.
constexpr float FALL_SPEED_STEP = 1.2f;  // physics units per second, times 1..5
constexpr int LOUD_DROP = 19;            // more falling bubbles than this: big surprise
constexpr int SMALL_DROP = 9;

// Copies the contact list, so a loop over the result is not disturbed if that list changes during
// the recursion. A null list gives an empty result.
std::vector<CActor*> neighboursOf(const CActor* a) {
    std::vector<CActor*> out;
    if (a->m_contactList)
        for (eng::Ref* r : *a->m_contactList) out.push_back(static_cast<CActor*>(r));
    return out;
}

// A rainbow bubble fits whatever type is searched for, so it joins groups of different colours.
bool matches(const CActor* a, int type) { return a->m_type == type || a->m_type == BUBBLE_RAINBOW; }
bool isBlaster(const CActor* a) { return a->m_type == BUBBLE_BOMB || a->m_type == BUBBLE_PULSE; }

// Pops a bubble of the search and gives it its score with the running combo.
void pop(CActor* a) {
    // The mark is set even without a play field; just the score is skipped then. A combo of 0 adds
    // nothing.
    a->addStatus(STATUS_POPPED);
    const CPlayField* field = CActor::playField();
    if (field) a->m_score = static_cast<int>(a->m_score + field->param(0) * field->m_combo);
}

// One more bubble removed by the shot.
void countRemoved() {
    if (CPlayField* field = CActor::playField()) field->removeCount += 1;
}

void recolourIce(CActor* ice, int type) {
    // Both callers test this mark first, so ice touched by several popped bubbles takes its colour
    // once.
    ice->addStatus(STATUS_RECOLOURED);
    ice->setType(type);
}

}  // namespace

// Adds the matching neighbours to count before going deeper, and passes the total down and back
// up. Starting with count 1 on a chain A-B-C: A makes it 2, B makes it 3 and pops C, then B and A
// pop themselves as the 3 returns. Touching bubbles may be counted twice, so use count as a
// threshold, not as a group size.
int CActor::checkRemoveWithType(int count, int type) {
    const std::vector<CActor*> neighbours = neighboursOf(this);
    addStatus(STATUS_MATCH_VISITED);
    for (CActor* c : neighbours)
        if (!c->isStatus(STATUS_MATCH_VISITED) && matches(c, type)) count += 1;

    // Coins and fog pop just when they are the first thing this bubble collided with; with no
    // collision hit is null and equals no neighbour.
    CActor* hit = (m_collideList && !m_collideList->empty()) ? m_collideList->at<CActor>(0) : nullptr;
    for (CActor* c : neighbours) {
        if (!c->isStatus(STATUS_MATCH_VISITED)) {
            c->addStatus(STATUS_MATCH_VISITED);
            if (matches(c, type)) {
                if (count > 2 && !c->isStatus(STATUS_POPPED)) {
                    pop(c);
                    countRemoved();
                }
                count = c->checkRemoveWithType(count, type);
            }
        }
        if (c->isStatus(STATUS_POPPED)) continue;
        if (c->m_type == BUBBLE_ICE) {
            // A blaster removes ice without score; an ordinary bubble recolours it once the group
            // is large enough.
            if (isBlaster(this)) {
                c->addStatus(STATUS_POPPED);
                countRemoved();
            } else if (count > 2 && !c->isStatus(STATUS_RECOLOURED)) {
                recolourIce(c, m_type);
            }
        } else if ((c->m_type == BUBBLE_COIN || c->m_type == BUBBLE_FOG) && c == hit) {
            c->addStatus(STATUS_POPPED);
            countRemoved();
        } else if (isBlaster(this)) {
            pop(c);
            c->addStatus(STATUS_BLASTED);
            countRemoved();
        }
    }

    if (!isStatus(STATUS_POPPED)) {
        if (m_type == BUBBLE_BOMB) {
            pop(this);
        } else if (m_type == BUBBLE_PULSE) {
            CPlayField* field = playField();
            // A pulse pops itself on reaching the top line; below it, it goes on clearing
            // neighbours. Its own score uses the combo before the increase.
            if (field && getPosition().y >= BubbleGeometry::topLine(field->screenHeight())) {
                pop(this);
                field->m_combo += 1;
            }
        } else if (count > 2) {
            pop(this);
            // Ice passed in the loop while count was still 2 or less is caught up here, now that
            // the deeper search has raised it.
            for (CActor* c : neighbours)
                if (c->m_type == BUBBLE_ICE && !c->isStatus(STATUS_RECOLOURED | STATUS_POPPED)) recolourIce(c, m_type);
        }
    }
    return count;
}

// True means no path to the top row was found. Flying and popped bubbles carry no support, and a
// visited neighbour is taken as already examined, so old marks must be cleared before a new
// search.
bool CActor::checkDrop() {
    addStatus(STATUS_DROP_VISITED);
    if (isStatus(STATUS_TOP_ROW)) return false;
    for (CActor* n : neighboursOf(this)) {
        if (n->isStatus(STATUS_DROP_VISITED)) continue;
        n->addStatus(STATUS_DROP_VISITED);
        if (n->isStatus(STATUS_FLYING | STATUS_POPPED)) continue;
        if (n->isStatus(STATUS_TOP_ROW) || !n->checkDrop()) return false;
    }
    return true;
}

int CActor::dropBubble() {
    int drops = 0;
    if (m_type != BUBBLE_PULSE) {
        // Marked before the recursion so that no bubble is counted twice. A pulse gets no mark,
        // but its neighbours skip it, so the recursion cannot return to it.
        addStatus(STATUS_FALLING);
        setState(BUBBLE_STATE_FALLING);
        drops = 1;
        if (m_body && m_body->GetLinearVelocity().y == 0) {
            const int r = 1 + static_cast<int>(eng::Random::below(5));
            m_body->SetType(b2_dynamicBody);
            m_body->SetAwake(true);
            m_body->SetLinearVelocity(b2Vec2(m_body->GetLinearVelocity().x, -FALL_SPEED_STEP * r));
        }
    }
    for (CActor* n : neighboursOf(this)) {
        if (n->m_type == BUBBLE_PULSE || n->isStatus(STATUS_POPPED | STATUS_FALLING)) continue;
        drops += n->dropBubble();
    }
    return drops;
}

int CActor::dropContact() {
    CPlayField* field = playField();
    int sum = 0;
    for (CActor* n : neighboursOf(this)) {
        // A neighbour already falling was set falling, and counted, with the
        // group of an earlier neighbour.
        if (n->isStatus(STATUS_FLYING | STATUS_POPPED | STATUS_FALLING)) continue;
        // Marks left by a search that reached the top would make the next one skip those
        // supporting bubbles and report a hanging group as loose.
        if (field) field->removeAllBubbleStatus(STATUS_DROP_VISITED);
        if (n->checkDrop()) sum += n->dropBubble();
    }
    // 20 or more dropped bubbles play the loud effect, 10 to 19 the small one, 9 or fewer none.
    if (sum > LOUD_DROP)
        QPLKit::playEffect("surprise_02.mp3");
    else if (sum > SMALL_DROP)
        QPLKit::playEffect("surprise_01.mp3");
    return sum;
}
