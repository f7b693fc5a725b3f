#include "engine/render/sdl/FadedBlend.h"

#include "engine/render/sdl/CopyRows.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

bool blendsFadedOnto(const SDL_Surface* target) { return copiesOnto32BitRgb(target); }

namespace {

// One pixel, the arithmetic of SDL's SDL_Blit_ARGB8888_{ARGB8888,RGB888}_Modulate_Blend.
template <bool kTargetAlpha>
inline uint32_t blendPixel(uint32_t srcPixel, uint32_t dstPixel, const SDL_Color& mod, bool modulateColor) {
    const uint32_t srcA = ((srcPixel >> 24) * mod.a) / 255;
    if (srcA == 0) {
        // (255 * d) / 255 is d: only an XRGB target's unused byte is written.
        return kTargetAlpha ? dstPixel : dstPixel & 0x00FFFFFFu;
    }
    uint32_t srcR = (srcPixel >> 16) & 0xFF, srcG = (srcPixel >> 8) & 0xFF, srcB = srcPixel & 0xFF;
    if (modulateColor) {
        srcR = (srcR * mod.r) / 255;
        srcG = (srcG * mod.g) / 255;
        srcB = (srcB * mod.b) / 255;
    }
    if (srcA < 255) {
        srcR = (srcR * srcA) / 255;
        srcG = (srcG * srcA) / 255;
        srcB = (srcB * srcA) / 255;
    }
    const uint32_t dstR = srcR + ((255 - srcA) * ((dstPixel >> 16) & 0xFF)) / 255;
    const uint32_t dstG = srcG + ((255 - srcA) * ((dstPixel >> 8) & 0xFF)) / 255;
    const uint32_t dstB = srcB + ((255 - srcA) * (dstPixel & 0xFF)) / 255;
    uint32_t out = (dstR << 16) | (dstG << 8) | dstB;
    if (kTargetAlpha) out |= (srcA + ((255 - srcA) * (dstPixel >> 24)) / 255) << 24;
    return out;
}

#if defined(__SSE2__)
// x / 255 for each 16-bit x up to 255 * 255, exactly.
inline __m128i divide255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels widened to 16 bits a channel. The steps SDL skips (a colour of
// white, an alpha of 255) change nothing when done, so all are done: each
// channel modulated, the colours weighted by the modulated alpha, and the
// target's channels (its alpha too) weighted by what the alpha leaves.
inline __m128i blendWide(__m128i src, __m128i dst, __m128i mod) {
    const __m128i modulated = divide255(_mm_mullo_epi16(src, mod));
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(modulated, 0xFF), 0xFF);
    const __m128i keepAlpha = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m128i weighted = divide255(_mm_mullo_epi16(modulated, _mm_or_si128(alpha, keepAlpha)));
    const __m128i left = _mm_sub_epi16(_mm_set1_epi16(0xFF), alpha);
    return _mm_add_epi16(weighted, divide255(_mm_mullo_epi16(dst, left)));
}
#endif

template <bool kTargetAlpha>
void blendRow(const uint32_t* src, uint32_t* dst, int count, const SDL_Color& mod, bool modulateColor) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wideMod = _mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        auto* d = reinterpret_cast<__m128i*>(dst + i);
        const bool clear = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), zero)) == 0xFFFF;
        if (clear) {
            if (!kTargetAlpha) _mm_storeu_si128(d, _mm_andnot_si128(alphaBits, _mm_loadu_si128(d)));
            continue;
        }
        const __m128i target = _mm_loadu_si128(d);
        __m128i out = _mm_packus_epi16(blendWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(target, zero), wideMod),
                                       blendWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(target, zero), wideMod));
        if (!kTargetAlpha) out = _mm_andnot_si128(alphaBits, out);
        _mm_storeu_si128(d, out);
    }
#endif
    for (; i < count; ++i) dst[i] = blendPixel<kTargetAlpha>(src[i], dst[i], mod, modulateColor);
}

}  // namespace

void blendFaded(const void* source, int sourcePitch, const SDL_Rect& from, SDL_Surface* target, const SDL_Rect& to,
                const SDL_Rect& clip, const SDL_Color& mod, Mirror mirror) {
    // SDL modulates colour only when the colour is not white.
    const bool modulateColor = (mod.r & mod.g & mod.b) != 0xFF;
    const bool targetAlpha = target->format->format == SDL_PIXELFORMAT_ARGB8888;
    forEachCopiedRow(
        source, sourcePitch, from, target, to, clip,
        [&](const uint32_t* src, uint32_t* dst, int width) {
            if (targetAlpha)
                blendRow<true>(src, dst, width, mod, modulateColor);
            else
                blendRow<false>(src, dst, width, mod, modulateColor);
        },
        mirror);
}

}  // namespace eng
