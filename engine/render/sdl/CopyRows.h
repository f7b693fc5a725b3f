#pragma once
// The rows of a 1:1 copy of 32-bit pixels onto a surface: `from` of
// `source` (row pitch in bytes) placed at `to`'s top left, cut by `clip`
// and the surface. The renderer's own copies (opaque, faded) share it, so
// they place and cut exactly as each other.
#include <SDL.h>

#include <cstdint>

namespace eng {

// Calls row(src, dst, width) for each row of the copy that is left after
// the cuts; nothing when nothing is left.
template <typename RowFunction>
void forEachCopiedRow(const void* source, int sourcePitch, const SDL_Rect& from, SDL_Surface* target,
                      const SDL_Rect& to, const SDL_Rect& clip, RowFunction row) {
    const SDL_Rect placed{to.x, to.y, from.w, from.h};
    const SDL_Rect surface{0, 0, target->w, target->h};
    SDL_Rect area;
    if (!SDL_IntersectRect(&placed, &clip, &area) || !SDL_IntersectRect(&area, &surface, &area)) return;
    for (int y = 0; y < area.h; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source) +
                                                            (from.y + area.y - to.y + y) * sourcePitch) +
                          (from.x + area.x - to.x);
        auto* dst =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + (area.y + y) * target->pitch) + area.x;
        row(src, dst, area.w);
    }
}

}  // namespace eng
