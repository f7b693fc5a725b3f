#pragma once
// An invisible layer behind a panel's content that claims touches. A
// swallowing layer makes its panel modal: while it is on the stage and shown
// it claims every touch on the whole window, wherever it lands, and those
// touches reach nothing else (controls drawn below it included). A layer
// that does not swallow claims the touches that begin in its own box and
// lets the handlers after it see them too.
#include "engine/base/Geometry.h"
#include "engine/controls/TouchRegistration.h"
#include "engine/nodes/Layer.h"

class CTouchLayer : public eng::Layer {
public:
    static CTouchLayer* create(bool swallowTouches);
    ~CTouchLayer() override;
    bool init(bool swallowTouches);

    // The touch, in the parent's space, lies inside the layer's box.
    bool isTouchInside(eng::Touch* touch) const;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override {}
    void onTouchEnded(eng::Touch* touch) override {}
    void onTouchCancelled(eng::Touch* touch) override {}
    // The layer registers once, at creation; the stage hook does nothing.
    void registerWithTouchDispatcher() override {}
    void onExit() override;

    bool swallowsTouches() const { return m_swallow; }

    // A modal layer can dim the whole window under its panel with this
    // colour (the scrim); fully transparent, the default, draws nothing.
    void setScrimColor(const eng::Color4B& color) { m_scrim = color; }
    const eng::Color4B& scrimColor() const { return m_scrim; }
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) override;

    int touchPriority = 0;

private:
    CTouchLayer() = default;
    bool m_swallow = false;
    eng::Color4B m_scrim{0, 0, 0, 0};
    eng::TouchRegistration m_touches{this};
};
