#pragma once
// The SDL side of the renderer and its textures: the state Renderer.cpp and
// Texture.cpp share. Only the render backend's own sources (and the tests of
// that backend) include this header; the engine's headers name no SDL type.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

#include "engine/render/ImageDecoder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/StretchCache.h"

namespace eng {

struct Renderer::Backend {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;    // the off-screen target
    SDL_Surface* lastFrame = nullptr;  // copy of the last finished frame
    bool videoStarted = false;
    bool software = false;   // SDL's software renderer draws (off screen, or in the window)
    StretchCache stretches;  // the software renderer's scaled pictures, stretched once
    // The textures SDL has stretched since this renderer was made. Its first
    // stretch of a texture marks the texture's blit map for scaling, and its
    // plain copies of that texture take other (not quite equal) blending
    // routines from then on; the frame where that happens is drawn whole.
    std::unordered_set<uint64_t> stretchedTextures;

    static Backend& of(const Renderer& renderer) { return *renderer.m_backend; }
};

struct Texture::Backend {
    // ARGB8888 copy, for (re-)uploads. The software renderer's copy is the
    // only one: its upload takes the pixels over, and they come back here
    // before that renderer is destroyed.
    SDL_Surface* pixels = nullptr;
    SDL_Texture* uploaded = nullptr;  // null in the null render mode
    unsigned generation = 0;          // renderer generation of `uploaded`
    unsigned failedGeneration = 0;    // an upload failed there: don't retry
    bool blending = true;             // the uploaded copy's blend mode is BLEND (else NONE)

    static Backend& of(const Texture& texture) { return *texture.m_backend; }
    // Copies the surface; the caller keeps (and frees) it. Autoreleased, or
    // null with a log line.
    static Texture* createWithSurface(SDL_Surface* surface);
    // Takes over an ARGB8888 surface (`opaque`: known to have no alpha).
    static Texture* createFromARGB(SDL_Surface* argb, const std::string& name, bool opaque);
    // A texture of the header's size without pixels, for the null target.
    static Texture* createSized(const ImageHeader& header, const std::string& name);

    // The copy on the current backend renderer, made (again) on demand after
    // the renderer was created anew. Null in the null target.
    SDL_Texture* upload(const std::string& name);
    void dropUpload();
    // Moves the pixels into a new streaming texture of the software renderer
    // (its pixels can be read back); null when that fails.
    SDL_Texture* uploadOnce();
    // On the software renderer: a new copy there, filled by `decode` (false:
    // it failed, logged, and the copy goes). False when there is no such
    // renderer or its copy cannot be written in place.
    bool decodeIntoUpload(int width, int height, const std::function<bool(uint32_t*)>& decode, bool& opaque,
                          bool& decoded);
    void adopt(SDL_Texture* copy);  // the copy on the current renderer, blended and filtered
    // Before a renderer is destroyed: every texture forgets its copy there,
    // and those whose only pixels were there get them back.
    static void takeBackPixels();
    // An opaque texture drawn at full alpha is copied: the same pixels as
    // blending them, for a fraction of the work on the software renderer.
    void setBlending(bool blend);
};

}  // namespace eng
