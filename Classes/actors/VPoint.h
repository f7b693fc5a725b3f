#pragma once
// A mass point of a Verlet chain: where it is and where it was one step ago,
// so its velocity is the difference of the two.

class VPoint {
public:
    virtual ~VPoint() = default;

    // Places the point at rest: current and previous position both.
    void setPos(float x, float y);
    // One Verlet step: moves on by the last step's displacement.
    void update();
    // Pulls the point down by 10 dt (design units, y up).
    void applyGravity(float dt);

    float x = 0, y = 0;
    float oldX = 0, oldY = 0;
};
