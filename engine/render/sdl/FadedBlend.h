#pragma once
// A faded or tinted (alpha- or colour-modulated) picture blended 1:1 onto
// the target, with the pixels SDL's own routine for it gives (SDL 2.26 sends
// every modulated blend of ARGB8888 pixels to one generic routine that works
// through every pixel; here four at a time). Where the source is transparent
// nothing changes but the unused byte of an XRGB target, so those pixels cost
// almost nothing: a pulsing, fading prompt or a fading sprite is mostly
// transparent.
#include <SDL.h>

#include "engine/render/sdl/CopyRows.h"

namespace eng {

// Whether blendFaded draws onto `target` (ARGB8888 or XRGB8888 targets).
bool blendsFadedOnto(const SDL_Surface* target);

// Blends `from` of the ARGB8888 pixels `source` (row pitch in bytes) onto
// `target` at `to`'s top left, cut by `clip` (target pixels), as SDL blends a
// surface copied 1:1 with blend mode BLEND and the colour and alpha
// modulation `mod` (an alpha below 255 or a colour other than white). `to` has `from`'s size. A
// mirrored copy is blended as SDL blends the mirrored picture it makes.
void blendFaded(const void* source, int sourcePitch, const SDL_Rect& from, SDL_Surface* target, const SDL_Rect& to,
                const SDL_Rect& clip, const SDL_Color& mod, Mirror mirror = {});

}  // namespace eng
