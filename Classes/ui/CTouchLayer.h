#pragma once
// An invisible layer behind a panel's content that claims the touches which
// begin on the panel; when it swallows, they reach nothing below (controls
// drawn below it included).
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

    int touchPriority = 0;

private:
    CTouchLayer() = default;
    bool m_swallow = false;
    eng::TouchRegistration m_touches{this};
};
