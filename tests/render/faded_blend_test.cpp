// The renderer's own blends give the bytes SDL's own 1:1 blit gives for a
// blended copy, faded, tinted or neither, on both kinds of target the
// software renderer draws on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/sdl/AlphaBlend.h"
#include "engine/render/sdl/FadedBlend.h"

using namespace eng;

namespace {

SDL_Surface* surface(Uint32 format, int w, int h, uint32_t (*pixelAt)(int, int)) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = pixelAt(x, y);
    return s;
}

bool sameBytes(const SDL_Surface* a, const SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0)
            return false;
    return true;
}

TEST(FadedBlendTest, EveryAlphaAndModulationGivesSdlsBytes) {
    // Every source alpha along x, colours along y; the target's unused byte holds garbage.
    SDL_Surface* source = surface(SDL_PIXELFORMAT_ARGB8888, 256, 12, [](int x, int y) {
        return uint32_t(x) << 24 | uint32_t(y * 23 % 256) << 16 | uint32_t(255 - x) << 8 | uint32_t((x * y) % 256);
    });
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
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (format == SDL_PIXELFORMAT_RGB888 ? " onto XRGB" : " onto ARGB"));
            auto background = [](int x, int y) {
                return uint32_t(0xAB) << 24 | uint32_t(x * 3 % 256) << 16 | uint32_t(y * 7 % 256) << 8 | 0x5Au;
            };
            SDL_Surface* bySdl = surface(format, 300, 40, background);
            SDL_Surface* byUs = surface(format, 300, 40, background);
            ASSERT_TRUE(blendsFadedOnto(byUs));
            SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceColorMod(source, c.mod.r, c.mod.g, c.mod.b);
            SDL_SetSurfaceAlphaMod(source, c.mod.a);
            SDL_SetClipRect(bySdl, &c.clip);
            SDL_Rect at = c.to;
            ASSERT_EQ(SDL_BlitSurface(source, nullptr, bySdl, &at), 0);
            blendFaded(source->pixels, source->pitch, SDL_Rect{0, 0, 256, 12}, byUs, c.to, c.clip, c.mod);
            EXPECT_TRUE(sameBytes(bySdl, byUs));
            SDL_FreeSurface(bySdl);
            SDL_FreeSurface(byUs);
        }
    }
    SDL_FreeSurface(source);
}

TEST(AlphaBlendTest, EveryAlphaOverEveryTargetByteGivesSdlsBytes) {
    // Every source alpha along x with colours along y; rows of the target
    // differ in every byte (its alpha too), and the odd widths and places
    // leave pixels past the last group of four.
    SDL_Surface* source = surface(SDL_PIXELFORMAT_ARGB8888, 259, 16, [](int x, int y) {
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
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (format == SDL_PIXELFORMAT_RGB888 ? " onto XRGB" : " onto ARGB"));
            SDL_Surface* bySdl = surface(format, 300, 40, background);
            SDL_Surface* byUs = surface(format, 300, 40, background);
            if (!blendsAlphaOnto(byUs)) GTEST_SKIP() << "SDL blends with another routine here";
            SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceColorMod(source, 255, 255, 255);
            SDL_SetSurfaceAlphaMod(source, 255);
            SDL_SetClipRect(bySdl, &c.clip);
            SDL_Rect from = c.from, at = c.to;
            ASSERT_EQ(SDL_BlitSurface(source, &from, bySdl, &at), 0);
            blendAlpha(source->pixels, source->pitch, c.from, byUs, c.to, c.clip);
            EXPECT_TRUE(sameBytes(bySdl, byUs));
            SDL_FreeSurface(bySdl);
            SDL_FreeSurface(byUs);
        }
    }
    SDL_FreeSurface(source);
}

}  // namespace
