#pragma once
// Where SDL's software renderer (SDL 2.26) puts the pixels of an upright,
// one-coloured textured quad. It does not rasterise such a quad: it turns it
// into a rectangle copy, 1:1 when the sizes match, and otherwise stretches
// the source rectangle (SDL_SoftStretchLinear) to a destination rectangle
// that it has already cut by the clip, then blends that stretched picture 1:1.
// Knowing both rectangles the same way SDL finds them lets the renderer
// stretch a picture once, keep it and copy it 1:1 itself (see StretchCache.h),
// with the same pixels, and cut such a copy by any clip exactly.
#include <SDL.h>

#include "engine/render/sdl/CopyRows.h"

namespace eng {

struct SoftwareCopy {
    enum class Kind {
        Triangles,  // rasterised as triangles (or not known): a clip may change its pixels
        Rectangle,  // mirrored and scaled, filled or not drawn at all: SDL makes its whole picture
                    // first, so a clip cuts that exactly
        OneToOne,   // copied pixel for pixel from `from` to `to`
        Mirrored,   // `from` mirrored as `mirror` says into a picture of its own, copied 1:1 to `to`
        Stretched,  // `from` stretched to the size of `to`, then copied 1:1 to `to`
        Filled,     // an untextured quad: the rectangle `to` filled (blended) with its colour
    };
    Kind kind = Kind::Triangles;
    SDL_Rect from{};  // in the texture's pixels
    SDL_Rect to{};    // in the target's pixels; a stretched copy may reach past the target, and the 1:1
                      // copy of it is cut there
    Mirror mirror;
};

// The quad's four vertices in the order the renderer hands them to SDL as
// the triangles (0, 1, 2) and (2, 1, 3): positions in target pixels, texture
// coordinates (0..1) and colours. `clip` is the clip SDL cuts the draw by
// (the whole target when there is none); the target is `targetWidth` x
// `targetHeight` pixels, drawn at a render scale of 1 from its top left.
SoftwareCopy placeSoftwareCopy(const float xy[8], const float uv[8], const SDL_Color colors[4], int textureWidth,
                               int textureHeight, const SDL_Rect& clip, int targetWidth, int targetHeight);

// The same for an untextured quad, which SDL fills as a rectangle (always
// blending it) when it reads it as one: Filled, with the rectangle `to`
// before the clip cuts it; otherwise Triangles, or Rectangle when it draws
// nothing.
SoftwareCopy placeSoftwareFill(const float xy[8], const SDL_Color colors[4]);

}  // namespace eng
