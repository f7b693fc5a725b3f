// The world map under the fingers (the map reacts in state 4): one finger
// drags the map under the camera, a short tap is left for the markers to
// see, and two fingers pinch the zoom between 0.5 and 1 (not on the monthly
// map); the fingers' count keeps a pinch's second finger from dragging.
#include <cmath>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "data/CCamera.h"
#include "map/CMapScene.h"
#include "map/MapPinch.h"

// Turns finger events into camera moves, zoom steps and the start and end points of a tap. The
// began handler records where each finger is and sets the baseline the next pinch multiplies from;
// the moved handler then either shifts the camera or calls applyPinch, and both end in placeLayer.
// Once a second finger lands, multiTouching stays set until the last one lifts, so the finger left
// over from a pinch does not start dragging.
void CMapScene::onTouchesBegan(const std::set<eng::Touch*>& touches) {
    eng::log("map touch began , count : %d", static_cast<int>(touches.size()));
    // Cleared before the returns below, so a press outside browsing or with several fingers leaves
    // no old tap behind.
    m_touchStart = m_touchEnd = NO_POINT;
    lastScale = getScale();
    tmpScale = 1.0f;
    for (eng::Touch* t : touches) m_fingers[t->getID()] = t->getLocation();
    number_of_touches += static_cast<int>(touches.size());
    if (number_of_touches > 1) multiTouching = true;
    if (touches.size() != 1 || multiTouching) return;
    const eng::Point location = (*touches.begin())->getLocation();
    m_touchPoint = m_lastTouch = location;
    if (!isState(STATE_BROWSE)) return;
    if (m_wordsNode && m_wordsNode->isVisible()) m_wordsNode->runAction(eng::ScaleTo::create(0.2f, 0.0f));
    m_touchStart = location;
    closeSettingsPanel();
}

void CMapScene::onTouchesMoved(const std::set<eng::Touch*>& touches) {
    if (touches.size() != 1) {
        m_touchStart = NO_POINT;
        return;
    }
    eng::Touch* touch = *touches.begin();
    const eng::Point location = touch->getLocation();
    if (m_fingers.size() == 1 && !multiTouching) {
        m_fingers[touch->getID()] = location;
        if (!isState(STATE_BROWSE)) return;
        // The camera moves against the finger: from x 100 to 110 dx is -10 and the camera goes 10
        // to the left, which carries the map along with the finger.
        const int dx = static_cast<int>(m_lastTouch.x - location.x);
        const int dy = static_cast<int>(location.y - m_lastTouch.y);
        CCamera* camera = CCamera::sharedCamera();
        camera->setPosition(eng::Point(camera->position.x + dx, camera->position.y - dy));
        placeLayer();
        m_lastTouch = location;
        // A step of one unit on either axis still counts as a tap; two units make it a drag.
        if (std::abs(dx) > 1 || std::abs(dy) > 1) m_touchStart = NO_POINT;
        return;
    }
    // Two fingers: the one that moved against where the other one is.
    m_touchStart = NO_POINT;
    // Read before the map entry is overwritten, since applyPinch needs the distance to the other
    // finger both before and after this step.
    const eng::Point before =
        m_fingers.count(touch->getID()) ? m_fingers[touch->getID()] : touch->getPreviousLocation();
    m_fingers[touch->getID()] = location;
    if (m_fingers.size() != 2 || !isState(STATE_BROWSE) || m_monthly) return;
    eng::Point other;
    for (const auto& finger : m_fingers)
        if (finger.first != touch->getID()) other = finger.second;
    applyPinch(before.distance(other), location.distance(other));
}

// With a pinch begun at zoom 0.5, fingers going from 100 to 150 apart give a factor of 1.5 and a
// zoom of 0.5 - 1 + 1.5 = 1. The sizes below come from the normal map's constants, so the monthly
// map must not get here.
bool CMapScene::applyPinch(float previous, float now) {
    const MapPinch::Step step = MapPinch::step(previous, now, lastScale, tmpScale);
    if (!step.valid) return false;
    tmpScale = step.tmpScale;
    const float s = step.scale;
    setScale(s);
    // Uses the map size from before this step, so it has to precede the new m_mapWidth and
    // m_mapHeight. From zoom 1 to 0.5 the offsets are -160 and -240.
    const float ox = (s - preScale) * float(m_mapWidth) / 2;
    const float oy = (s - preScale) * float(m_mapHeight) / 2;
    CCamera* camera = CCamera::sharedCamera();
    camera->setScale(1.0f / s);
    m_mapWidth = static_cast<int>(s * NORMAL_WIDTH);
    m_mapHeight = static_cast<int>(s * NORMAL_HEIGHT);
    camera->setMapSize(eng::Size(float(m_mapWidth), float(m_mapHeight)));
    camera->setPosition(eng::Point(camera->position.x + ox, camera->position.y + oy));
    preScale = s;
    placeLayer();
    return true;
}

void CMapScene::onTouchesEnded(const std::set<eng::Touch*>& touches) {
    eng::log("map touch end , count : %d", static_cast<int>(touches.size()));
    if (touches.size() == 1 && !multiTouching) m_touchEnd = (*touches.begin())->getLocation();
    for (eng::Touch* t : touches) m_fingers.erase(t->getID());
    number_of_touches -= static_cast<int>(touches.size());
    // Also catches a count below zero, so an end without a counted start cannot upset the next
    // gesture.
    if (number_of_touches < 1) {
        number_of_touches = 0;
        multiTouching = false;
    }
}

// Unlike a normal end, this drops the tap's start and records no end point, so a cancelled press
// leaves no tap.
void CMapScene::onTouchesCancelled(const std::set<eng::Touch*>& touches) {
    for (eng::Touch* t : touches) m_fingers.erase(t->getID());
    m_touchStart = NO_POINT;
    number_of_touches -= static_cast<int>(touches.size());
    if (number_of_touches < 1) {
        number_of_touches = 0;
        multiTouching = false;
    }
}
