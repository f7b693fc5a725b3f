#include "engine/render/sdl/OpaqueCopy.h"

#include "engine/render/sdl/CopyRows.h"

#include <cstdint>

namespace eng {

bool copiesOpaqueOnto(const SDL_Surface* target) { return target && target->format->format == SDL_PIXELFORMAT_RGB888; }

void copyOpaque(const void* source, int sourcePitch, const SDL_Rect& from, SDL_Surface* target, const SDL_Rect& to,
                const SDL_Rect& clip) {
    forEachCopiedRow(source, sourcePitch, from, target, to, clip, [](const uint32_t* src, uint32_t* dst, int width) {
        for (int x = 0; x < width; ++x) dst[x] = src[x] & 0x00FFFFFFu;
    });
}

}  // namespace eng
