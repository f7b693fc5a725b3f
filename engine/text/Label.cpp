/*
 * Turns a text with its font, box, colour, outline and shadow settings into one texture and draws
 * that as a quad. The setters store a value and go through render, which converts design units to
 * pixels, has renderText fill a bitmap and uploads it, so several property changes in a row can
 * cost several redraws. The second create sets the fields directly and renders once. draw relies
 * on the texture and content size left by the last render.
 */
#include "engine/text/Label.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/text/TextLayout.h"

namespace eng {

namespace {

constexpr float kShrinkStep = 0.5f;

int toPixels(float designUnits) {
    float px = designUnits * Director::shared().getContentScaleFactor();
    if (!(px > 0)) return 0;
    return static_cast<int>(std::lround(std::fmin(px, 4096.0f)));
}

}  // namespace

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlign::Left, TextVAlign::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, const Size& box,
                     TextHAlign hAlign, TextVAlign vAlign) {
    Label* label = new Label();
    label->setAnchorPoint(Point(0.5f, 0.5f));
    label->m_text = text;
    label->m_fontName = fontName;
    label->m_fontSize = fontSize;
    label->m_box = box;
    label->m_hAlign = hAlign;
    label->m_vAlign = vAlign;
    label->render();
    label->autorelease();
    return label;
}

Label::~Label() { releaseAndNull(m_texture); }

void Label::setString(const std::string& text) {
    // Without a texture the same text is rendered again, so a label that could not be drawn
    // earlier gets another try.
    if (text == m_text && m_texture) return;
    m_text = text;
    render();
}

void Label::setFontName(const std::string& name) {
    m_fontName = name;
    render();
}

void Label::setFontSize(float size) {
    m_fontSize = size;
    render();
}

void Label::setMinFontSize(float size) {
    m_minFontSize = size;
    render();
}

void Label::setDimensions(const Size& box) {
    m_box = box;
    render();
}

void Label::setHorizontalAlignment(TextHAlign align) {
    m_hAlign = align;
    render();
}

void Label::setVerticalAlignment(TextVAlign align) {
    m_vAlign = align;
    render();
}

void Label::setColor(const Color3B& color) {
    m_fill = color;
    Node::setColor(color);
    render();
}

void Label::enableOutline(const Color3B& color, float width) {
    m_outlineColor = color;
    m_outlineWidth = width > 0 ? width : 0;
    render();
}

void Label::enableShadow(const Color4B& color, const Point& offset) {
    m_shadow = true;
    m_shadowColor = color;
    m_shadowOffset = offset;
    render();
}

void Label::disableShadow() {
    m_shadow = false;
    render();
}

void Label::render() {
    TextStyle style;
    style.fontName = m_fontName;
    style.pixelSize = std::max(1, toPixels(m_fontSize));
    style.boxWidth = toPixels(m_box.width);
    style.boxHeight = toPixels(m_box.height);
    style.hAlign = m_hAlign;
    style.vAlign = m_vAlign;
    style.fill = m_fill;
    style.outline = toPixels(m_outlineWidth);
    style.outlineColor = m_outlineColor;
    style.shadow = m_shadow;
    style.shadowColor = m_shadowColor;
    style.shadowDx = static_cast<int>(std::lround(m_shadowOffset.x * Director::shared().getContentScaleFactor()));
    // y points up in node space but down in bitmap rows, hence the sign: at scale 2 an offset of
    // (1, -2) becomes dx 2, dy 4.
    style.shadowDy = static_cast<int>(std::lround(-m_shadowOffset.y * Director::shared().getContentScaleFactor()));

    TextBitmap bitmap;
    // Dropped before drawing, so a failed render leaves no stale picture: draw then returns early.
    releaseAndNull(m_texture);
    m_drawnFontSize = m_fontSize;
    bool drawn = renderText(m_text, style, bitmap);
    // Half a unit smaller at a time until the text fits or the floor is met.
    while (drawn && bitmap.overflows && m_drawnFontSize - kShrinkStep >= m_minFontSize && m_minFontSize > 0) {
        // With size 12 and minimum 11 this tries 11.5 and 11, then stops, keeping the last bitmap
        // even if it still overflows. Box, outline and shadow keep their size. At scale 1, 11.5
        // rounds to 12 pixels again, so a step need not change the result.
        m_drawnFontSize -= kShrinkStep;
        style.pixelSize = std::max(1, toPixels(m_drawnFontSize));
        drawn = renderText(m_text, style, bitmap);
    }
    if (!drawn) {
        log("Label: no font for \"%s\"; the label stays empty", m_fontName.c_str());
        m_lineCount = 0;
        setContentSize(m_box);
        return;
    }
    m_lineCount = bitmap.lines;
    float s = Director::shared().getContentScaleFactor();
    setContentSize(Size(static_cast<float>(bitmap.width) / s, static_cast<float>(bitmap.height) / s));
    if (bitmap.width > 0 && bitmap.height > 0) {
        m_texture = Texture::createWithRGBA(bitmap.rgba.data(), bitmap.width, bitmap.height);
        // This reference belongs to the label; the next render or the destructor gives it up.
        if (m_texture) m_texture->retain();
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (!m_texture) return;
    const Size& size = getContentSize();
    Point corners[4] = {transform.apply(Point(0, 0)), transform.apply(Point(size.width, 0)),
                        transform.apply(Point(0, size.height)), transform.apply(Point(size.width, size.height))};
    float alpha = std::fmax(0.0f, std::fmin(1.0f, opacity));
    // White leaves the texture's colours as they are, since the fill colour is already in the
    // bitmap; only the opacity is applied here.
    Color4B color(255, 255, 255, static_cast<uint8_t>(std::lround(alpha * 255)));
    renderer.drawQuad(
        m_texture, corners,
        Rect(0, 0, static_cast<float>(m_texture->pixelsWide()), static_cast<float>(m_texture->pixelsHigh())), color);
}

}  // namespace eng
