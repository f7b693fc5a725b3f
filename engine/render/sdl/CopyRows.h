#pragma once
// The rows of a 1:1 copy of 32-bit pixels onto a surface: `from` of
// `source` (row pitch in bytes) placed at `to`'s top left, cut by `clip`
// and the surface, mirrored across either axis or both if asked. The
// renderer's own copies (opaque, faded, blended) share it, so they place,
// cut and mirror exactly as each other.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace eng {

// Whether the renderer's own copies can write `target`'s pixels: ARGB8888
// (the off-screen target) or XRGB8888 (a window's surface).
inline bool copiesOnto32BitRgb(const SDL_Surface* target) {
    return target &&
           (target->format->format == SDL_PIXELFORMAT_ARGB8888 || target->format->format == SDL_PIXELFORMAT_RGB888);
}

// Which way a copy is mirrored: left for right, top for bottom.
struct Mirror {
    bool x = false, y = false;
};

// A row of `width` pixels to hold a mirrored row in, kept for the thread.
inline uint32_t* reversedRowBuffer(int width) {
    thread_local std::vector<uint32_t> row;
    if (row.size() < size_t(width)) row.resize(size_t(width));
    return row.data();
}

// Calls row(src, dst, width) for each row of the copy that is left after
// the cuts; nothing when nothing is left. A copy mirrored left for right
// hands over its rows reversed, from a buffer of its own.
template <typename RowFunction>
void forEachCopiedRow(const void* source, int sourcePitch, const SDL_Rect& from, SDL_Surface* target,
                      const SDL_Rect& to, const SDL_Rect& clip, RowFunction row, Mirror mirror = {}) {
    const SDL_Rect placed{to.x, to.y, from.w, from.h};
    const SDL_Rect surface{0, 0, target->w, target->h};
    SDL_Rect area;
    if (!SDL_IntersectRect(&placed, &clip, &area) || !SDL_IntersectRect(&area, &surface, &area)) return;
    uint32_t* reversed = mirror.x ? reversedRowBuffer(area.w) : nullptr;
    const int firstColumn = area.x - to.x;  // within the copy
    for (int y = 0; y < area.h; ++y) {
        const int copyRow = area.y - to.y + y;
        const int sourceRow = from.y + (mirror.y ? from.h - 1 - copyRow : copyRow);
        const auto* rowStart =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source) + sourceRow * sourcePitch);
        const uint32_t* src = rowStart + from.x + firstColumn;
        if (mirror.x) {
            const uint32_t* last = rowStart + from.x + from.w - 1 - firstColumn;
            for (int x = 0; x < area.w; ++x) reversed[x] = last[-x];
            src = reversed;
        }
        auto* dst =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + (area.y + y) * target->pitch) + area.x;
        row(src, dst, area.w);
    }
}

}  // namespace eng
