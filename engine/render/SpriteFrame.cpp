/*
 * Makes autoreleased records of one rectangle in an atlas texture, each holding a reference on
 * that texture until it is destroyed, and turns the untrimmed pixel size into design units.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Texture.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rectPixels, bool rotated, const Point& offsetPixels,
                                 const Size& originalSizePixels) {
    if (!texture) {
        log("SpriteFrame: no texture");
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    // This reference lasts until the destructor, so the texture cannot go while a frame still
    // points to it.
    assignRetained(frame->m_texture, texture);
    frame->m_rect = rectPixels;
    frame->m_rotated = rotated;
    frame->m_offset = offsetPixels;
    // An untrimmed piece is as large as its rectangle.
    bool trimmed = originalSizePixels.width > 0 && originalSizePixels.height > 0;
    frame->m_originalSize = trimmed ? originalSizePixels : rectPixels.size;
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() { releaseAndNull(m_texture); }

Size SpriteFrame::contentSize() const {
    float scale = Director::shared().getContentScaleFactor();
    // With a content scale factor of 2, a 100x60 pixel piece measures 50x30.
    return Size(m_originalSize.width / scale, m_originalSize.height / scale);
}

}  // namespace eng
