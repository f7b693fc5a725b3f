#pragma once
// An image uploaded to the renderer. Sizes in pixels; `contentSize` is the
// size in design units (pixels divided by the content scale).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct SDL_Texture;
struct SDL_Surface;

namespace eng {

class Texture : public Ref {
public:
    // All three return an autoreleased texture, or null with a log line.
    // Decodes an image file (PNG, JPG) found through the search paths.
    static Texture* createWithFile(const std::string& name);
    // Straight (not premultiplied) RGBA, 4 bytes a pixel, row after row from
    // the top.
    static Texture* createWithRGBA(const uint8_t* pixels, int width, int height);
    // Copies the surface; the caller keeps (and frees) it.
    static Texture* createWithSurface(SDL_Surface* surface);
    ~Texture() override;

    int pixelsWide() const { return m_width; }
    int pixelsHigh() const { return m_height; }
    Size contentSize() const;
    const std::string& name() const { return m_name; }

    // The copy uploaded to the current backend renderer, made (again) on
    // demand after the renderer was created anew. Null in the null target.
    SDL_Texture* backendTexture() const;
    // Whether the decoded pixels are kept (not when the null target was chosen).
    bool hasPixels() const { return m_pixels != nullptr; }

private:
    Texture() = default;
    static Texture* createFromARGB(SDL_Surface* argb, const std::string& name);
    void dropBackendTexture() const;

    int m_width = 0, m_height = 0;
    std::string m_name;
    SDL_Surface* m_pixels = nullptr;  // ARGB8888 copy, for (re-)uploads
    mutable SDL_Texture* m_texture = nullptr;  // null in the null render mode
    mutable unsigned m_generation = 0;         // renderer generation of m_texture
    mutable unsigned m_failedGeneration = 0;   // an upload failed there: don't retry
};

}  // namespace eng
