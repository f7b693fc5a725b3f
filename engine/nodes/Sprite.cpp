/*
 * Draws a rectangle of a texture as one quad, or as a grid of quads when the rectangle runs past a
 * repeating image. Both ways of choosing the rectangle, directly or from a sprite frame, end in
 * showPiece, which stores the rectangle in pixels and the piece's place and content size in design
 * units. draw then reads that state, applies the flips and picks one quad or tiles. The sprite
 * holds references to its texture and frame and releases them when destroyed.
 */
#include "engine/nodes/Sprite.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace eng {

Sprite::Sprite() { setAnchorPoint(Point(0.5f, 0.5f)); }

Sprite::~Sprite() {
    releaseAndNull(m_frame);
    releaseAndNull(m_texture);
}

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& imageFile) {
    Texture* texture = TextureCache::shared().addImage(imageFile);  // logs when missing
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(
        texture, Rect(0, 0, static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh())));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rectPixels) {
    if (!texture) return nullptr;
    Sprite* sprite = create();
    sprite->initWithTexture(texture, rectPixels);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* sprite = create();
    sprite->setDisplayFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rectPixels) {
    setTexture(texture);
    setTextureRect(rectPixels);
    return texture != nullptr;
}

// The rectangle and the content size stay as they were; follow with setTextureRect when the new
// image is laid out differently.
void Sprite::setTexture(Texture* texture) { assignRetained(m_texture, texture); }

// Passing the rectangle's own size with no offset clears any trim and rotation left by a frame.
// m_frame itself stays set, so displayFrame still returns it.
void Sprite::setTextureRect(const Rect& rectPixels) { showPiece(rectPixels, false, rectPixels.size, Point()); }

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    assignRetained(m_frame, frame);
    setTexture(frame->texture());
    showPiece(frame->rectPixels(), frame->isRotated(), frame->originalSizePixels(), frame->offsetPixels());
}

// `offsetPixels` moves the piece's centre from the centre of the untrimmed
// box (y up), so trimmed frames keep their place when they animate.
void Sprite::showPiece(const Rect& rectPixels, bool rotated, const Size& untrimmedPixels, const Point& offsetPixels) {
    const float scale = Director::shared().getContentScaleFactor();
    m_rect = rectPixels;
    m_rectRotated = rotated;
    // Half the trimmed margin puts the piece in the middle, then the frame's offset moves it:
    // untrimmed width 100, piece 60 and offset 5 give 20 + 5 = 25 pixels, or 12.5 units at scale
    // 2.
    m_frameOffset = Point((untrimmedPixels.width - rectPixels.size.width) * 0.5f + offsetPixels.x,
                          (untrimmedPixels.height - rectPixels.size.height) * 0.5f + offsetPixels.y) *
                    (1.0f / scale);
    setContentSize(Size(untrimmedPixels.width / scale, untrimmedPixels.height / scale));
}

