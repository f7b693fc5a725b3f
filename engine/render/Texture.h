#pragma once
// An image uploaded to the renderer. Sizes in pixels; `contentSize` is the
// size in design units (pixels divided by the content scale).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

// How a texture is sampled past its edges (every texture is filtered
// linearly): a repeating texture tiles a sprite rectangle that runs beyond
// the image instead of stretching what is there.
struct TexParams {
    bool repeatX = false;
    bool repeatY = false;
};

class Texture : public Ref {
public:
    // Both return an autoreleased texture, or null with a log line.
    // An image file (PNG, JPG) found through the search paths. Its header is
    // read at once; its pixels are decoded when it is first drawn (or its
    // pixels are first asked for), so a picture a screen never shows costs
    // only its file's bytes.
    static Texture* createWithFile(const std::string& name);
    // Straight (not premultiplied) RGBA, 4 bytes a pixel, row after row from
    // the top.
    static Texture* createWithRGBA(const uint8_t* pixels, int width, int height);
    ~Texture() override;

    int pixelsWide() const { return m_width; }
    int pixelsHigh() const { return m_height; }
    Size contentSize() const;
    const std::string& name() const { return m_name; }
    // A number no other texture of the run has. A texture's pixels never
    // change, so the renderer tells two frames' pictures apart by it.
    uint64_t serial() const { return m_serial; }

    // Whether the texture has a copy on the current backend renderer, made
    // (again) on demand after the renderer was created anew. False in the
    // null target, and for a picture whose pixels turned out damaged.
    bool ensureUploaded() const;
    // Whether the decoded pixels are kept (not when the null target was
    // chosen); decodes a picture not decoded yet.
    bool hasPixels() const;
    // Every pixel is fully opaque (a photo, a background): the renderer
    // copies it without blending wherever nothing fades it. Known once the
    // pixels are decoded, i.e. after `ensureUploaded`.
    bool isOpaque() const { return m_opaque; }
    // Whether the picture's file is still waiting to be decoded.
    bool decodePending() const { return m_encoded != nullptr; }
    // Bytes of decoded pixels the texture holds (4 a pixel), 0 before they
    // are decoded and in the null target.
    size_t pixelBytes() const;

    void setTexParameters(const TexParams& params) { m_params = params; }
    const TexParams& texParameters() const { return m_params; }

    // The backend's pixels and uploaded copy; only the render backend's own
    // sources see inside.
    struct Backend;

private:
    Texture();
    // Decodes the kept file into pixels; on failure logs the file's name
    // and leaves the texture without pixels (it draws nothing).
    void decodeNow() const;
    bool holdsPixels() const;
    struct Encoded;

    int m_width = 0, m_height = 0;
    uint64_t m_serial = 0;
    mutable bool m_opaque = false;
    std::string m_name;
    TexParams m_params;
    std::unique_ptr<Backend> m_backend;
    mutable std::unique_ptr<Encoded> m_encoded;  // the file, until its first decode
};

}  // namespace eng
