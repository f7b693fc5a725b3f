/*
 * Draws a texture rectangle as a 3 x 3 grid of quads whose outer rows and columns keep the inset
 * widths while the middle takes up the rest. The factories all end in createWithTexture, which
 * stores the insets, retains the texture and sets the content size to the picture's own size. draw
 * computes the grid anew from the content size, insets and rectangle, so changes to them need no
 * rebuild.
 */
#include "engine/text/NinePatchSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace eng {

NinePatchSprite* NinePatchSprite::create(const std::string& imageFile, const Rect& insets) {
    Texture* texture = TextureCache::shared().addImage(imageFile);
    if (!texture) {
        log("NinePatchSprite: %s is missing", imageFile.c_str());
        return nullptr;
    }
    return createWithTexture(
        texture, Rect(0, 0, static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh())),
        insets);
}

NinePatchSprite* NinePatchSprite::createWithSpriteFrameName(const std::string& frameName, const Rect& insets) {
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(frameName);
    if (!frame || !frame->texture()) {
        log("NinePatchSprite: sprite frame %s is missing", frameName.c_str());
        return nullptr;
    }
    if (frame->isRotated()) log("NinePatchSprite: frame %s is stored rotated; drawn unrotated", frameName.c_str());
    // The frame shares its texture with others, so only its pixel rectangle is passed on.
    return createWithTexture(frame->texture(), frame->rectPixels(), insets);
}

NinePatchSprite* NinePatchSprite::createWithTexture(Texture* texture, const Rect& rectPixels, const Rect& insets) {
    if (!texture) return nullptr;
    NinePatchSprite* sprite = new NinePatchSprite();
    sprite->setAnchorPoint(Point(0.5f, 0.5f));
    sprite->m_insets = insets;
    sprite->setTexture(texture, rectPixels);
    float s = Director::shared().getContentScaleFactor();
    sprite->setContentSize(Size(rectPixels.size.width / s, rectPixels.size.height / s));
    sprite->autorelease();
    return sprite;
}

NinePatchSprite::~NinePatchSprite() { releaseAndNull(m_texture); }

void NinePatchSprite::setTexture(Texture* texture, const Rect& rectPixels) {
    // Swaps the held reference; the destructor releases the last one. The content size is left
    // alone, so a new picture is stretched to the old size.
    assignRetained(m_texture, texture);
    m_rect = rectPixels;
}

bool NinePatchSprite::setImage(const std::string& imageFile) {
    Texture* texture = TextureCache::shared().addImage(imageFile);
    if (!texture) {
        log("NinePatchSprite: %s is missing", imageFile.c_str());
        // The previous picture stays in place on failure.
        return false;
    }
    setTexture(texture,
               Rect(0, 0, static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh())));
    return true;
}

void NinePatchSprite::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (!m_texture) return;
    float s = Director::shared().getContentScaleFactor();
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // Borders in design units, shrunk when the drawn size is smaller than
    // both borders together.
    float imgW = m_rect.size.width / s, imgH = m_rect.size.height / s;
    // Left and top are limited first, and right and bottom get at most what remains. For an image
    // 50 units wide, insets of 30 and 30 become 30 and 20, so the borders never overlap in the
    // texture.
    float left = std::clamp(m_insets.origin.x, 0.0f, imgW), right = std::clamp(m_insets.size.width, 0.0f, imgW - left);
    float top = std::clamp(m_insets.origin.y, 0.0f, imgH), bottom = std::clamp(m_insets.size.height, 0.0f, imgH - top);
    // Borders of 20 and 20 in a width of 30 give 0.75, so each is drawn 15 wide and no middle is
    // left. The texture columns below are not scaled, so the whole border is squeezed, not
    // cropped.
    float kx = left + right > size.width ? size.width / (left + right) : 1.0f;
    float ky = top + bottom > size.height ? size.height / (top + bottom) : 1.0f;
    float xs[4] = {0, left * kx, size.width - right * kx, size.width};
    float ys[4] = {0, bottom * ky, size.height - top * ky, size.height};  // from the bottom
    float us[4] = {m_rect.minX(), m_rect.minX() + left * s, m_rect.maxX() - right * s, m_rect.maxX()};
    // Runs from the largest pixel row to the smallest to match ys, which starts at the bottom. For
    // rows 0 to 60 at scale 2 with bottom 10 and top 5 it holds 60, 40, 10, 0.
    float vs[4] = {m_rect.maxY(), m_rect.maxY() - bottom * s, m_rect.minY() + top * s, m_rect.minY()};  // pixel rows
    float alpha = std::fmax(0.0f, std::fmin(1.0f, opacity));
    const Color3B& tint = getColor();
    Color4B color(tint.r, tint.g, tint.b, static_cast<uint8_t>(std::lround(alpha * 255)));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float x0 = xs[col], x1 = xs[col + 1], y0 = ys[row], y1 = ys[row + 1];
            if (x1 - x0 <= 0 || y1 - y0 <= 0) continue;
            float u0 = us[col], u1 = us[col + 1], vTop = vs[row + 1], vBottom = vs[row];
            // Insets that use up the image leave no middle pixels to stretch, so that strip stays
            // undrawn.
            if (u1 - u0 <= 0 || vBottom - vTop <= 0) continue;
            Point corners[4] = {transform.apply(Point(x0, y0)), transform.apply(Point(x1, y0)),
                                transform.apply(Point(x0, y1)), transform.apply(Point(x1, y1))};
            renderer.drawQuad(m_texture, corners, Rect(u0, vTop, u1 - u0, vBottom - vTop), color);
        }
    }
}

}  // namespace eng
