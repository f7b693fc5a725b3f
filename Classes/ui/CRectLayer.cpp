/*
 * Clips its children to a rectangle: setRect converts it to screen pixels once, and visit pushes
 * those pixels as the clip around the drawing of the layer.
 */
#include "ui/CRectLayer.h"

#include "engine/render/Renderer.h"

float CRectLayer::scissorScaleX = 1;
float CRectLayer::scissorScaleY = 1;
float CRectLayer::scissorOffsetX = 0;
float CRectLayer::scissorOffsetY = 0;

CRectLayer* CRectLayer::create() {
    CRectLayer* layer = new CRectLayer();
    layer->autorelease();
    return layer;
}

// The letterbox values are read only here, so a change to them takes effect with the next setRect.
void CRectLayer::setRect(const eng::Rect& r) {
    rect = r;
    float s = scissorScaleX;
    float ox = scissorOffsetX;
    float oy = scissorOffsetY;
    scissorRect = eng::Rect(r.origin.x * s + ox, r.origin.y * s + oy, r.size.width * s, r.size.height * s);
}

void CRectLayer::visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform, float parentOpacity) {
    if (!isVisible()) return;
    // Fractions are cut off, so a width of 0.9 pixels counts as empty. Both early returns come
    // before the push, which keeps pushes and pops paired.
    int w = static_cast<int>(scissorRect.size.width);
    int h = static_cast<int>(scissorRect.size.height);
    // An empty rectangle clips everything away.
    if (w <= 0 || h <= 0) return;
    renderer.pushClipPixels(static_cast<int>(scissorRect.origin.x), static_cast<int>(scissorRect.origin.y), w, h);
    eng::Layer::visit(renderer, parentTransform, parentOpacity);
    renderer.popClip();
}
