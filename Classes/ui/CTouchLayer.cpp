#include "ui/CTouchLayer.h"

#include "engine/controls/TouchBlocker.h"
#include "engine/input/TouchDispatcher.h"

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
    // The dispatcher holds a plain pointer: a layer that never reached the
    // stage (or is destroyed while registered) must not stay behind in it.
    if (m_registered) eng::TouchDispatcher::shared().removeDelegate(static_cast<eng::TargetedTouchDelegate*>(this));
    if (m_swallow) eng::TouchBlockers::remove(this);
}

bool CTouchLayer::init(bool swallowTouches) {
    m_swallow = swallowTouches;
    touchPriority = 1;
    m_touchEnabled = true;
    eng::TouchDispatcher::shared().addTargetedDelegate(this, touchPriority, swallowTouches);
    m_registered = true;
    if (swallowTouches) eng::TouchBlockers::add(this);
    return true;
}

bool CTouchLayer::isTouchInside(eng::Touch* touch) const {
    if (!touch) return false;
    eng::Point p = touch->getLocation();
    if (getParent()) p = getParent()->convertToNodeSpace(p);
    return boundingBox().containsPoint(p);
}

bool CTouchLayer::onTouchBegan(eng::Touch* touch) {
    return isTouchInside(touch);
}

void CTouchLayer::onExit() {
    // The engine unregisters a touch-enabled layer when it leaves the stage;
    // a touch layer does not come back (panels are loaded anew).
    eng::Layer::onExit();
    if (m_registered) {
        eng::TouchDispatcher::shared().removeDelegate(static_cast<eng::TargetedTouchDelegate*>(this));
        m_registered = false;
    }
}
