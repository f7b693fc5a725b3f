#pragma once
// Outlined text through cairo with fontconfig family names ("Quicksand",
// "DejaVu Sans", "WenQuanYi Micro Hei", ...). The family must cover the
// text's script: there is no per-glyph fallback.
#include <cairo.h>
#include <string>

#include "artkit/Color.h"

namespace artkit {

struct TextStyle {
    std::string family = "Quicksand";
    double size = 24;  // pixels
    bool bold = true;
    Color fill = palette::kWhite;
    Color fillBottom = {0, 0, 0, 0};  // alpha > 0: vertical gradient fill -> fillBottom
    Color outline = palette::kBrown;
    double outlineWidth = 0;  // visible width outside the glyphs; 0 = none
    bool shadow = true;       // soft drop shadow (3, 4), blur 6
};

struct TextBox {
    double width, height;       // ink size
    double bearingX, bearingY;  // ink offset from the pen position
    double advance;
};

void selectFont(cairo_t* cr, const TextStyle& style);
TextBox measureText(cairo_t* cr, const std::string& utf8, const TextStyle& style);

// Draws with the pen at (x, baseline).
void drawText(cairo_t* cr, const std::string& utf8, double x, double baseline, const TextStyle& style);
// Draws with the ink box centred on (cx, cy).
void drawTextCentered(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style);
// Shrinks the size until the ink fits maxWidth, then draws centred.
void drawTextFitted(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxWidth, TextStyle style);

}  // namespace artkit
