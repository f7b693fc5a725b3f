#pragma once
// An unblended, untinted 1:1 copy of ARGB8888 pixels onto SDL's XRGB window
// surface, with the bytes SDL's own blit writes (the colour bytes, the unused
// byte cleared). SDL copies pixel by pixel there (the formats differ, so no
// memcpy); this copies four pixels at a time. The background copied into
// every changed box is such a copy.
#include <SDL.h>

namespace eng {

// Whether copyOpaque draws onto `target` (XRGB8888 targets; an ARGB8888
// target is already a plain memory copy in SDL).
bool copiesOpaqueOnto(const SDL_Surface* target);

// Copies `from` of the ARGB8888 pixels `source` (row pitch in bytes) onto
// `target` at `to`'s top left, cut by `clip` (target pixels).
void copyOpaque(const void* source, int sourcePitch, const SDL_Rect& from, SDL_Surface* target, const SDL_Rect& to,
                const SDL_Rect& clip);

}  // namespace eng
