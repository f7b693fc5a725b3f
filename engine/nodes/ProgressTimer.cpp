#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// Clockwise angle from straight up, 0..2pi; mirrored when counter-clockwise.
float sweepAngle(const Point& from, const Point& to, float mirror) {
    float angle = std::atan2(mirror * (to.x - from.x), to.y - from.y);
    if (angle < 0) angle += kTwoPi;
    return angle;
}

// Where the ray from `centre` (inside the unit square) at `angle` leaves it.
Point edgePoint(const Point& centre, float angle, float mirror) {
    const float dx = mirror * std::sin(angle), dy = std::cos(angle);
    float reach = 1e9f;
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
            const float extent = (1 - r) + progress * r;
            const float m = std::clamp(mid[axis], 0.0f, 1.0f);
            float a = m - extent * m, b = a + extent;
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
            if (angle > 0 && angle < sweep) corners.emplace_back(angle, c);
        }
        std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& c : corners) shape.push_back(c.second);
        shape.push_back(edgePoint(centre, sweep, mirror));
        for (int i = 1; i + 1 < static_cast<int>(shape.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    }
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (!m_sprite || m_percent <= 0 || opacity <= 0) return;
    Texture* texture = m_sprite->getTexture();
    if (!texture || texture->pixelsWide() <= 0 || texture->pixelsHigh() <= 0) return;
    std::vector<Point> shape;
    std::vector<int> indices;
    shownShape(shape, indices);
    if (indices.empty()) return;

    const Rect& rect = m_sprite->getTextureRect();
    const float texW = static_cast<float>(texture->pixelsWide()), texH = static_cast<float>(texture->pixelsHigh());
    const Color3B& tint = m_sprite->getColor();
    const float alpha = std::fmin(1.0f, opacity * (static_cast<float>(m_sprite->getOpacity()) / 255.0f));
    const Color4B color(tint.r, tint.g, tint.b, static_cast<uint8_t>(std::lround(alpha * 255.0f)));
    std::vector<Vertex> vertices;
    vertices.reserve(shape.size());
    for (const Point& f : shape) {
        const float u = m_sprite->isFlipX() ? 1 - f.x : f.x;
        const float v = m_sprite->isFlipY() ? 1 - f.y : f.y;
        Vertex vertex;
        vertex.position = transform.apply(Point(f.x * m_contentSize.width, f.y * m_contentSize.height));
        // Texture rows run from the top.
        vertex.texCoord = Point((rect.origin.x + u * rect.size.width) / texW,
                                (rect.origin.y + (1 - v) * rect.size.height) / texH);
        vertex.color = color;
        vertices.push_back(vertex);
    }
    renderer.drawTriangles(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
}

}  // namespace eng
