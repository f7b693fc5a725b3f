/*
 * Sorts the contacts of the physics step by what touched, and decides whether the solver may act
 * on them. PreSolve() stores the current pair in shared members and passes it to one handler for
 * bubbles, baskets, ninjas or walls. The handlers mostly record statuses, scores and lists of
 * touched actors, which the actors' own updates act on later. Resting bubbles that touch become
 * neighbours, and that graph is what matching and dropping search. Ninja and wall contacts have no
 * effect until m_field is set.
 */
#include "actors/CBodyContactListener.h"

#include <cmath>

#include "actors/CActor.h"
#include "actors/CPlayField.h"

namespace {
b2World* g_world = nullptr;

constexpr float RAD_TO_DEG = 57.29577951308232f;

// A body without user data gives null, and PreSolve() takes such a body for the wall.
CActor* actorOf(b2Body* body) { return body ? reinterpret_cast<CActor*>(body->GetUserData().pointer) : nullptr; }

bool isBubble(const CActor* a) { return a->m_kind == KIND_BUBBLE; }

// |atan(num / den)| in degrees, 90 when den is 0.
float steepness(float num, float den) {
    // Avoids dividing by zero and treats the direction as vertical; results lie between 0 and 90.
    if (den == 0) return 90.0f;
    return std::fabs(std::atan(num / den) * RAD_TO_DEG);
}

// A zero on either side makes both sign tests false, so a shot moving straight up counts as
// neither approaching nor leaving sideways.
bool sameStrictSign(float a, float b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }
bool oppositeStrictSign(float a, float b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }
}  // namespace

void CBodyContactListener::setb2World(b2World* world) { g_world = world; }

b2World* CBodyContactListener::b2world() { return g_world; }

// Tells whether a touch stops the shot. Here a is 0 when the two are level and 90 when one is
// straight above the other. A shot at (10, -5) from a loose bubble, moving by (1, 5), has a of
// about 27 and b of about 79, so it slips past; against a top row bubble the first test does not
// apply, but 27 + 79 is below 120 and it is moving away, so it passes as well.
bool CBodyContactListener::isBubbleCollide(CActor* shot, CActor* other, b2Vec2 v) {
    const float dx = shot->getPositionX() - other->getPositionX();
    const float dy = shot->getPositionY() - other->getPositionY();
    const float a = steepness(dy, dx);                                       // where the shot touches the bubble
    const float b = steepness(v.y, v.x);                                     // how steeply it moves
    if (!other->isStatus(STATUS_TOP_ROW) && a < 35 && b > 60) return false;  // grazes a loose bubble
    if (a + b < 120 && sameStrictSign(dx, v.x)) return false;                // moving away sideways
    if (a < 15 && b > 30 && oppositeStrictSign(dx, v.x)) return false;
    if (shot->getPositionY() > other->getPositionY() && a > 15) return false;  // above, not level
    return true;
}

// Box2D calls this in every step while two fixtures touch, before solving. SetEnabled(false) holds
// for that step alone, so the decision is made again each time.
void CBodyContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    if (!contact) return;
    m_fixtureA = contact->GetFixtureA();
    m_fixtureB = contact->GetFixtureB();
    m_manifold = contact->GetManifold();
    m_bodyA = m_fixtureA->GetBody();
    m_bodyB = m_fixtureB->GetBody();
    m_velocityA = m_bodyA->GetLinearVelocity();
    m_velocityB = m_bodyB->GetLinearVelocity();
    m_actorA = actorOf(m_bodyA);
    m_actorB = actorOf(m_bodyB);

    if (m_actorA && m_actorB) {
        if (isBubble(m_actorA) && isBubble(m_actorB))
            bubblePair(contact);
        else if (m_actorA->m_kind == KIND_BASKET)
            basketPair(m_actorA, m_fixtureA, m_actorB);
        else if (m_actorB->m_kind == KIND_BASKET)
            basketPair(m_actorB, m_fixtureB, m_actorA);
        else if (m_actorA->m_kind == KIND_NINJA && isBubble(m_actorB))
            ninjaPair(m_actorA, m_actorB);
        else if (m_actorB->m_kind == KIND_NINJA && isBubble(m_actorA))
            ninjaPair(m_actorB, m_actorA);
        return;
    }
    // The wall body is the only body without an actor; Box2D puts it first,
    // but either side is accepted.
    if (m_actorB)
        wallContact(contact, m_fixtureA, m_actorB);
    else if (m_actorA)
        wallContact(contact, m_fixtureB, m_actorA);
}

