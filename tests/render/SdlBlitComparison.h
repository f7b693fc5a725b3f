#pragma once
// The renderer's own 1:1 copies held to SDL's blit: the same copy drawn by
// SDL_BlitSurface and by the renderer onto two equal targets, compared byte
// for byte (the tests of the opaque copy and of the blends).
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace rendertest {

using PixelAt = uint32_t (*)(int x, int y);

// A 32-bit surface of `format`, each pixel pixelAt(x, y) as it is stored.
inline SDL_Surface* filledSurface(Uint32 format, int width, int height, PixelAt pixelAt) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = pixelAt(x, y);
    return s;
}

inline bool sameBytes(const SDL_Surface* a, const SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0)
            return false;
    return true;
}

// A blit of `from` of a source to `to`'s top left, cut by `clip`, with a
// blend mode and a colour and alpha modulation.
struct SdlBlit {
    SDL_BlendMode blend;
    SDL_Color mod;
    SDL_Rect from, to, clip;
};

// The target a copy is drawn onto: its format, size and first pixels.
struct BlitTarget {
    Uint32 format;
    int width, height;
    PixelAt background;
};

// Draws `blit` of `source` by SDL onto one target and by `ours` (handed
// the other) onto a second, equal one; true when every byte agrees.
inline bool matchesSdlBlit(SDL_Surface* source, const SdlBlit& blit, const BlitTarget& target,
                           const std::function<void(SDL_Surface*)>& ours) {
    SDL_Surface* bySdl = filledSurface(target.format, target.width, target.height, target.background);
    SDL_Surface* byUs = filledSurface(target.format, target.width, target.height, target.background);
    SDL_SetSurfaceBlendMode(source, blit.blend);
    SDL_SetSurfaceColorMod(source, blit.mod.r, blit.mod.g, blit.mod.b);
    SDL_SetSurfaceAlphaMod(source, blit.mod.a);
    SDL_SetClipRect(bySdl, &blit.clip);
    SDL_Rect from = blit.from, at = blit.to;
    const bool blitted = SDL_BlitSurface(source, &from, bySdl, &at) == 0;
    ours(byUs);
    const bool same = blitted && sameBytes(bySdl, byUs);
    SDL_FreeSurface(bySdl);
    SDL_FreeSurface(byUs);
    return same;
}

}  // namespace rendertest
