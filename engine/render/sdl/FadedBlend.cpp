#include "engine/render/sdl/FadedBlend.h"

#include "engine/render/sdl/CopyRows.h"

#include <cstdint>

namespace eng {

bool blendsFadedOnto(const SDL_Surface* target) {
    return target &&
           (target->format->format == SDL_PIXELFORMAT_ARGB8888 || target->format->format == SDL_PIXELFORMAT_RGB888);
}

namespace {

// One row, the arithmetic of SDL's SDL_Blit_ARGB8888_{ARGB8888,RGB888}_Modulate_Blend.
template <bool kTargetAlpha>
void blendRow(const uint32_t* src, uint32_t* dst, int count, uint32_t modR, uint32_t modG, uint32_t modB, uint32_t modA,
              bool modulateColor) {
    for (int i = 0; i < count; ++i) {
        const uint32_t srcPixel = src[i];
        uint32_t srcA = ((srcPixel >> 24) * modA) / 255;
        if (srcA == 0) {
            // (255 * d) / 255 is d: only an XRGB target's unused byte is written.
            if (!kTargetAlpha) dst[i] &= 0x00FFFFFFu;
            continue;
        }
        uint32_t srcR = (srcPixel >> 16) & 0xFF, srcG = (srcPixel >> 8) & 0xFF, srcB = srcPixel & 0xFF;
        if (modulateColor) {
            srcR = (srcR * modR) / 255;
            srcG = (srcG * modG) / 255;
            srcB = (srcB * modB) / 255;
        }
        if (srcA < 255) {
            srcR = (srcR * srcA) / 255;
            srcG = (srcG * srcA) / 255;
            srcB = (srcB * srcA) / 255;
        }
        const uint32_t dstPixel = dst[i];
        const uint32_t dstR = srcR + ((255 - srcA) * ((dstPixel >> 16) & 0xFF)) / 255;
        const uint32_t dstG = srcG + ((255 - srcA) * ((dstPixel >> 8) & 0xFF)) / 255;
        const uint32_t dstB = srcB + ((255 - srcA) * (dstPixel & 0xFF)) / 255;
        uint32_t out = (dstR << 16) | (dstG << 8) | dstB;
        if (kTargetAlpha) out |= (srcA + ((255 - srcA) * (dstPixel >> 24)) / 255) << 24;
        dst[i] = out;
    }
}

}  // namespace

void blendFaded(const void* source, int sourcePitch, const SDL_Rect& from, SDL_Surface* target, const SDL_Rect& to,
                const SDL_Rect& clip, const SDL_Color& mod) {
    // SDL modulates colour only when the colour is not white.
    const bool modulateColor = (mod.r & mod.g & mod.b) != 0xFF;
    const bool targetAlpha = target->format->format == SDL_PIXELFORMAT_ARGB8888;
    forEachCopiedRow(source, sourcePitch, from, target, to, clip, [&](const uint32_t* src, uint32_t* dst, int width) {
        if (targetAlpha)
            blendRow<true>(src, dst, width, mod.r, mod.g, mod.b, mod.a, modulateColor);
        else
            blendRow<false>(src, dst, width, mod.r, mod.g, mod.b, mod.a, modulateColor);
    });
}

}  // namespace eng
