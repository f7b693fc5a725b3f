#pragma once
// A node that draws a texture rectangle (from a file, a texture or a cached
// sprite frame), tinted by its colour and opacity, optionally flipped.
#include <string>

#include "engine/nodes/Node.h"

namespace eng {

class Texture;
class SpriteFrame;

class Sprite : public Node {
public:
    static Sprite* create();                          // empty, draws nothing
    static Sprite* create(const std::string& imageFile);  // null when missing
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rectPixels);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);  // null when absent
    ~Sprite() override;

    bool initWithTexture(Texture* texture, const Rect& rectPixels);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture; }
    // Texture rectangle in pixels; sets the content size to rect / content scale.
    void setTextureRect(const Rect& rectPixels);
    const Rect& getTextureRect() const { return m_rect; }

    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return m_frame; }
    bool isFrameDisplayed(SpriteFrame* frame) const { return m_frame == frame; }

    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

protected:
    Texture* m_texture = nullptr;
    SpriteFrame* m_frame = nullptr;
    Rect m_rect;
    bool m_rectRotated = false;
    Point m_frameOffset;  // design units, for trimmed frames
    bool m_flipX = false, m_flipY = false;
};

}  // namespace eng
