/*
 * Holds two rope points at the distance they had when joined, by shifting both equally along the
 * line between them.
 */
#include "actors/VStick.h"

#include <cmath>

#include "actors/VPoint.h"

namespace {
float distanceOf(const VPoint* a, const VPoint* b) { return std::hypot(b->x - a->x, b->y - a->y); }
}  // namespace

VStick::VStick(VPoint* a, VPoint* b) : m_pointA(a), m_pointB(b), m_restLength(distanceOf(a, b)) {}

void VStick::contract() {
    const float dist = distanceOf(m_pointA, m_pointB);
    if (!(dist > 0)) return;
    // Rest 12 and distance 16 give -0.125, so each end moves 2 inward.
    const float factor = (m_restLength - dist) / dist * 0.5f;
    const float shiftX = (m_pointB->x - m_pointA->x) * factor;
    const float shiftY = (m_pointB->y - m_pointA->y) * factor;
    m_pointA->x -= shiftX;
    m_pointA->y -= shiftY;
    m_pointB->x += shiftX;
    m_pointB->y += shiftY;
}
