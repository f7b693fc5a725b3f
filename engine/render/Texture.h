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
    // Decodes an image file (PNG, JPG) found through the search paths.
    static Texture* createWithFile(const std::string& name);
    // Straight (not premultiplied) RGBA, 4 bytes a pixel, row after row from
    // the top.
    static Texture* createWithRGBA(const uint8_t* pixels, int width, int height);
    static Texture* createWithSurface(SDL_Surface* surface);
    ~Texture() override;

    int pixelsWide() const { return m_width; }
    int pixelsHigh() const { return m_height; }
    Size contentSize() const;
    const std::string& name() const { return m_name; }

    SDL_Texture* backendTexture() const { return m_texture; }

private:
    Texture() = default;
    int m_width = 0, m_height = 0;
    std::string m_name;
    SDL_Texture* m_texture = nullptr;  // null in the null render mode
};

}  // namespace eng
