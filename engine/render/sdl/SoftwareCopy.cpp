#include "engine/render/sdl/SoftwareCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

// SDL refuses to scale past this size; such draws stay with SDL.
constexpr int kMaxScaledSide = 65535;
constexpr float kMaxCoordinate = 1e6f;

struct XY {
    float x, y;
};

XY at(const float* xy, int k) { return {xy[2 * k], xy[2 * k + 1]}; }

bool sameColor(const SDL_Color& a, const SDL_Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Quads far outside any target are left to SDL.
bool withinReach(const float xy[8]) {
    for (int i = 0; i < 8; ++i)
        if (!(std::fabs(xy[i]) < kMaxCoordinate)) return false;
    return true;
}

// The rectangle from corner `a` to corner `b`, in float as SDL computes it.
SDL_FRect cornerRect(const float* xy, int a, int b) {
    return SDL_FRect{xy[2 * a], xy[2 * a + 1], xy[2 * b] - xy[2 * a], xy[2 * b + 1] - xy[2 * a + 1]};
}

// SDL's own reading of the triangles (0, 1, 2) and (2, 1, 3) as a rectangle:
// the top-left and bottom-right corners among the second triangle, and a
// check that both triangles are right-angled on the same two corners. False
// when SDL would draw triangles.
bool findCorners(const float* xy, const SDL_Color* colors, int& a, int& b) {
    const int first[3] = {0, 1, 2}, k[3] = {2, 1, 3};
    const XY p0 = at(xy, k[0]), p1 = at(xy, k[1]), p2 = at(xy, k[2]);
    if (p0.x <= p1.x && p0.y <= p1.y)
        a = (p0.x <= p2.x && p0.y <= p2.y) ? k[0] : k[2];
    else
        a = (p1.x <= p2.x && p1.y <= p2.y) ? k[1] : k[2];
    if (p0.x >= p1.x && p0.y >= p1.y)
        b = (p0.x >= p2.x && p0.y >= p2.y) ? k[0] : k[2];
    else
        b = (p1.x >= p2.x && p1.y >= p2.y) ? k[1] : k[2];
    auto third = [&](const int(&t)[3]) {
        for (int v : t)
            if (v != a && v != b) return v;
        return t[2];
    };
    const int c = third(k), c2 = third(first);
    const XY pa = at(xy, a), pb = at(xy, b);
    auto rightAngled = [&](XY pc) { return (pa.x == pc.x && pb.y == pc.y) || (pa.y == pc.y && pb.x == pc.x); };
    if (!rightAngled(at(xy, c)) || !rightAngled(at(xy, c2))) return false;
    return sameColor(colors[a], colors[b]) && sameColor(colors[a], colors[c]) && sameColor(colors[a], colors[c2]);
}

// One axis of a scaled copy: the source span [s0, s1) stretched onto the
// destination span [d0, d1) by `scale`.
struct ScaledSpan {
    double s0, s1, d0, d1;
};

// Cuts one axis as SDL_PrivateUpperBlitScaled does: first by the texture's
// [0, size), then by the clip's [origin, origin + extent).
void cutScaledSpan(ScaledSpan& span, double scale, int size, int origin, int extent) {
    if (span.s0 < 0) {
        span.d0 -= span.s0 * scale;
        span.s0 = 0;
    }
    if (span.s1 > size) {
        span.d1 -= (span.s1 - size) * scale;
        span.s1 = size;
    }
    span.d0 -= origin;
    span.d1 -= origin;
    if (span.d0 < 0) {
        span.s0 -= span.d0 / scale;
        span.d0 = 0;
    }
    if (span.d1 > extent) {
        span.s1 -= (span.d1 - extent) / scale;
        span.d1 = extent;
    }
    span.d0 += origin;
    span.d1 += origin;
}

// SDL_PrivateUpperBlitScaled's cutting of a scaled copy by the clip, with
// its rounding: the source rectangle it stretches and where that lands.
bool cutScaledCopy(const SDL_Rect& src, const SDL_Rect& dst, int textureWidth, int textureHeight, const SDL_Rect& clip,
                   SDL_Rect& from, SDL_Rect& to) {
    ScaledSpan x{double(src.x), double(src.x) + src.w, double(dst.x), double(dst.x) + dst.w};
    ScaledSpan y{double(src.y), double(src.y) + src.h, double(dst.y), double(dst.y) + dst.h};
    cutScaledSpan(x, double(dst.w) / src.w, textureWidth, clip.x, clip.w);
    cutScaledSpan(y, double(dst.h) / src.h, textureHeight, clip.y, clip.h);
    from = SDL_Rect{int(std::round(x.s0)), int(std::round(y.s0)), int(std::round(x.s1 - x.s0)),
                    int(std::round(y.s1 - y.s0))};
    to = SDL_Rect{int(std::round(x.d0)), int(std::round(y.d0)), int(std::round(x.d1 - x.d0)),
                  int(std::round(y.d1 - y.d0))};
    const SDL_Rect texture{0, 0, textureWidth, textureHeight};
    SDL_IntersectRect(&texture, &from, &from);
    SDL_IntersectRect(&clip, &to, &to);
    return to.w > 0 && to.h > 0 && from.w > 0 && from.h > 0 && to.w <= kMaxScaledSide && to.h <= kMaxScaledSide &&
           from.w <= kMaxScaledSide && from.h <= kMaxScaledSide;
}

// A quad whose texture coordinates run backwards, as SDL_RenderCopyExF and
// the software renderer's copy take it: the source rectangle turned round
// and cut by the texture, the destination truncated. At the same size SDL
// copies the source into a picture of its own, mirrors that pixel for pixel
// and blends it 1:1; scaled, it stays a Rectangle.
SoftwareCopy placeMirrored(SDL_Rect src, const SDL_FRect& d, int textureWidth, int textureHeight) {
    SoftwareCopy copy;
    copy.kind = SoftwareCopy::Kind::Rectangle;
    if (src.w == 0 || src.h == 0) return copy;  // SDL fills such a quad with its colour
    if (src.w < 0) {
        copy.mirror.x = true;
        src.w = -src.w;
        src.x -= src.w;
    }
    if (src.h < 0) {
        copy.mirror.y = true;
        src.h = -src.h;
        src.y -= src.h;
    }
    const SDL_Rect texture{0, 0, textureWidth, textureHeight};
    if (!SDL_IntersectRect(&src, &texture, &src)) return copy;
    const SDL_Rect dst{int(d.x), int(d.y), int(d.w), int(d.h)};
    if (dst.w != src.w || dst.h != src.h) return copy;
    copy.kind = SoftwareCopy::Kind::Mirrored;
    copy.from = src;
    copy.to = dst;
    return copy;
}

}  // namespace

