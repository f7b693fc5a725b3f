#pragma once
// A rectangle of a texture, as a named piece of an atlas.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Texture;

class SpriteFrame : public Ref {
public:
    // rectPixels: the piece in texture pixels. rotated: stored turned 90
    // degrees clockwise in the atlas. offset / originalSize in pixels, for
    // trimmed pieces (offset of the piece's centre from the untrimmed centre).
    static SpriteFrame* create(Texture* texture, const Rect& rectPixels, bool rotated = false,
                               const Point& offsetPixels = Point(), const Size& originalSizePixels = Size());
    ~SpriteFrame() override;

    Texture* texture() const { return m_texture; }
    const Rect& rectPixels() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Point& offsetPixels() const { return m_offset; }
    const Size& originalSizePixels() const { return m_originalSize; }
    // Untrimmed size in design units.
    Size contentSize() const;

private:
    SpriteFrame() = default;
    Texture* m_texture = nullptr;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset;
    Size m_originalSize;
};

}  // namespace eng
