/*
 * Draws a node that reveals part of a sprite, as a bar or as a sweep around a midpoint. shownShape
 * first turns the percentage into triangles in fractions of the sprite's content box; draw scales
 * these to content units and clips each triangle to the box that the texture piece covers. pieceOf
 * supplies that box and its texture bounds. Nothing is cached between frames, so a change to the
 * sprite or the percentage shows at the next draw.
 */
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// Clockwise angle from straight up, 0..2pi; mirrored when counter-clockwise.
float sweepAngle(const Point& from, const Point& to, float mirror) {
    // Passing x before y to atan2 puts the zero direction straight up and makes angles grow
    // clockwise: a point to the right gives atan2(1, 0), a quarter turn. A point to the left gives
    // minus a quarter, which the next line lifts to three quarters.
    float angle = std::atan2(mirror * (to.x - from.x), to.y - from.y);
    if (angle < 0) angle += kTwoPi;
    return angle;
}

// Where the ray from `centre` (inside the unit square) at `angle` leaves it.
Point edgePoint(const Point& centre, float angle, float mirror) {
    const float dx = mirror * std::sin(angle), dy = std::cos(angle);
    float reach = 1e9f;
    // Reach is the distance to the nearest side the ray heads for. Directions under 1e-6 count as
    // zero: at a full sweep sin leaves about 1.7e-7, and with the midpoint at x = 1 that would
    // make the reach 0 and drop the point onto the centre.
    if (dx > 1e-6f) reach = std::min(reach, (1 - centre.x) / dx);
    if (dx < -1e-6f) reach = std::min(reach, -centre.x / dx);
    if (dy > 1e-6f) reach = std::min(reach, (1 - centre.y) / dy);
    if (dy < -1e-6f) reach = std::min(reach, -centre.y / dy);
    if (reach > 1e8f) reach = 0;
    return {std::clamp(centre.x + dx * reach, 0.0f, 1.0f), std::clamp(centre.y + dy * reach, 0.0f, 1.0f)};
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    // The caller gets an autoreleased timer and must retain it or add it to a parent to keep it.
    // The content size is copied once, and draw stretches the picture if the two sizes later
    // differ.
    timer->autorelease();
    assignRetained(timer->m_sprite, sprite);
    timer->setAnchorPoint(Point(0.5f, 0.5f));
    if (sprite) timer->setContentSize(sprite->getContentSize());
    return timer;
}

ProgressTimer::~ProgressTimer() { releaseAndNull(m_sprite); }

void ProgressTimer::setPercentage(float percent) {
    if (!(percent >= 0)) percent = 0;  // NaN too
    m_percent = std::min(percent, 100.0f);
}

void ProgressTimer::shownShape(std::vector<Point>& shape, std::vector<int>& indices) const {
    shape.clear();
    indices.clear();
    if (m_percent <= 0) return;
    const float progress = m_percent / 100.0f;
    if (m_type == Type::Bar) {
        Point lo, hi;
        const float rate[2] = {m_barChangeRate.x, m_barChangeRate.y};
        const float mid[2] = {m_midpoint.x, m_midpoint.y};
        float* los[2] = {&lo.x, &lo.y};
        float* his[2] = {&hi.x, &hi.y};
        for (int axis = 0; axis < 2; ++axis) {
            // Shown extent on this axis, centred on the midpoint, kept inside.
            const float r = std::clamp(rate[axis], 0.0f, 1.0f);
            // A rate of 0 gives extent 1, so that axis shows in full at any percentage above 0. A
            // rate of 1 follows progress: at 25 % with midpoint 0.5, a is 0.375 and b is 0.625;
            // with midpoint 0 the span is 0 to 0.25.
            const float extent = (1 - r) + progress * r;
            const float m = std::clamp(mid[axis], 0.0f, 1.0f);
            float a = m - extent * m, b = a + extent;
            // In exact arithmetic b is m + extent * (1 - m), at most 1, so this only absorbs
            // rounding.
            if (b > 1) {
                a -= b - 1;
                b = 1;
            }
            *los[axis] = std::max(0.0f, a);
            *his[axis] = b;
        }
        shape = {lo, Point(hi.x, lo.y), Point(lo.x, hi.y), hi};
        indices = {0, 1, 2, 1, 3, 2};
    } else {
        const Point centre(std::clamp(m_midpoint.x, 0.0f, 1.0f), std::clamp(m_midpoint.y, 0.0f, 1.0f));
        const float mirror = m_reverse ? -1.0f : 1.0f;
        const float sweep = progress * kTwoPi;
        shape.push_back(centre);
        shape.push_back(edgePoint(centre, 0, mirror));
        std::vector<std::pair<float, Point>> corners;
        for (const Point& c : {Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1)}) {
            const float angle = sweepAngle(centre, c, mirror);
            // Corners already passed by the sweep must become outline points, or the fan would cut
            // straight across them. Angle 0 is left out because the twelve o'clock point already
            // stands for that direction; this also skips a corner that coincides with the centre.
            if (angle > 0 && angle < sweep) corners.emplace_back(angle, c);
        }
        std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& c : corners) shape.push_back(c.second);
        shape.push_back(edgePoint(centre, sweep, mirror));
        // A fan around the centre: 25 % with a central midpoint gives centre, (0.5, 1), (1, 1),
        // (1, 0.5) and the triangles 0 1 2 and 0 2 3.
        for (int i = 1; i + 1 < static_cast<int>(shape.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    }
}

