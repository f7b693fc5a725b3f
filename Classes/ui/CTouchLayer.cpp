#include "ui/CTouchLayer.h"

#include <cmath>

#include "engine/controls/TouchBlocker.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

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
    if (swallowTouches) eng::TouchBlockers::add(this, eng::TouchBlockers::Reach::WholeWindow);
    return true;
}

bool CTouchLayer::isTouchInside(eng::Touch* touch) const {
    if (!touch) return false;
    eng::Point p = touch->getLocation();
    if (getParent()) p = getParent()->convertToNodeSpace(p);
    return boundingBox().containsPoint(p);
}

bool CTouchLayer::onTouchBegan(eng::Touch* touch) {
    // A modal panel loaded but not shown (not yet placed, or hidden) must
    // not take the window's touches.
    if (m_swallow) return touch && isRunning() && eng::isVisibleInTree(this);
    return isTouchInside(touch);
}

void CTouchLayer::draw(eng::Renderer& renderer, const eng::AffineTransform&, float opacity) {
    if (!m_swallow || m_scrim.a == 0 || opacity <= 0) return;
    // The whole window in design units, whatever the panel's own place.
    const eng::Size win = eng::Director::shared().getWinSize();
    const eng::Point corners[4] = {eng::Point(0, 0), eng::Point(win.width, 0), eng::Point(0, win.height),
                                   eng::Point(win.width, win.height)};
    const float alpha = std::fmin(1.0f, opacity) * static_cast<float>(m_scrim.a);
    renderer.drawSolidRect(corners,
                           eng::Color4B(m_scrim.r, m_scrim.g, m_scrim.b, static_cast<uint8_t>(std::lround(alpha))));
}

void CTouchLayer::onExit() {
    // The engine unregisters a touch-enabled layer when it leaves the stage;
    // a touch layer does not come back (panels are loaded anew).
    eng::Layer::onExit();
    m_touches.remove();
}
