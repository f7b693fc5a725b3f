/*
 * Supplies the small value types for positions, areas and colours, and the transform that maps
 * points between coordinate spaces. They own nothing and are copied freely. Transforms are chained
 * with concat(), undone with inverted() and used on points with apply(); applyToRect() builds on
 * apply() to find the area a transformed rectangle covers.
 */
#pragma once
// Plain value types of the engine: points, sizes, rectangles, colours and the
// 2D affine transform used by the node tree.
#include <cmath>
#include <cstdint>

namespace eng {

struct Point {
    float x = 0, y = 0;
    Point() = default;
    Point(float x_, float y_) : x(x_), y(y_) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    // Exact float comparison: values that differ only by rounding are unequal.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Point& o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

struct Rect {
    Point origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }
    bool containsPoint(const Point& p) const {
        // All four edges belong to the rectangle, so a point on the border shared by two
        // neighbours is inside both.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    bool intersects(const Rect& o) const {
        // Tests for a gap on either axis. Touching edges count as an intersection: x from 0 to 10
        // meets x from 10 to 15.
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    Color3B() = default;
    Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Color4B() = default;
    Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
};

// | a c tx |
// | b d ty |   maps (x, y) to (a x + c y + tx, b x + d y + ty)
struct AffineTransform {
    // The defaults form the identity, which identity() and fresh results rely on.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static AffineTransform identity() { return {}; }
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this * other: first `other`, then this.
    AffineTransform concat(const AffineTransform& o) const {
        AffineTransform r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        // The other offset passes through this matrix before this offset is added. With a = 2, c =
        // 0, tx = 10 and an other tx of 3, the result is 16, just as apply() maps x = 3.
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    AffineTransform inverted() const {
        float det = a * d - b * c;
        // A zero determinant, such as from a scale of 0, has no inverse. The identity is returned
        // instead, so callers get their points back unchanged and no division by zero occurs.
        if (det == 0) return identity();
        float inv = 1.0f / det;
        AffineTransform r;
        r.a = d * inv;
        r.b = -b * inv;
        r.c = -c * inv;
        r.d = a * inv;
        // The offset is undone through the inverse matrix. For a = d = 2, b = c = 0 and tx = 10,
        // det is 4 and the new tx is -20 * 0.25 = -5, so x = 16 maps back to 8 - 5 = 3.
        r.tx = (c * ty - d * tx) * inv;
        r.ty = (b * tx - a * ty) * inv;
        return r;
    }
    Rect applyToRect(const Rect& r) const;
};

inline Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed because rotation or skew can make any of them the extreme one. A
    // quarter turn (a = 0, b = 1, c = -1, d = 0) takes the rectangle 0, 0, 4, 2 to -2, 0, 2, 4.
    Point p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                  apply({r.maxX(), r.maxY()})};
    // The bounds start at a real corner, not at 0, which would wrongly pull the origin into the
    // box.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::fmin(x0, q.x);
        x1 = std::fmax(x1, q.x);
        y0 = std::fmin(y0, q.y);
        y1 = std::fmax(y1, q.y);
    }
    // The result is the upright box around the corners, so for a rotated rectangle it can be
    // larger than the shape itself.
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace eng
