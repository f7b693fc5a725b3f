#pragma once
// A label drawn from a character atlas image ("number0.png" style): glyph
// cells of equal size in one row (or several rows, read left to right, top
// to bottom), in ASCII order from a first character. Characters outside the
// atlas are drawn as blanks of one cell width.
#include <string>

#include "engine/nodes/Node.h"
#include "engine/text/LabelText.h"

namespace eng {

class Texture;

class LabelAtlas : public Node, public LabelText {
public:
    // itemWidth / itemHeight: the size of one glyph cell, in pixels of the
    // image when the image is one row exactly itemHeight high, otherwise in
    // design units (the image then holds the cells at the content scale).
    // Null when the image is missing or the cell size is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              char startChar);
    ~LabelAtlas() override;

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_text; }
    const std::string& getCharMapFile() const { return m_file; }
    int itemWidth() const { return m_itemWidth; }
    int itemHeight() const { return m_itemHeight; }
    char startChar() const { return m_startChar; }
    // Number of glyph cells the image holds.
    int glyphCount() const;
    // One glyph's size in design units.
    Size glyphSize() const;

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

private:
    LabelAtlas() = default;
    float pixelsPerUnit() const;
    std::string m_text;
    std::string m_file;
    Texture* m_texture = nullptr;
    int m_itemWidth = 0, m_itemHeight = 0;
    char m_startChar = ' ';
};

}  // namespace eng
