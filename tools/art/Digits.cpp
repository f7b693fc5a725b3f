// Digit atlases for atlas labels: one row of equal cells, glyphs in ASCII
// order from the first character. Cell sizes are exact.
#include <algorithm>
#include <string>

#include "ArtTool.h"

using namespace artkit;

namespace art {
namespace {

struct Atlas {
    const char* name;
    int cellW, cellH;
    char first, last;
    const char* family;
    Color fill, fillBottom, outline;
    const char* what;
};

void writeAtlas(Output& out, const Atlas& a) {
    int count = a.last - a.first + 1;
    Canvas canvas(a.cellW * count, a.cellH);
    cairo_t* cr = canvas.cr();
    double outline = std::max(1.0, a.cellH * 0.07);
    TextStyle style;
    style.family = a.family;
    style.fill = a.fill;
    style.fillBottom = a.fillBottom;
    style.outline = a.outline;
    style.outlineWidth = outline;
    style.shadow = false;
    // Size the face so a digit's ink fills the cell height inside the outline.
    style.size = a.cellH;
    TextBox zero = measureText(cr, "0", style);
    style.size *= (a.cellH - 2 * outline - 0.5) / zero.height;
    zero = measureText(cr, "0", style);
    double baseline = (a.cellH + zero.height) / 2;
    for (int i = 0; i < count; ++i) {
        std::string glyph(1, static_cast<char>(a.first + i));
        TextBox box = measureText(cr, glyph, style);
        double cellX = i * a.cellW;
        cairo_save(cr);
        cairo_rectangle(cr, cellX, 0, a.cellW, a.cellH);
        cairo_clip(cr);
        double room = a.cellW - 2 * outline - 0.5;
        double squeeze = box.width > room ? room / box.width : 1.0;
        cairo_translate(cr, cellX + a.cellW / 2.0, 0);
        cairo_scale(cr, squeeze, 1);
        drawText(cr, glyph, -box.width / 2 - box.bearingX, baseline, style);
        cairo_restore(cr);
    }
    out.png(canvas, a.name,
            std::string(a.what) + "; cell " + std::to_string(a.cellW) + " x " + std::to_string(a.cellH) + " px, '" +
                a.first + "'..'" + a.last + "'");
}

}  // namespace

void writeDigitAtlases(Output& out) {
    // Sizes in pixels at content scale 2; the map counters' atlases are
    // given in points and so are doubled.
    const Atlas atlases[] = {
        {"number0.png", 12, 17, '.', ':', "DejaVu Sans", hex(0xfff27a), hex(0xffb020), hex(0x8a4b1f),
         "basket score and offer countdown"},
        {"number1.png", 20, 22, '.', ':', "DejaVu Sans", palette::kWhite, hex(0xe8f4ff), hex(0x12427a),
         "map gems, coins and lives"},
        {"number2.png", 18, 18, '.', ':', "DejaVu Sans", palette::kWhite, hex(0xffe8f0), hex(0x761412),
         "life countdown mm:ss"},
        {"number3.png",
         10,
         13,
         '*',
         ':',
         "DejaVu Sans",
         palette::kWhite,
         {0, 0, 0, 0},
         hex(0x1c5fa8),
         "removed-bubble score +N"},
        {"number5.png", 20, 35, '*', ':', "Quicksand", hex(0xfff7b0), hex(0xffa41b), hex(0x8a4b1f),
         "big numbers (+N and -N)"},
    };
    for (const Atlas& a : atlases) writeAtlas(out, a);
}

}  // namespace art
