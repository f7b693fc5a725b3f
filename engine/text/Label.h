#pragma once
// A text label drawn from a TTF font: one line, or wrapped into a box with
// horizontal and vertical alignment. Mixed-direction text (Arabic with
// digits or Latin words) is split into runs by the Unicode bidirectional
// algorithm and each run is shaped in its own direction; CJK and Arabic runs
// use their fallback faces (FontCache). The text is rendered at the content
// scale into one texture whenever a property changes, so the content size is
// known at once.
#include <string>

#include "engine/nodes/Node.h"
#include "engine/text/LabelText.h"

namespace eng {

class Texture;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node, public LabelText {
public:
    // fontSize in design units. A box of 0 x 0 sizes the label to its text;
    // a box with a width wraps lines to it; a height of 0 grows with the text.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize, const Size& box,
                         TextHAlign hAlign, TextVAlign vAlign = TextVAlign::Top);
    ~Label() override;

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_text; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& box);
    const Size& getDimensions() const { return m_box; }
    void setHorizontalAlignment(TextHAlign align);
    TextHAlign getHorizontalAlignment() const { return m_hAlign; }
    void setVerticalAlignment(TextVAlign align);
    TextVAlign getVerticalAlignment() const { return m_vAlign; }
    // A text that does not fit the box (a long word, too many lines) is drawn
    // smaller, down to `size`; 0 (the default) never shrinks it.
    void setMinFontSize(float size);
    // The size the text was last drawn at: the font size, or less when shrunk.
    float getDrawnFontSize() const { return m_drawnFontSize; }

    // The text's fill colour (the label is not tinted a second time).
    void setColor(const Color3B& color) override;
    // An outline of `width` design units around the glyphs; 0 removes it.
    void enableOutline(const Color3B& color, float width);
    // A soft copy of the text behind it, offset in design units.
    void enableShadow(const Color4B& color, const Point& offset);
    void disableShadow();

    // Number of lines of the last layout (for tests and callers that size
    // panels by text).
    int lineCount() const { return m_lineCount; }
    Texture* getTexture() const { return m_texture; }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

private:
    Label() = default;
    void render();

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 12;
    float m_minFontSize = 0;
    float m_drawnFontSize = 12;
    Size m_box;
    TextHAlign m_hAlign = TextHAlign::Left;
    TextVAlign m_vAlign = TextVAlign::Top;
    Color3B m_fill{255, 255, 255};
    Color3B m_outlineColor{0, 0, 0};
    float m_outlineWidth = 0;
    bool m_shadow = false;
    Color4B m_shadowColor{0, 0, 0, 90};
    Point m_shadowOffset;
    Texture* m_texture = nullptr;
    int m_lineCount = 0;
};

}  // namespace eng
