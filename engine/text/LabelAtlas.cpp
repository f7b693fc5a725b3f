/*
 * Draws a string as a row of equal cells cut from one texture, one quad per character. create
 * settles the texture, cell size and first character, and setString then derives the content size
 * from them. pixelsPerUnit decides whether the cell size counts as pixels or design units;
 * glyphCount, glyphSize and draw all go through it, so that the cells they assume agree.
 */
#include "engine/text/LabelAtlas.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               char startChar) {
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("LabelAtlas: %s has no usable glyph size (%d x %d)", charMapFile.c_str(), itemWidth, itemHeight);
        return nullptr;
    }
    Texture* texture = TextureCache::shared().addImage(charMapFile);
    if (!texture) {
        log("LabelAtlas: %s is missing", charMapFile.c_str());
        return nullptr;
    }
    LabelAtlas* label = new LabelAtlas();
    label->setAnchorPoint(Point(0.5f, 0.5f));
    label->m_file = charMapFile;
    label->m_texture = texture;
    // The label's own reference, released in the destructor.
    texture->retain();
    label->m_itemWidth = itemWidth;
    label->m_itemHeight = itemHeight;
    label->m_startChar = startChar;
    // Must follow the texture and cell size, because the content size is computed from both.
    label->setString(text);
    label->autorelease();
    return label;
}

LabelAtlas::~LabelAtlas() { releaseAndNull(m_texture); }

float LabelAtlas::pixelsPerUnit() const {
    // A one-row atlas exactly as high as the glyph size was given in pixels;
    // otherwise the size is in design units, drawn at the content scale.
    if (m_texture && m_texture->pixelsHigh() == m_itemHeight) return 1;
    return Director::shared().getContentScaleFactor();
}

int LabelAtlas::glyphCount() const {
    if (!m_texture) return 0;
    float f = pixelsPerUnit();
    // Cells are rounded to whole pixels. A 20 x 30 cell at scale 2 is 40 x 60 pixels, so a 400 x
    // 60 image holds 10 x 1 glyphs; a partial cell at an edge is not counted.
    int cellW = static_cast<int>(std::lround(m_itemWidth * f));
    int cellH = static_cast<int>(std::lround(m_itemHeight * f));
    if (cellW <= 0 || cellH <= 0) return 0;
    return (m_texture->pixelsWide() / cellW) * (m_texture->pixelsHigh() / cellH);
}

Size LabelAtlas::glyphSize() const {
    // Is 1 for sizes in design units. For sizes in pixels it divides by the content scale: a 20 x
    // 30 pixel cell at scale 2 covers 10 x 15 units.
    float k = pixelsPerUnit() / Director::shared().getContentScaleFactor();
    return Size(static_cast<float>(m_itemWidth) * k, static_cast<float>(m_itemHeight) * k);
}

void LabelAtlas::setString(const std::string& text) {
    m_text = text;
    Size glyph = glyphSize();
    // Counts bytes, not code points, so a multi-byte UTF-8 character takes several cells.
    setContentSize(Size(glyph.width * static_cast<float>(text.size()), glyph.height));
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (!m_texture || m_text.empty()) return;
    float f = pixelsPerUnit();
    float cellW = std::round(m_itemWidth * f), cellH = std::round(m_itemHeight * f);
    int columns = static_cast<int>(m_texture->pixelsWide() / cellW);
    int count = glyphCount();
    // An image narrower than one cell has no columns, and the modulo below would divide by zero.
    if (columns <= 0) return;
    float alpha = std::fmax(0.0f, std::fmin(1.0f, opacity));
    const Color3B& tint = getColor();
    Color4B color(tint.r, tint.g, tint.b, static_cast<uint8_t>(std::lround(alpha * 255)));
    Size glyph = glyphSize();
    float w = glyph.width, h = glyph.height;
    for (size_t i = 0; i < m_text.size(); ++i) {
        // Unsigned values keep bytes above 127 positive. With '0' as first character, '5' gives 53
        // - 48 = 5.
        int index = static_cast<unsigned char>(m_text[i]) - static_cast<unsigned char>(m_startChar);
        if (index < 0 || index >= count) continue;  // outside the atlas: a blank cell
        float x0 = w * static_cast<float>(i);
        Point corners[4] = {transform.apply(Point(x0, 0)), transform.apply(Point(x0 + w, 0)),
                            transform.apply(Point(x0, h)), transform.apply(Point(x0 + w, h))};
        // With 10 columns, index 12 lies in column 2 of row 1.
        Rect cell(static_cast<float>(index % columns) * cellW, static_cast<float>(index / columns) * cellH, cellW,
                  cellH);
        renderer.drawQuad(m_texture, corners, cell, color);
    }
}

}  // namespace eng
