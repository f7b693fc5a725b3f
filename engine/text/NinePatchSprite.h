#pragma once
// A sprite stretched in nine pieces: the corners keep their size, the edges
// stretch along one axis and the centre along both, so one panel image
// serves every panel size.
#include <string>

#include "engine/nodes/Node.h"

namespace eng {

class Texture;
class SpriteFrame;

class NinePatchSprite : public Node {
public:
    // insets: left, top, right and bottom border widths in design units,
    // stored in a Rect as origin = (left, top), size = (right, bottom).
    // Null when the image or frame is missing.
    static NinePatchSprite* create(const std::string& imageFile, const Rect& insets);
    static NinePatchSprite* createWithSpriteFrameName(const std::string& frameName, const Rect& insets);
    static NinePatchSprite* createWithTexture(Texture* texture, const Rect& rectPixels, const Rect& insets);
    ~NinePatchSprite() override;

    // The drawn size is the content size; by default the image's own size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Rect& getInsets() const { return m_insets; }
    void setInsets(const Rect& insets) { m_insets = insets; }
    // Change the picture, keeping size and insets.
    void setTexture(Texture* texture, const Rect& rectPixels);
    bool setImage(const std::string& imageFile);
    Texture* getTexture() const { return m_texture; }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

private:
    NinePatchSprite() = default;
    Texture* m_texture = nullptr;
    Rect m_rect;    // pixels of the texture
    Rect m_insets;  // design units: left, top, right, bottom
};

}  // namespace eng
