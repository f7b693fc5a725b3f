#pragma once
// A picture blended 1:1 by its own alpha onto the target, neither faded nor
// tinted, with the pixels SDL's own blit gives. On x86 SDL 2.26 sends such a
// blit of ARGB8888 pixels onto an ARGB or XRGB target to its MMX routine,
// one pixel at a time; this does the same arithmetic four pixels at a time,
// and passes over the runs a sprite's edges and holes leave transparent.
#include <SDL.h>

#include "engine/render/sdl/CopyRows.h"

namespace eng {

// Whether blendAlpha draws onto `target`: ARGB8888 or XRGB8888 targets, on
// processors where SDL blends with its MMX routine (elsewhere SDL picks
// another routine with its own rounding, and draws such copies itself).
bool blendsAlphaOnto(const SDL_Surface* target);

// Blends `from` of the ARGB8888 pixels `source` (row pitch in bytes) onto
// `target` at `to`'s top left, cut by `clip` (target pixels), as SDL blends
// a surface copied 1:1 with blend mode BLEND and no colour or alpha
// modulation. `to` has `from`'s size. A
// mirrored copy is blended as SDL blends the mirrored picture it makes.
void blendAlpha(const void* source, int sourcePitch, const SDL_Rect& from, SDL_Surface* target, const SDL_Rect& to,
                const SDL_Rect& clip, Mirror mirror = {});

}  // namespace eng
