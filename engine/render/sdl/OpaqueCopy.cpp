#include "engine/render/sdl/OpaqueCopy.h"

#include <cstdint>

namespace eng {

bool copiesOpaqueOnto(const SDL_Surface* target) { return target && target->format->format == SDL_PIXELFORMAT_RGB888; }

void copyOpaque(const void* source, int sourcePitch, const SDL_Rect& from, SDL_Surface* target, const SDL_Rect& to,
                const SDL_Rect& clip) {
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
        for (int x = 0; x < area.w; ++x) dst[x] = src[x] & 0x00FFFFFFu;
    }
}

}  // namespace eng