// Texture coordinates for the corners bottom-left, bottom-right, top-left,
// top-right of the piece as shown. A rotated piece lies turned 90 degrees
// clockwise in the atlas: its top edge runs down the right side there.
void Sprite::quadTexCoords(Point uv[4]) const {
    // Divides by the texture's size, so m_texture must be set and not empty; draw checks both
    // before coming here.
    const float tw = static_cast<float>(m_texture->pixelsWide());
    const float th = static_cast<float>(m_texture->pixelsHigh());
    const float x0 = m_rect.minX() / tw, y0 = m_rect.minY() / th;
    if (m_rectRotated) {
        // The rectangle's size is that of the upright piece: one of 30 x 40 at (10, 20) fills x 10
        // to 50 and y 20 to 50 in the atlas.
        const float x1 = (m_rect.minX() + m_rect.size.height) / tw;
        const float y1 = (m_rect.minY() + m_rect.size.width) / th;
        uv[0] = {x0, y0};
        uv[1] = {x0, y1};
        uv[2] = {x1, y0};
        uv[3] = {x1, y1};
    } else {
        const float x1 = m_rect.maxX() / tw, y1 = m_rect.maxY() / th;
        uv[0] = {x0, y1};
        uv[1] = {x1, y1};
        uv[2] = {x0, y0};
        uv[3] = {x1, y0};
    }
    // The swaps act on the corners as shown, after rotation is resolved, so a flip means the same
    // for turned and upright pieces.
    if (m_flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (m_flipY) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (!m_texture || m_texture->pixelsWide() <= 0 || m_texture->pixelsHigh() <= 0) return;
    const float scale = Director::shared().getContentScaleFactor();
    const float w = m_rect.size.width / scale, h = m_rect.size.height / scale;
    // A flipped trimmed piece mirrors its place inside the untrimmed box too.
    const float x = m_flipX ? m_contentSize.width - m_frameOffset.x - w : m_frameOffset.x;
    const float y = m_flipY ? m_contentSize.height - m_frameOffset.y - h : m_frameOffset.y;
    const Point corners[4] = {transform.apply({x, y}), transform.apply({x + w, y}), transform.apply({x, y + h}),
                              transform.apply({x + w, y + h})};
    // Clamping before the cast keeps the value in 0 to 255; a NaN opacity fails the comparison and
    // gives 0.
    const float alpha = opacity > 0 ? std::fmin(opacity, 1.0f) * 255.0f : 0.0f;
    const Color4B color(m_color.r, m_color.g, m_color.b, static_cast<uint8_t>(std::lround(alpha)));
    if (needsTiling()) return drawTiled(renderer, transform, color, x, y);
    Point uv[4];
    quadTexCoords(uv);
    renderer.drawQuadUV(m_texture, corners, uv, color);
}

bool Sprite::needsTiling() const {
    // Turned and flipped pieces are drawn as one quad whatever their rectangle, because drawTiled
    // lays out its tiles for upright, unflipped pieces.
    if (m_rectRotated || m_flipX || m_flipY) return false;
    const TexParams& params = m_texture->texParameters();
    const float tw = static_cast<float>(m_texture->pixelsWide()), th = static_cast<float>(m_texture->pixelsHigh());
    return (params.repeatX && (m_rect.minX() < 0 || m_rect.maxX() > tw)) ||
           (params.repeatY && (m_rect.minY() < 0 || m_rect.maxY() > th));
}

namespace {

// One axis of a tiled rectangle: the pieces [from, to) of the texture
// coordinate range, each within one copy of the image.
struct TileSpan {
    float start, end;  // pixels in the rectangle's own range
};

std::vector<TileSpan> tileSpans(float from, float to, float side, bool repeat) {
    std::vector<TileSpan> spans;
    // An axis that does not repeat stays one span, and a side of 0 must not reach the division
    // below.
    if (!repeat || side <= 0) {
        spans.push_back({from, to});
        return spans;
    }
    // A rectangle thousands of images wide draws its first copies only.
    constexpr int kMaxTiles = 256;
    for (float at = from; at < to && spans.size() < size_t(kMaxTiles);) {
        // Finds the next image border after the current position: with side 64, 0 to 160 splits
        // into 0-64, 64-128 and 128-160. floor also handles a start left of the image: -10 gives
        // the border 0 and a first span of -10 to 0.
        const float copyEnd = (std::floor(at / side) + 1) * side;
        const float end = std::fmin(copyEnd, to);
        spans.push_back({at, end});
        at = end;
    }
    return spans;
}

}  // namespace

void Sprite::drawTiled(Renderer& renderer, const AffineTransform& transform, const Color4B& color, float x, float y) {
    const float scale = Director::shared().getContentScaleFactor();
    const float tw = static_cast<float>(m_texture->pixelsWide()), th = static_cast<float>(m_texture->pixelsHigh());
    const TexParams& params = m_texture->texParameters();
    const std::vector<TileSpan> columns = tileSpans(m_rect.minX(), m_rect.maxX(), tw, params.repeatX);
    const std::vector<TileSpan> rows = tileSpans(m_rect.minY(), m_rect.maxY(), th, params.repeatY);
    for (const TileSpan& column : columns) {
        const float u0 = column.start / tw - std::floor(column.start / tw);
        // The end is built from the start plus the length, since taking its own fraction would
        // turn a span ending on a border, such as 64 to 128, into 0 to 0.
        const float u1 = u0 + (column.end - column.start) / tw;
        const float x0 = x + (column.start - m_rect.minX()) / scale, x1 = x + (column.end - m_rect.minX()) / scale;
        for (const TileSpan& row : rows) {
            // Image rows run downwards: the rectangle's first row is the top edge.
            const float v0 = row.start / th - std::floor(row.start / th);
            const float v1 = v0 + (row.end - row.start) / th;
            // Texture rows count down while y counts up, so distances are taken from maxY: for a
            // rectangle covering rows 0 to 160 at scale 1, the row span 0-64 lies between y + 160
            // and y + 96.
            const float top = y + (m_rect.maxY() - row.start) / scale, bottom = y + (m_rect.maxY() - row.end) / scale;
            const Point corners[4] = {transform.apply({x0, bottom}), transform.apply({x1, bottom}),
                                      transform.apply({x0, top}), transform.apply({x1, top})};
            const Point uv[4] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
            renderer.drawQuadUV(m_texture, corners, uv, color);
        }
    }
}

}  // namespace eng
