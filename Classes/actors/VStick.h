#pragma once
// A distance constraint between two points of a Verlet chain. The rest
// length is the points' distance when the stick is made.

class VPoint;

class VStick {
public:
    // The points stay owned by the caller.
    VStick(VPoint* a, VPoint* b);
    virtual ~VStick() = default;

    // Moves both points half the way towards the rest length. A stick whose
    // points coincide has no direction to push along and is left for this
    // pass (the other sticks part the points again).
    void contract();
    VPoint* getPointA() const { return m_pointA; }
    VPoint* getPointB() const { return m_pointB; }
    float restLength() const { return m_restLength; }

private:
    VPoint* m_pointA;
    VPoint* m_pointB;
    float m_restLength;
};
