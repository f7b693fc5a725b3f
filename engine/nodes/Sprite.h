#pragma once
// A node that draws a texture rectangle (from a file, a texture or a cached
// sprite frame), tinted by its colour and opacity, optionally flipped.
#include <string>

#include "engine/nodes/Node.h"

namespace eng {

class Texture;
class SpriteFrame;

// Sprites anchor at their centre (0.5, 0.5). The factories return
// autoreleased sprites.
class Sprite : public Node {
public:
    Sprite();
    static Sprite* create();                              // empty, draws nothing
    static Sprite* create(const std::string& imageFile);  // null when missing
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rectPixels);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);  // null when absent
    ~Sprite() override;

    bool initWithTexture(Texture* texture, const Rect& rectPixels);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture; }
    // Texture rectangle in pixels (origin top left of the image); sets the
    // content size to rect / content scale.
    void setTextureRect(const Rect& rectPixels);
    const Rect& getTextureRect() const { return m_rect; }

    // Shows the frame's texture piece; the content size becomes the frame's
    // untrimmed size. A null frame is ignored.
    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return m_frame; }
    bool isFrameDisplayed(SpriteFrame* frame) const { return m_frame == frame; }

    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

protected:
    void showPiece(const Rect& rectPixels, bool rotated, const Size& untrimmedPixels, const Point& offsetPixels);
    void quadTexCoords(Point uv[4]) const;
    // Whether the rectangle runs past the image of a texture that repeats.
    bool needsTiling() const;
    // The rectangle as whole images side by side and the pieces left over.
    void drawTiled(Renderer& renderer, const AffineTransform& transform, const Color4B& color, float x, float y);

    Texture* m_texture = nullptr;
    SpriteFrame* m_frame = nullptr;
    Rect m_rect;
    bool m_rectRotated = false;
    Point m_frameOffset;  // lower left of the drawn piece in node space (design units; trimmed frames)
    bool m_flipX = false, m_flipY = false;
};

}  // namespace eng