namespace {
// Where the sprite's texture piece lies in its content box (trimmed atlas
// frames cover only part of it), and how the piece maps onto the texture.
struct Piece {
    Rect box;              // content units
    float u0, v0, u1, v1;  // texture bounds of the piece, 0..1
    bool rotated;          // stored turned 90 degrees clockwise in the atlas
    bool flipX, flipY;

    // Texture coordinates of a point of the content box inside the piece.
    Point texCoord(const Point& p) const {
        float fx = box.size.width > 0 ? (p.x - box.minX()) / box.size.width : 0;
        float fy = box.size.height > 0 ? (p.y - box.minY()) / box.size.height : 0;
        if (flipX) fx = 1 - fx;
        if (flipY) fy = 1 - fy;
        if (rotated) return {u0 + fy * (u1 - u0), v0 + fx * (v1 - v0)};
        return {u0 + fx * (u1 - u0), v1 - fy * (v1 - v0)};  // texture rows run from the top
    }
};

Piece pieceOf(const Sprite& sprite, const Texture& texture) {
    const float scale = Director::shared().getContentScaleFactor() > 0 ? Director::shared().getContentScaleFactor() : 1;
    const Rect& rect = sprite.getTextureRect();
    const SpriteFrame* frame = sprite.displayFrame();
    // The sprite keeps its frame when setTextureRect picks another rectangle, so rotation and trim
    // apply only while the frame's rectangle is the one shown.
    const bool rotated = frame && frame->isRotated() && frame->rectPixels() == rect;
    Piece piece;
    piece.rotated = rotated;
    piece.flipX = sprite.isFlipX();
    piece.flipY = sprite.isFlipY();
    const Size content = sprite.getContentSize();
    const float w = rect.size.width / scale, h = rect.size.height / scale;
    Point offset;
    if (frame && frame->rectPixels() == rect) {
        const Size& untrimmed = frame->originalSizePixels();
        offset = Point((untrimmed.width - rect.size.width) * 0.5f + frame->offsetPixels().x,
                       (untrimmed.height - rect.size.height) * 0.5f + frame->offsetPixels().y) *
                 (1.0f / scale);
    }
    // Flipping mirrors the piece's place in the untrimmed box: content 50, offset 12.5 and width
    // 30 put it at 50 - 12.5 - 30 = 7.5.
    const float x = piece.flipX ? content.width - offset.x - w : offset.x;
    const float y = piece.flipY ? content.height - offset.y - h : offset.y;
    piece.box = Rect(x, y, w, h);
    const float tw = static_cast<float>(texture.pixelsWide()), th = static_cast<float>(texture.pixelsHigh());
    piece.u0 = rect.minX() / tw;
    piece.v0 = rect.minY() / th;
    // A rotated piece occupies its height across and its width down the atlas.
    piece.u1 = (rect.minX() + (rotated ? rect.size.height : rect.size.width)) / tw;
    piece.v1 = (rect.minY() + (rotated ? rect.size.width : rect.size.height)) / th;
    return piece;
}

// Sutherland-Hodgman: the part of a convex polygon inside the rectangle.
std::vector<Point> clipToRect(std::vector<Point> poly, const Rect& r) {
    // Keeps the inside points and adds a crossing point where an edge changes sides. Each cut
    // works on the output of the one before.
    auto clipEdge = [&](auto inside, auto cross) {
        std::vector<Point> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Point& a = poly[i];
            const Point& b = poly[(i + 1) % poly.size()];
            const bool ina = inside(a), inb = inside(b);
            if (ina) out.push_back(a);
            if (ina != inb) out.push_back(cross(a, b));
        }
        poly.swap(out);
    };
    auto atX = [](const Point& a, const Point& b, float x) {
        // Called just for edges with one end on each side of the line, so the two x values differ
        // and the divisor is not zero.
        const float t = (x - a.x) / (b.x - a.x);
        return Point(x, a.y + (b.y - a.y) * t);
    };
    auto atY = [](const Point& a, const Point& b, float y) {
        const float t = (y - a.y) / (b.y - a.y);
        return Point(a.x + (b.x - a.x) * t, y);
    };
    clipEdge([&](const Point& p) { return p.x >= r.minX(); },
             [&](const Point& a, const Point& b) { return atX(a, b, r.minX()); });
    clipEdge([&](const Point& p) { return p.x <= r.maxX(); },
             [&](const Point& a, const Point& b) { return atX(a, b, r.maxX()); });
    clipEdge([&](const Point& p) { return p.y >= r.minY(); },
             [&](const Point& a, const Point& b) { return atY(a, b, r.minY()); });
    clipEdge([&](const Point& p) { return p.y <= r.maxY(); },
             [&](const Point& a, const Point& b) { return atY(a, b, r.maxY()); });
    return poly;
}
}  // namespace

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (!m_sprite || m_percent <= 0 || opacity <= 0) return;
    Texture* texture = m_sprite->getTexture();
    if (!texture || texture->pixelsWide() <= 0 || texture->pixelsHigh() <= 0) return;
    std::vector<Point> shape;
    std::vector<int> shapeIndices;
    shownShape(shape, shapeIndices);
    if (shapeIndices.empty()) return;

    const Piece piece = pieceOf(*m_sprite, *texture);
    const Color3B& tint = m_sprite->getColor();
    // The sprite is outside the tree, so its own opacity is multiplied in here: 0.5 with sprite
    // opacity 128 gives about 0.251, stored as 64.
    const float alpha = std::fmin(1.0f, opacity * (static_cast<float>(m_sprite->getOpacity()) / 255.0f));
    const Color4B color(tint.r, tint.g, tint.b, static_cast<uint8_t>(std::lround(alpha * 255.0f)));
    // The sprite's content box is mapped onto the timer's.
    const Size& from = m_sprite->getContentSize();
    const float sx = from.width > 0 ? m_contentSize.width / from.width : 1;
    const float sy = from.height > 0 ? m_contentSize.height / from.height : 1;

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    for (size_t t = 0; t + 2 < shapeIndices.size(); t += 3) {
        std::vector<Point> triangle;
        for (size_t k = 0; k < 3; ++k) {
            const Point& f = shape[static_cast<size_t>(shapeIndices[t + k])];
            triangle.emplace_back(f.x * from.width, f.y * from.height);
        }
        const std::vector<Point> part = clipToRect(triangle, piece.box);
        if (part.size() < 3) continue;
        const int base = static_cast<int>(vertices.size());
        for (const Point& p : part) {
            Vertex vertex;
            // Only the position is stretched to the timer's size; the texture coordinate needs the
            // point in sprite units, the units of piece.box.
            vertex.position = transform.apply(Point(p.x * sx, p.y * sy));
            vertex.texCoord = piece.texCoord(p);
            vertex.color = color;
            vertices.push_back(vertex);
        }
        // Clipping a triangle leaves a convex polygon, so a fan from its first point fills it;
        // base shifts the indices past the earlier parts.
        for (int i = 1; i + 1 < static_cast<int>(part.size()); ++i)
            indices.insert(indices.end(), {base, base + i, base + i + 1});
    }
    if (indices.empty()) return;
    renderer.drawTriangles(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
}

}  // namespace eng
