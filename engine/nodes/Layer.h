#pragma once
// A layer is a full-screen node that can receive touches; a colour layer also
// fills its rectangle with a colour. Layers and scenes start with the design
// size as content size, the anchor in the middle and the anchor ignored for
// positioning (position names the lower left corner).
#include <set>

#include "engine/input/Touch.h"
#include "engine/nodes/Node.h"

namespace eng {

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    static Layer* create();
    Layer();
    // A layer never outlives its touch registration: whatever registered it
    // (on enter, or by hand), it is unregistered here.
    ~Layer() override;

    // While enabled and on the stage, the layer is registered with the touch
    // dispatcher through `registerWithTouchDispatcher` (by default a standard
    // delegate; override it to register as a targeted one).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    virtual void registerWithTouchDispatcher();
    // Removes both kinds of registration.
    void unregisterFromTouchDispatcher();

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(Touch* touch) override { return false; }
    void onTouchesBegan(const std::set<Touch*>& touches) override {}

protected:
    bool m_touchEnabled = false;
};

// Colour and opacity come from the Color4B; the rectangle is the content size.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    void setColor4B(const Color4B& color);
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;
};

// The root of what the director shows.
class Scene : public Node {
public:
    static Scene* create();
    Scene();
};

}  // namespace eng
