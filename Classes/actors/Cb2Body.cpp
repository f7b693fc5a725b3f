/*
 * Builds bodies for actors in one world, held in a file-wide pointer that CPlayField sets in
 * initWorld and clears in releaseWorld. Positions go from design units to metres, and the actor's
 * address is stored in the body's user data, so that code holding a body can find its actor. The
 * world owns the bodies and joints made here.
 */
#include "actors/Cb2Body.h"

#include "actors/CActor.h"
#include "actors/VRope.h"
#include "data/CTool.h"
#include "data/Cb2ShapeCache.h"

namespace {
b2World* g_world = nullptr;
}

void Cb2Body::setb2World(b2World* world) { g_world = world; }

b2World* Cb2Body::b2world() { return g_world; }

b2Body* Cb2Body::createBubble(CActor* actor) {
    if (!g_world || !actor) return nullptr;
    b2BodyDef def;
    // The type is chosen from the state at this moment; a later state change does not alter the
    // body by itself.
    def.type = actor->isState(BUBBLE_STATE_SHOT) ? b2_dynamicBody : b2_staticBody;
    def.position = CTool::toMeters(actor->getPosition());
    def.fixedRotation = true;
    def.awake = false;
    def.linearDamping = 0;
    def.angularDamping = 0;
    def.bullet = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(actor);
    b2Body* body = g_world->CreateBody(&def);

    b2CircleShape circle;
    circle.m_radius = BUBBLE_RADIUS;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = BUBBLE_DENSITY;
    fixture.friction = BUBBLE_FRICTION;
    fixture.restitution = BUBBLE_RESTITUTION;
    body->CreateFixture(&fixture);
    // Wakes the sleeping body if the velocity is not zero; Box2D ignores the call for a static
    // body.
    body->SetLinearVelocity(b2Vec2(actor->m_vx, actor->m_vy));
    return body;
}

b2Body* Cb2Body::createBodyWithShapeName(CActor* actor, const char* name) {
    if (!g_world || !actor) return nullptr;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = CTool::toMeters(actor->getPosition());
    def.userData.pointer = reinterpret_cast<uintptr_t>(actor);
    b2Body* body = g_world->CreateBody(&def);
    if (name) {
        Cb2ShapeCache* cache = Cb2ShapeCache::sharedShapeCache();
        cache->addFixturesToBody(body, name);
        actor->setAnchorPoint(cache->anchorPointForShape(name));
    }
    return body;
}

// Does not check the world, so the caller must have done so.
b2Body* Cb2Body::createAnchor(const eng::Point& anchor) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = CTool::toMeters(anchor);
    return g_world->CreateBody(&def);
}

VRope* Cb2Body::createNinjaRopeWithBody(const eng::Point& anchor, b2Body* body, eng::Node* sheet) {
    if (!g_world || !body) return nullptr;
    b2Body* anchorBody = createAnchor(anchor);
    // A distance joint that only holds at its longest is a slack rope.
    b2DistanceJointDef rope;
    rope.bodyA = anchorBody;
    rope.bodyB = body;
    rope.localAnchorA.SetZero();
    rope.localAnchorB.SetZero();
    rope.length = (body->GetPosition() - anchorBody->GetPosition()).Length();
    // Ends 64 units apart give a range of 0 to 2 m, and zero stiffness adds no spring within it.
    rope.minLength = 0;
    rope.maxLength = rope.length;
    rope.stiffness = 0;
    rope.damping = 0;
    g_world->CreateJoint(&rope);
    return new VRope(anchorBody, body, sheet);
}
