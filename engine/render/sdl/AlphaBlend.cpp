#include "engine/render/sdl/AlphaBlend.h"

#include "engine/render/sdl/CopyRows.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

bool blendsAlphaOnto(const SDL_Surface* target) {
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
    // SDL prefers its 3DNow! variant where the processor has it.
    static const bool sdlBlendsWithMmx = SDL_HasMMX() && !SDL_Has3DNow();
    return sdlBlendsWithMmx && copiesOnto32BitRgb(target);
#else
    (void)target;
    return false;
#endif
}

namespace {

// One pixel as SDL's BlitRGBtoRGBPixelAlphaMMX blends it: nothing where the
// source is transparent, the source itself where it is opaque, and otherwise
// each colour (s * a >> 8) + (d * (255 - a) >> 8), the alpha byte
// (s * 255 >> 8) + (d * (255 - a) >> 8).
inline uint32_t blendPixel(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        const uint32_t weight = shift == 24 ? 255 : a;
        out |= (((s * weight) >> 8) + ((d * (255 - a)) >> 8)) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// Two pixels widened to 16 bits a channel, blended as blendPixel does.
inline __m128i blendWide(__m128i src, __m128i dst) {
    // Each pixel's alpha in all four of its lanes.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
    const __m128i alphaLane = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m128i srcWeight = _mm_or_si128(alpha, alphaLane);
    const __m128i dstWeight = _mm_xor_si128(alpha, _mm_set1_epi16(0xFF));
    const __m128i s = _mm_srli_epi16(_mm_mullo_epi16(src, srcWeight), 8);
    const __m128i d = _mm_srli_epi16(_mm_mullo_epi16(dst, dstWeight), 8);
    return _mm_add_epi16(s, d);
}

// Four pixels: the blend where the source is partly transparent, the
// source where it is opaque, the target where it is transparent.
inline __m128i blendFour(__m128i src, __m128i dst) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i blended = _mm_packus_epi16(blendWide(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero)),
                                             blendWide(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero)));
    const __m128i alpha = _mm_srli_epi32(src, 24);
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(0xFF));
    const __m128i mixed = _mm_andnot_si128(_mm_or_si128(clear, opaque), blended);
    return _mm_or_si128(_mm_or_si128(mixed, _mm_and_si128(opaque, src)), _mm_and_si128(clear, dst));
}
#endif

void blendRow(const uint32_t* src, uint32_t* dst, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_and_si128(s, alphaBits);
        const int clearMask = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
        if (clearMask == 0xFFFF) continue;  // four transparent pixels leave the target as it is
        auto* d = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits)) == 0xFFFF) {
            _mm_storeu_si128(d, s);
            continue;
        }
        _mm_storeu_si128(d, blendFour(s, _mm_loadu_si128(d)));
    }
#endif
    for (; i < count; ++i) dst[i] = blendPixel(src[i], dst[i]);
}

}  // namespace

void blendAlpha(const void* source, int sourcePitch, const SDL_Rect& from, SDL_Surface* target, const SDL_Rect& to,
                const SDL_Rect& clip, Mirror mirror) {
    forEachCopiedRow(
        source, sourcePitch, from, target, to, clip,
        [](const uint32_t* src, uint32_t* dst, int width) { blendRow(src, dst, width); }, mirror);
}

}  // namespace eng
