#pragma once
// The level world's contact listener: before the solver acts on a touching
// pair it decides whether the shot hits a bubble or slides past, records what
// each moving bubble touched, links resting neighbours, lets falling bubbles
// pass through the cluster and the ceiling, catches them in baskets, scores
// ninja hits and handles the four walls.
#include <box2d/box2d.h>

class CActor;
class CPlayField;

class CBodyContactListener : public b2ContactListener {
public:
    // The group index of a basket's catching fixture.
    static constexpr int BASKET_CATCH_GROUP = 10;

    // `field` names the edge actors and holds the combo and tuning values.
    explicit CBodyContactListener(CPlayField* field = nullptr) : m_field(field) {}

    static void setb2World(b2World* world);
    static b2World* b2world();

    void BeginContact(b2Contact* contact) override {}
    void EndContact(b2Contact* contact) override {}
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {}

    static bool isBubbleCollide(CActor* shot, CActor* other, b2Vec2 relativeVelocity);

    b2Fixture* m_fixtureA = nullptr;
    b2Fixture* m_fixtureB = nullptr;
    const b2Manifold* m_manifold = nullptr;
    b2Body* m_bodyA = nullptr;
    b2Body* m_bodyB = nullptr;
    b2Vec2 m_velocityA{0, 0};
    b2Vec2 m_velocityB{0, 0};
    CActor* m_actorA = nullptr;
    CActor* m_actorB = nullptr;
    b2Fixture* m_leftWall = nullptr;
    b2Fixture* m_rightWall = nullptr;
    b2Fixture* m_ceiling = nullptr;
    b2Fixture* m_floor = nullptr;

private:
    CPlayField* m_field;
    void bubblePair(b2Contact* contact);
    void basketPair(CActor* basket, b2Fixture* basketFixture, CActor* other);
    void ninjaPair(CActor* ninja, CActor* bubble);
    void wallContact(b2Contact* contact, b2Fixture* wall, CActor* actor);
};
