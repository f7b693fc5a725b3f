// The renderer's own blends give the bytes SDL's own 1:1 blit gives for a
// blended copy, faded, tinted or neither, on both kinds of target the
// software renderer draws on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sdl/AlphaBlend.h"
#include "engine/render/sdl/FadedBlend.h"
#include "render/SdlBlitComparison.h"

using namespace eng;
using namespace rendertest;

namespace {

std::string traceOf(const char* name, Uint32 format) {
    return std::string(name) + (format == SDL_PIXELFORMAT_RGB888 ? " onto XRGB" : " onto ARGB");
}

TEST(FadedBlendTest, EveryAlphaAndModulationGivesSdlsBytes) {
    // Every source alpha along x, colours along y; the target's unused byte holds garbage.
    SDL_Surface* source = filledSurface(SDL_PIXELFORMAT_ARGB8888, 256, 12, [](int x, int y) {
        return uint32_t(x) << 24 | uint32_t(y * 23 % 256) << 16 | uint32_t(255 - x) << 8 | uint32_t((x * y) % 256);
    });
    auto background = [](int x, int y) {
        return uint32_t(0xAB) << 24 | uint32_t(x * 3 % 256) << 16 | uint32_t(y * 7 % 256) << 8 | 0x5Au;
    };
    struct Case {
        const char* name;
        SDL_Color mod;
        SDL_Rect to, clip;
    };
    const std::vector<Case> cases = {
        {"half faded", {255, 255, 255, 128}, {10, 5, 256, 12}, {0, 0, 300, 40}},
        {"tinted and faded", {200, 150, 100, 128}, {10, 5, 256, 12}, {0, 0, 300, 40}},
        {"nearly gone", {255, 255, 255, 1}, {0, 0, 256, 12}, {0, 0, 300, 40}},
        {"nearly whole", {255, 255, 255, 254}, {3, 20, 256, 12}, {0, 0, 300, 40}},
        {"black and faded", {0, 0, 0, 77}, {30, 10, 256, 12}, {0, 0, 300, 40}},
        {"tinted, not faded", {200, 150, 100, 255}, {7, 9, 256, 12}, {0, 0, 300, 40}},
        {"cut by a clip", {120, 255, 30, 200}, {20, 8, 256, 12}, {50, 10, 100, 7}},
        {"past the target's edges", {255, 255, 255, 99}, {-40, -3, 256, 12}, {0, 0, 300, 40}},
    };
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        const BlitTarget target{format, 300, 40, background};
        for (const Case& c : cases) {
            SCOPED_TRACE(traceOf(c.name, format));
            const SdlBlit blit{SDL_BLENDMODE_BLEND, c.mod, {0, 0, 256, 12}, c.to, c.clip};
            EXPECT_TRUE(matchesSdlBlit(source, blit, target, [&](SDL_Surface* byUs) {
                ASSERT_TRUE(blendsFadedOnto(byUs));
                blendFaded(source->pixels, source->pitch, blit.from, byUs, c.to, c.clip, c.mod);
            }));
        }
    }
    SDL_FreeSurface(source);
}

TEST(AlphaBlendTest, EveryAlphaOverEveryTargetByteGivesSdlsBytes) {
    // Every source alpha along x with colours along y; rows of the target
    // differ in every byte (its alpha too), and the odd widths and places
    // leave pixels past the last group of four.
    SDL_Surface* source = filledSurface(SDL_PIXELFORMAT_ARGB8888, 259, 16, [](int x, int y) {
        const uint32_t alpha = x < 8 ? (y % 2 ? 0 : 255) : uint32_t(x - 3) % 256;  // runs of clear and opaque first
        return alpha << 24 | uint32_t(y * 37 % 256) << 16 | uint32_t(255 - x % 256) << 8 | uint32_t((x * 7 + y) % 256);
    });
    auto background = [](int x, int y) {
        return uint32_t(y * 17 % 256) << 24 | uint32_t(x * 3 % 256) << 16 | uint32_t(y * 29 % 256) << 8 |
               uint32_t(x * 11 % 256);
    };
    struct Case {
        const char* name;
        SDL_Rect from, to, clip;
    };
    const std::vector<Case> cases = {
        {"whole", {0, 0, 259, 16}, {5, 3, 259, 16}, {0, 0, 300, 40}},
        {"a piece at an odd place", {3, 2, 101, 11}, {33, 21, 101, 11}, {0, 0, 300, 40}},
        {"cut by a clip", {0, 0, 259, 16}, {20, 8, 259, 16}, {50, 10, 97, 7}},
        {"past the target's edges", {0, 0, 259, 16}, {-41, -5, 259, 16}, {0, 0, 300, 40}},
    };
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        const BlitTarget target{format, 300, 40, background};
        SDL_Surface* probe = filledSurface(format, 1, 1, background);
        const bool ours = blendsAlphaOnto(probe);
        SDL_FreeSurface(probe);
        if (!ours) GTEST_SKIP() << "SDL blends with another routine here";
        for (const Case& c : cases) {
            SCOPED_TRACE(traceOf(c.name, format));
            const SdlBlit blit{SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, c.from, c.to, c.clip};
            EXPECT_TRUE(matchesSdlBlit(source, blit, target, [&](SDL_Surface* byUs) {
                blendAlpha(source->pixels, source->pitch, c.from, byUs, c.to, c.clip);
            }));
        }
    }
    SDL_FreeSurface(source);
}

}  // namespace
