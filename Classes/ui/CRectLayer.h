#pragma once
// A layer that draws its children clipped to a rectangle given in design
// units, through the display's scissor with the letterbox values. Until
// setRect is called it draws nothing. Clip layers nest: an inner one clips
// within the outer rectangle and hands it back when it is done.
#include "engine/base/Geometry.h"
#include "engine/nodes/Layer.h"

class CRectLayer : public eng::Layer {
public:
    static CRectLayer* create();
    void setRect(const eng::Rect& rect);
    const eng::Rect& getRect() const { return rect; }
    const eng::Rect& getScissorRect() const { return scissorRect; }

    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform, float parentOpacity) override;

    eng::Rect scissorRect;  // screen pixels, from the lower left
    eng::Rect rect;         // design units, as given to setRect

    // The letterbox: design units to the display's pixels (the application
    // sets it at launch).
    static float scissorScaleX;
    static float scissorScaleY;
    static float scissorOffsetX;
    static float scissorOffsetY;

private:
    CRectLayer() = default;
};
