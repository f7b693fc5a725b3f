#pragma once
// Creates the physics bodies of actors in the level's world.
#include <box2d/box2d.h>

#include "data/BubbleGeometry.h"

class CActor;
class VRope;

namespace eng {
class Node;
struct Point;
}  // namespace eng

class Cb2Body {
public:
    static constexpr float BUBBLE_RADIUS = static_cast<float>(BubbleGeometry::RADIUS / 32);  // metres
    static constexpr float BUBBLE_DENSITY = 2.0f;
    static constexpr float BUBBLE_FRICTION = 0.0f;
    static constexpr float BUBBLE_RESTITUTION = 0.7f;

    static void setb2World(b2World* world);
    static b2World* b2world();

    // Dynamic for the shot (state 1), static otherwise; null without a world.
    static b2Body* createBubble(CActor* actor);
    // A static body with the named shape's fixtures (none when `name` is
    // null); null without a world.
    static b2Body* createBodyWithShapeName(CActor* actor, const char* name);
    // Hangs `body` from a new static body at `anchor` (design units) on a
    // slack rope as long as their distance now: it may swing and come
    // closer, never go further. Returns the rope drawn between the two
    // (sprites on `sheet`), owned by the caller; null without a world or
    // body.
    static VRope* createNinjaRopeWithBody(const eng::Point& anchor, b2Body* body, eng::Node* sheet);

private:
    static b2Body* createAnchor(const eng::Point& anchor);
};
