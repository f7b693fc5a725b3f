// The opaque copy writes the bytes SDL's own unblended 1:1 blit writes onto
// an XRGB window surface.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/sdl/OpaqueCopy.h"

using namespace eng;

namespace {

SDL_Surface* patterned(Uint32 format, int w, int h, uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = (uint32_t(x) * 2654435761u + uint32_t(y) * seed);
    return s;
}

TEST(OpaqueCopyTest, CopiesGiveSdlsBytesOntoAnXrgbSurface) {
    SDL_Surface* source = patterned(SDL_PIXELFORMAT_ARGB8888, 64, 48, 40503u);
    struct Case {
        const char* name;
        SDL_Rect from, to, clip;
    };
    const std::vector<Case> cases = {
        {"whole", {0, 0, 64, 48}, {10, 5, 64, 48}, {0, 0, 120, 90}},
        {"a piece", {7, 3, 30, 20}, {50, 40, 30, 20}, {0, 0, 120, 90}},
        {"cut by a clip", {0, 0, 64, 48}, {20, 20, 64, 48}, {30, 25, 17, 9}},
        {"past the target's edges", {0, 0, 64, 48}, {-20, 70, 64, 48}, {0, 0, 120, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* bySdl = patterned(SDL_PIXELFORMAT_RGB888, 120, 90, 7u);
        SDL_Surface* byUs = patterned(SDL_PIXELFORMAT_RGB888, 120, 90, 7u);
        ASSERT_TRUE(copiesOpaqueOnto(byUs));
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetClipRect(bySdl, &c.clip);
        SDL_Rect from = c.from, at = c.to;
        ASSERT_EQ(SDL_BlitSurface(source, &from, bySdl, &at), 0);
        copyOpaque(source->pixels, source->pitch, c.from, byUs, c.to, c.clip);
        EXPECT_EQ(std::memcmp(bySdl->pixels, byUs->pixels, size_t(bySdl->pitch) * 90), 0);
        SDL_FreeSurface(bySdl);
        SDL_FreeSurface(byUs);
    }
    SDL_FreeSurface(source);
}

}  // namespace
