#pragma once
// The SDL_ttf side of the font cache: what a cached face holds. Only the text
// backend's own sources include this header.
#include <SDL_ttf.h>

#include "engine/text/FontCache.h"

namespace eng {

struct FontCache::Face {
    TTF_Font* ttf = nullptr;
};

}  // namespace eng
