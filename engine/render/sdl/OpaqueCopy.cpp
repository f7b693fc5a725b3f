#include "engine/render/sdl/OpaqueCopy.h"

#include "engine/render/sdl/CopyRows.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

bool copiesOpaqueOnto(const SDL_Surface* target) { return target && target->format->format == SDL_PIXELFORMAT_RGB888; }

namespace {

// The colour bytes of each pixel, the unused byte cleared; four pixels at a
// time (the compiler does not vectorise this at -O2).
void copyRow(const uint32_t* src, uint32_t* dst, int width) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_and_si128(pixels, colour));
    }
#endif
    for (; x < width; ++x) dst[x] = src[x] & 0x00FFFFFFu;
}

}  // namespace

void copyOpaque(const void* source, int sourcePitch, const SDL_Rect& from, SDL_Surface* target, const SDL_Rect& to,
                const SDL_Rect& clip) {
    forEachCopiedRow(source, sourcePitch, from, target, to, clip, copyRow);
}

}  // namespace eng
