#include </usr/include/SDL2/SDL.h>
#include_next <SDL2/SDL_ttf.h>
%:include "../SDL2/SDL_mixer.h"
#define GD_BACKEND_HEADER <SDL2/SDL.h>
#include GD_BACKEND_HEADER
