#pragma once
// A rope drawn between two points or two physics bodies: a Verlet chain of
// points 12 units apart joined by sticks, shown as one stretched "rope.png"
// sprite per stick. It only looks the part (it sags and swings); a physical
// hold comes from a joint beside it (Cb2Body::createNinjaRopeWithBody). The
// owner calls `update` every frame, then `updateSprites`.
#include <vector>

#include "engine/base/Geometry.h"

class b2Body;
class VPoint;
class VStick;

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class VRope {
public:
    static constexpr float SEGMENT_LENGTH = 12.0f;
    static constexpr float ANTI_SAG = 0.1f;
    static constexpr int CONTRACT_PASSES = 4;
    static constexpr const char* IMAGE = "rope.png";

    // Between the two bodies' positions (in design units). Sprites go onto
    // `sheet` when it is given.
    VRope(b2Body* bodyA, b2Body* bodyB, eng::Node* sheet);
    VRope(const eng::Point& a, const eng::Point& b, eng::Node* sheet);
    // Deletes the points and sticks; sprites stay where they are (call
    // `removeSprites` first to take them off the sheet).
    virtual ~VRope();
    VRope(const VRope&) = delete;
    VRope& operator=(const VRope&) = delete;

    // At least two points, laid out from a towards b over 90 % of the
    // distance (the ends stretch the rope at the first update). Coinciding
    // ends lay it out along +x.
    void createRope(const eng::Point& a, const eng::Point& b, eng::Node* sheet);
    // Follows the two bodies.
    void update(float dt);
    // Pins the ends to a and b, lets the inner points fall and swing, then
    // contracts every stick four times; the ends end up on a and b.
    void updateWithPoints(const eng::Point& a, const eng::Point& b, float dt);
    // Lays the points out again between the bodies, at rest.
    void reset();
    void resetWithPoints(const eng::Point& a, const eng::Point& b);
    // Moves and turns each sprite onto its stick.
    void updateSprites();
    void removeSprites();
    // The ends of every stick as 5-unit dots, drawn straight to the renderer.
    void debugDraw();

    int pointCount() const { return m_numPoints; }
    const std::vector<VPoint*>& points() const { return m_vPoints; }
    const std::vector<VStick*>& sticks() const { return m_vSticks; }
    const std::vector<eng::Sprite*>& sprites() const { return m_ropeSprites; }
    b2Body* bodyA() const { return m_bodyA; }
    b2Body* bodyB() const { return m_bodyB; }

private:
    void layOut(const eng::Point& a, const eng::Point& b);
    // One sprite per stick, `step` units of the image long.
    void createSprites(eng::Node* sheet, float step);
    void clearChain();

    int m_numPoints = 0;
    std::vector<VPoint*> m_vPoints;
    std::vector<VStick*> m_vSticks;
    std::vector<eng::Sprite*> m_ropeSprites;  // retained; also children of the sheet
    float m_antiSagHack = ANTI_SAG;
    b2Body* m_bodyA = nullptr;
    b2Body* m_bodyB = nullptr;
};
