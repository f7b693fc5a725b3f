#include "ui/CTouchLayer.h"

#include "engine/controls/TouchBlocker.h"

CTouchLayer* CTouchLayer::create(bool swallowTouches) {
    CTouchLayer* layer = new CTouchLayer();
    if (!layer->init(swallowTouches)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CTouchLayer::~CTouchLayer() {
    // A layer that never reached the stage leaves the dispatcher through
    // m_touches; the blocker list holds a plain pointer as well.
    if (m_swallow) eng::TouchBlockers::remove(this);
}

bool CTouchLayer::init(bool swallowTouches) {
    m_swallow = swallowTouches;
    touchPriority = 1;
    m_touchEnabled = true;
    m_touches.add(touchPriority, swallowTouches);
    if (swallowTouches) eng::TouchBlockers::add(this);
    return true;
}

bool CTouchLayer::isTouchInside(eng::Touch* touch) const {
    if (!touch) return false;
    eng::Point p = touch->getLocation();
    if (getParent()) p = getParent()->convertToNodeSpace(p);
    return boundingBox().containsPoint(p);
}

bool CTouchLayer::onTouchBegan(eng::Touch* touch) { return isTouchInside(touch); }

void CTouchLayer::onExit() {
    // The engine unregisters a touch-enabled layer when it leaves the stage;
    // a touch layer does not come back (panels are loaded anew).
    eng::Layer::onExit();
    m_touches.remove();
}
