/*
 * Keeps one clip rectangle in design units and in screen pixels, and encloses the drawing of its
 * children in a push and a pop of the pixel form.
 */
#include "ui/CRectLayer.h"

#include "engine/render/Renderer.h"
#include "shell/CGameApp.h"

CRectLayer* CRectLayer::create() {
    CRectLayer* layer = new CRectLayer();
    layer->autorelease();
    return layer;
}

void CRectLayer::setRect(const eng::Rect& r) {
    rect = r;
    // Scale and offsets are read here, not while drawing, so a change of them needs a new setRect.
    // With scale 2 and offset 10, x 5 becomes 20.
    float s = CGameApp::staticScissorScale();
    float ox = CGameApp::staticScissorOffsetX();
    float oy = CGameApp::staticScissorOffsetY();
    scissorRect = eng::Rect(r.origin.x * s + ox, r.origin.y * s + oy, r.size.width * s, r.size.height * s);
}

void CRectLayer::visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform, float parentOpacity) {
    if (!isVisible()) return;
    int w = static_cast<int>(scissorRect.size.width);
    int h = static_cast<int>(scissorRect.size.height);
    // An empty rectangle clips everything away.
    if (w <= 0 || h <= 0) return;
    renderer.pushClipPixels(static_cast<int>(scissorRect.origin.x), static_cast<int>(scissorRect.origin.y), w, h);
    eng::Layer::visit(renderer, parentTransform, parentOpacity);
    renderer.popClip();
}