SoftwareCopy placeSoftwareCopy(const float xy[8], const float uv[8], const SDL_Color colors[4], int textureWidth,
                               int textureHeight, const SDL_Rect& clip, int targetWidth, int targetHeight) {
    SoftwareCopy copy;
    if (!withinReach(xy) || textureWidth <= 0 || textureHeight <= 0) return copy;
    int a = 0, b = 0;
    if (!findCorners(xy, colors, a, b)) return copy;
    // From here on SDL draws a rectangle. Mirrored, it builds the mirrored
    // picture whole (from the whole source rectangle, at the whole
    // destination's size) and copies that 1:1; other odd rectangles it fills
    // or skips.
    copy.kind = SoftwareCopy::Kind::Rectangle;
    // The source rectangle from the corners' texture coordinates, in float
    // as SDL computes it.
    SDL_Rect src;
    src.x = int(uv[2 * a] * float(textureWidth));
    src.y = int(uv[2 * a + 1] * float(textureHeight));
    src.w = int(uv[2 * b] * float(textureWidth) - float(src.x));
    src.h = int(uv[2 * b + 1] * float(textureHeight) - float(src.y));
    const SDL_FRect d = cornerRect(xy, a, b);
    if (src.w < 0 || src.h < 0) return placeMirrored(src, d, textureWidth, textureHeight);
    if (src.w == 0 || src.h == 0) return copy;
    const SDL_Rect texture{0, 0, textureWidth, textureHeight};
    if (!SDL_IntersectRect(&src, &texture, &src)) return copy;
    const SDL_FRect view{0, 0, float(targetWidth), float(targetHeight)};
    if (!SDL_HasIntersectionF(&d, &view)) return copy;
    const SDL_Rect dst{int(d.x), int(d.y), int(d.w), int(d.h)};
    if (src.w == dst.w && src.h == dst.h) {
        copy.kind = SoftwareCopy::Kind::OneToOne;
        copy.from = src;
        copy.to = dst;
        return copy;
    }
    if (dst.w <= 0 || dst.h <= 0) return copy;
    if (dst.x < 0 || dst.y < 0 || dst.x + dst.w > targetWidth || dst.y + dst.h > targetHeight) {
        // Past the target's edge SDL stretches the whole source to a picture
        // of the whole destination's size and copies that, cut by the clip.
        const SDL_Rect whole{0, 0, dst.w, dst.h};
        SDL_Rect placed;
        if (!cutScaledCopy(src, whole, textureWidth, textureHeight, whole, copy.from, placed)) return copy;
        copy.kind = SoftwareCopy::Kind::Stretched;
        copy.to = dst;
        return copy;
    }
    if (!cutScaledCopy(src, dst, textureWidth, textureHeight, clip, copy.from, copy.to)) return copy;
    copy.kind = SoftwareCopy::Kind::Stretched;
    return copy;
}

SoftwareCopy placeSoftwareFill(const float xy[8], const SDL_Color colors[4]) {
    SoftwareCopy fill;
    int a = 0, b = 0;
    if (!withinReach(xy) || !findCorners(xy, colors, a, b)) return fill;
    fill.kind = SoftwareCopy::Kind::Rectangle;
    const SDL_FRect d = cornerRect(xy, a, b);
    if (d.w == 0.0f || d.h == 0.0f) return fill;
    // SDL_SW_RenderGeometryRaw fills `d`; the software renderer queues it
    // truncated, at least one pixel each way.
    fill.kind = SoftwareCopy::Kind::Filled;
    fill.to = SDL_Rect{int(d.x), int(d.y), std::max(int(d.w), 1), std::max(int(d.h), 1)};
    return fill;
}

}  // namespace eng
