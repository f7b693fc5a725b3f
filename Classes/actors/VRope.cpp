#include "actors/VRope.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "actors/VPoint.h"
#include "actors/VStick.h"
#include "data/CTool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace {

constexpr float RADIANS_TO_DEGREES = 57.29578f;
constexpr int SPRITE_Z_ORDER = -1;
constexpr float DEBUG_DOT_SIZE = 5.0f;

eng::Point pointOf(const VPoint* p) { return eng::Point(p->x, p->y); }

// b - a of unit length; +x when the two coincide, so that a rope whose ends
// meet still has a direction to lie along.
eng::Point directionOf(const eng::Point& a, const eng::Point& b) {
    const eng::Point d = b - a;
    const float length = d.length();
    if (!(length > 0)) return eng::Point(1, 0);
    return d * (1.0f / length);
}

// The direction of a stick as the sprite turns to it: from B towards A.
float stickAngle(const VStick* stick) {
    const VPoint* a = stick->getPointA();
    const VPoint* b = stick->getPointB();
    return std::atan2(a->y - b->y, a->x - b->x);
}

eng::Point stickMidpoint(const VStick* stick) {
    return (pointOf(stick->getPointA()) + pointOf(stick->getPointB())) * 0.5f;
}

// One point every 12 units, but at least two (ends closer than two segments
// still make a rope of one stick). Ends that are not finite, or so far apart
// that the chain would not fit in memory, get the most the rope allows.
int pointCountFor(float distance) {
    constexpr int MAX_POINTS = 4096;
    if (std::isnan(distance)) return 2;
    if (!(distance < MAX_POINTS * VRope::SEGMENT_LENGTH)) {
        eng::log("VRope: ends %g apart, the rope gets %d points", static_cast<double>(distance), MAX_POINTS);
        return MAX_POINTS;
    }
    return std::max(2, static_cast<int>(distance) / static_cast<int>(VRope::SEGMENT_LENGTH));
}

eng::Point bodyPosition(const b2Body* body) { return body ? CTool::toPixels(body->GetPosition()) : eng::Point(); }

}  // namespace

VRope::VRope(b2Body* bodyA, b2Body* bodyB, eng::Node* sheet) : m_bodyA(bodyA), m_bodyB(bodyB) {
    createRope(bodyPosition(bodyA), bodyPosition(bodyB), sheet);
}

VRope::VRope(const eng::Point& a, const eng::Point& b, eng::Node* sheet) { createRope(a, b, sheet); }

VRope::~VRope() {
    clearChain();
    for (eng::Sprite* sprite : m_ropeSprites) sprite->release();
}

void VRope::clearChain() {
    for (VStick* stick : m_vSticks) delete stick;
    for (VPoint* point : m_vPoints) delete point;
    m_vSticks.clear();
    m_vPoints.clear();
    m_numPoints = 0;
}

void VRope::createRope(const eng::Point& a, const eng::Point& b, eng::Node* sheet) {
    removeSprites();
    clearChain();
    const float distance = a.distance(b);
    m_numPoints = pointCountFor(distance);
    m_antiSagHack = ANTI_SAG;
    for (int i = 0; i < m_numPoints; ++i) m_vPoints.push_back(new VPoint());
    layOut(a, b);
    for (int i = 0; i + 1 < m_numPoints; ++i) m_vSticks.push_back(new VStick(m_vPoints[i], m_vPoints[i + 1]));
    if (sheet) createSprites(sheet, distance / static_cast<float>(m_numPoints - 1));
}

void VRope::layOut(const eng::Point& a, const eng::Point& b) {
    const float step = a.distance(b) / static_cast<float>(m_numPoints - 1);
    const eng::Point direction = directionOf(a, b);
    for (int i = 0; i < m_numPoints; ++i) {
        const eng::Point at = a + direction * (static_cast<float>(i) * step * (1.0f - m_antiSagHack));
        m_vPoints[i]->setPos(at.x, at.y);
    }
}

void VRope::createSprites(eng::Node* sheet, float step) {
    eng::Texture* texture = eng::TextureCache::shared().addImage(IMAGE);
    if (!texture) {
        eng::log("VRope: no %s, the rope is not drawn", IMAGE);
        return;
    }
    eng::TexParams params;
    params.repeatX = params.repeatY = true;
    texture->setTexParameters(params);
    // The texture rectangle is in image pixels; the segment is in design units.
    const float scale = eng::Director::shared().getContentScaleFactor();
    const eng::Rect rect(0, 0, step * scale, static_cast<float>(texture->pixelsHigh()));
    for (VStick* stick : m_vSticks) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture, rect);
        sprite->setPosition(stickMidpoint(stick));
        sprite->setRotation(-(stickAngle(stick) * RADIANS_TO_DEGREES));
        sheet->addChild(sprite, SPRITE_Z_ORDER);
        sprite->retain();
        m_ropeSprites.push_back(sprite);
    }
}

void VRope::update(float dt) { updateWithPoints(bodyPosition(m_bodyA), bodyPosition(m_bodyB), dt); }

void VRope::updateWithPoints(const eng::Point& a, const eng::Point& b, float dt) {
    m_vPoints.front()->setPos(a.x, a.y);
    m_vPoints.back()->setPos(b.x, b.y);
    for (int i = 1; i + 1 < m_numPoints; ++i) {
        m_vPoints[i]->applyGravity(dt);
        m_vPoints[i]->update();
    }
    for (int pass = 0; pass < CONTRACT_PASSES; ++pass)
        for (VStick* stick : m_vSticks) stick->contract();
    // The sticks pulled the ends in too; the next update pins them again
    // before anything moves, so pinning them now changes nothing of the
    // chain's motion, and the drawn rope reaches what it hangs from.
    m_vPoints.front()->setPos(a.x, a.y);
    m_vPoints.back()->setPos(b.x, b.y);
}

void VRope::reset() { resetWithPoints(bodyPosition(m_bodyA), bodyPosition(m_bodyB)); }

void VRope::resetWithPoints(const eng::Point& a, const eng::Point& b) { layOut(a, b); }

void VRope::updateSprites() {
    const size_t count = std::min(m_ropeSprites.size(), m_vSticks.size());
    for (size_t i = 0; i < count; ++i) {
        eng::Sprite* sprite = m_ropeSprites[i];
        const VStick* stick = m_vSticks[i];
        eng::Point at = stickMidpoint(stick);
        if (const eng::Node* parent = sprite->getParent()) {
            at.x = at.x - parent->getPosition().x + parent->getContentSize().width * 0.5f;
            at.y = at.y - parent->getPosition().y + sprite->getContentSize().height * 0.5f;
        }
        sprite->setPosition(at);
        sprite->setRotation(-(stickAngle(stick) * RADIANS_TO_DEGREES));
    }
}

void VRope::removeSprites() {
    for (eng::Sprite* sprite : m_ropeSprites) {
        sprite->removeFromParentAndCleanup(true);
        sprite->release();
    }
    m_ropeSprites.clear();
}

void VRope::debugDraw() {
    eng::Renderer& renderer = eng::Renderer::shared();
    const eng::Color4B colour(255, 255, 255, 255);
    const float half = DEBUG_DOT_SIZE * 0.5f;
    for (const VStick* stick : m_vSticks) {
        for (const VPoint* p : {stick->getPointA(), stick->getPointB()}) {
            const eng::Point corners[4] = {{p->x - half, p->y - half},
                                           {p->x + half, p->y - half},
                                           {p->x - half, p->y + half},
                                           {p->x + half, p->y + half}};
            renderer.drawSolidRect(corners, colour);
        }
    }
}
