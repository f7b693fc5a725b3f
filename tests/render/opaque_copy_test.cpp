// The opaque copy writes the bytes SDL's own unblended 1:1 blit writes onto
// an XRGB window surface.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/sdl/OpaqueCopy.h"
#include "render/SdlBlitComparison.h"

using namespace eng;
using namespace rendertest;

namespace {

TEST(OpaqueCopyTest, CopiesGiveSdlsBytesOntoAnXrgbSurface) {
    SDL_Surface* source = filledSurface(SDL_PIXELFORMAT_ARGB8888, 64, 48,
                                        [](int x, int y) { return uint32_t(x) * 2654435761u + uint32_t(y) * 40503u; });
    const BlitTarget target{SDL_PIXELFORMAT_RGB888, 120, 90,
                            [](int x, int y) { return uint32_t(x) * 2654435761u + uint32_t(y) * 7u; }};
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
        const SdlBlit blit{SDL_BLENDMODE_NONE, {255, 255, 255, 255}, c.from, c.to, c.clip};
        EXPECT_TRUE(matchesSdlBlit(source, blit, target, [&](SDL_Surface* byUs) {
            ASSERT_TRUE(copiesOpaqueOnto(byUs));
            copyOpaque(source->pixels, source->pitch, c.from, byUs, c.to, c.clip);
        }));
    }
    SDL_FreeSurface(source);
}

}  // namespace
