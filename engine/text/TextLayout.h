#pragma once
// Lays a text out and rasterises it into one straight-alpha RGBA bitmap:
// paragraphs at line feeds, greedy wrapping at the Unicode line-breaking
// rules' places (LineBreaks, which keeps CJK words whole), bidirectional runs (FriBidi embedding levels, runs
// reordered per line), each run shaped by HarfBuzz through SDL_ttf with its own direction and script, fallback faces
// per script, outline and shadow. Used by Label; kept apart so the layout can be tested on its own.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/text/FontCache.h"
#include "engine/text/Label.h"

namespace eng {

struct TextStyle {
    std::string fontName;
    int pixelSize = 24;
    int boxWidth = 0, boxHeight = 0;  // pixels; 0 = fit the text
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
    Color3B fill{255, 255, 255};
    int outline = 0;  // pixels
    Color3B outlineColor{0, 0, 0};
    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 90};
    int shadowDx = 0, shadowDy = 0;  // pixels, y down
};

struct TextBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows from the top
    int lines = 0;
    bool rightToLeft = false;  // the first paragraph runs right to left
    bool overflows = false;    // the text needs more room than the box gives
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::u32string& text);

// The runs of one line of text in the order they are drawn, left to right,
// each with its direction (for tests and tools).
struct VisualRun {
    std::string text;
    bool rightToLeft = false;
    TextScript script = TextScript::Latin;
};
std::vector<VisualRun> visualRuns(const std::string& utf8Line);

// False only when no font can be opened; an empty text gives a bitmap of
// the box size (or 0 x line height) with nothing drawn.
bool renderText(const std::string& utf8, const TextStyle& style, TextBitmap& out);

}  // namespace eng
