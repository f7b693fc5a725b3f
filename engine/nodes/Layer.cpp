/*
 * Ties touch registration to the stage and fills rectangles with a colour. Two flags decide
 * registration: `m_touchEnabled`, and the running flag kept by Node. On a running layer
 * `setTouchEnabled` acts at once; elsewhere it only stores the wish, which `onEnter` carries out
 * and `onExit` undoes. A colour layer stores its colour in Node's colour and opacity, so its alpha
 * comes back to `draw` through the opacity that `Node::visit` works out.
 */
#include "engine/nodes/Layer.h"

#include <cmath>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {
void makeFullScreen(Node* node) {
    node->setIgnoreAnchorPointForPosition(true);
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setContentSize(Director::shared().getWinSize());
}
}  // namespace

// --- Layer ---------------------------------------------------------------------

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->autorelease();
    return layer;
}

Layer::Layer() {
    makeFullScreen(this);
    // Created before any layer, the dispatcher is destroyed after the last
    // one at exit, so the destructor below never reaches a dead dispatcher.
    TouchDispatcher::shared();
}

Layer::~Layer() { unregisterFromTouchDispatcher(); }

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == m_touchEnabled) return;
    m_touchEnabled = enabled;
    // Off the stage the flag alone is kept. A subclass may therefore call this before or after
    // `Layer::onEnter` and still be registered once.
    if (!m_running) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterFromTouchDispatcher();
}

void Layer::registerWithTouchDispatcher() { TouchDispatcher::shared().addStandardDelegate(this, 0); }

void Layer::unregisterFromTouchDispatcher() {
    // A layer is both kinds of delegate, so each cast picks the base that is passed. Both are
    // removed because an override may have registered either.
    TouchDispatcher::shared().removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    TouchDispatcher::shared().removeDelegate(static_cast<StandardTouchDelegate*>(this));
}

void Layer::onEnter() {
    // Registers before `Node::onEnter`, so an override of `registerWithTouchDispatcher` still sees
    // `isRunning()` as false here, and child layers register after their parent.
    if (m_touchEnabled) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    if (m_touchEnabled) unregisterFromTouchDispatcher();
    Node::onExit();
}

// --- ColorLayer ------------------------------------------------------------------

ColorLayer* ColorLayer::create(const Color4B& color) {
    const Size size = Director::shared().getWinSize();
    return create(color, size.width, size.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    auto* layer = new ColorLayer();
    layer->setColor4B(color);
    layer->setContentSize(Size(width, height));
    layer->autorelease();
    return layer;
}

void ColorLayer::setColor4B(const Color4B& color) {
    // The alpha becomes the node's opacity, so a later `setOpacity` replaces it.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    const float w = m_contentSize.width, h = m_contentSize.height;
    if (w <= 0 || h <= 0 || opacity <= 0) return;
    // Corner order is lower left, lower right, upper left, upper right: rows, not a walk round the
    // edge.
    const Point corners[4] = {transform.apply(Point(0, 0)), transform.apply(Point(w, 0)), transform.apply(Point(0, h)),
                              transform.apply(Point(w, h))};
    // `opacity` already includes this node's own, so `m_opacity` is not applied again. Rounds to
    // nearest: 0.5 gives 127.5, hence 128.
    const auto alpha = static_cast<uint8_t>(std::lround(std::fmin(1.0f, opacity) * 255.0f));
    renderer.drawSolidRect(corners, Color4B(m_color.r, m_color.g, m_color.b, alpha));
}

// --- Scene ------------------------------------------------------------------------

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->autorelease();
    return scene;
}

Scene::Scene() { makeFullScreen(this); }

}  // namespace eng