void CBodyContactListener::bubblePair(b2Contact* contact) {
    // Falling bubbles pass through the others and must not enter the neighbour graph.
    if (m_actorA->isStatus(STATUS_FALLING) || m_actorB->isStatus(STATUS_FALLING)) {
        contact->SetEnabled(false);
        return;
    }
    if (m_actorA->isStatus(STATUS_FLYING) || m_actorB->isStatus(STATUS_FLYING)) {
        const bool shotIsA = m_actorA->isStatus(STATUS_FLYING);
        CActor* shot = shotIsA ? m_actorA : m_actorB;
        CActor* other = shotIsA ? m_actorB : m_actorA;
        const b2Vec2 v = shotIsA ? m_velocityA - m_velocityB : m_velocityB - m_velocityA;
        if (isBubbleCollide(shot, other, v)) {
            shot->addCollideBubble(other);
            // The touch stays recorded for the shot to resolve, but it flies on without being
            // deflected.
            if (shot->m_type == BUBBLE_PULSE || other->m_type == BUBBLE_COIN || other->m_type == BUBBLE_FOG)
                contact->SetEnabled(false);
        } else {
            contact->SetEnabled(false);
        }
        return;
    }
    // Both directions are stored, because the searches walk from either bubble to the other.
    m_actorA->addContact(m_actorB);
    m_actorB->addContact(m_actorA);
}

// The STATUS_POPPED set here keeps a catch from being scored again in the next step. A bubble
// worth 30 in a basket worth 100 ends at 130, and the effect shows that sum. Fixtures outside the
// catch group do not catch.
void CBodyContactListener::basketPair(CActor* basket, b2Fixture* basketFixture, CActor* other) {
    if (!isBubble(other) || !other->isStatus(STATUS_FALLING) || other->isStatus(STATUS_POPPED)) return;
    if (basketFixture->GetFilterData().groupIndex != BASKET_CATCH_GROUP) return;
    other->addStatus(STATUS_IN_BASKET);
    other->addStatus(STATUS_POPPED);
    other->m_score += basket->m_score;
    other->m_grade = basket->m_grade;
    if (CActor* effect = CActor::AllocActor(KIND_PLAIN, -1, basket->getPosition(), 2))
        effect->createScoreEffect(0, other->m_score);
}

void CBodyContactListener::ninjaPair(CActor* ninja, CActor* bubble) {
    if (!m_field) return;
    CPlayField* screen = m_field;
    // The combo is raised by one so that a hit at combo 0 still scores: with param(0) 10, combo 2
    // and grade 2, the bubble gains 10 * 3 * 2 = 60.
    const float factor = screen->param(0) * static_cast<float>(screen->m_combo + 1);
    bubble->m_score = static_cast<int>(bubble->m_score + ninja->m_grade * factor);
    bubble->addCollideBubble(ninja);
}

void CBodyContactListener::wallContact(b2Contact* contact, b2Fixture* wall, CActor* actor) {
    CPlayField* screen = m_field;
    if (!screen) return;
    if (wall == m_ceiling) {
        bool touched = false;
        // A row moving down or a falling bubble must not be held up by the ceiling; a moving row's
        // bubble is still marked to be made static.
        if (actor->isState(BUBBLE_STATE_ROW_DOWN) || actor->isStatus(STATUS_FALLING)) {
            if (!actor->isStatus(STATUS_FALLING)) actor->addStatus(STATUS_FREEZE);
            contact->SetEnabled(false);
            touched = true;
        } else if (actor->isStatus(STATUS_FLYING) && !actor->isStatus(STATUS_TOP_ROW)) {
            actor->addStatus(STATUS_TOP_ROW);
            actor->setState(BUBBLE_STATE_REST);
            actor->addCollideBubble(screen->m_ceilingActor);
            actor->addStatus(STATUS_FREEZE);
            touched = true;
        }
        if (touched && actor->m_type == BUBBLE_PULSE && actor->m_kind == KIND_BUBBLE) actor->addStatus(STATUS_POPPED);
    } else if (wall == m_floor) {
        if (actor->isStatus(STATUS_FALLING)) actor->addStatus(STATUS_POPPED);
    } else if (wall == m_leftWall || wall == m_rightWall) {
        actor->addCollideBubble(wall == m_leftWall ? screen->m_leftWallActor : screen->m_rightWallActor);
        // Just the sideways part turns round: (3, 8) becomes (-3, 8).
        actor->m_vx = -actor->m_vx;
    }
}
