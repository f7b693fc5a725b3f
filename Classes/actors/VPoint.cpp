/*
 * Steps a Verlet point; applyGravity shifts y but not oldY, so the next update carries the pull
 * on.
 */
#include "actors/VPoint.h"

namespace {
constexpr float GRAVITY_PER_SECOND = 10.0f;
}

void VPoint::setPos(float newX, float newY) {
    x = oldX = newX;
    y = oldY = newY;
}

void VPoint::update() {
    const float lastX = x, lastY = y;
    x += x - oldX;
    y += y - oldY;
    oldX = lastX;
    oldY = lastY;
}

void VPoint::applyGravity(float dt) { y -= GRAVITY_PER_SECOND * dt; }
