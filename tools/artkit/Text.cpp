/*
 * Measures and draws single runs of text as cairo outlines, so glyphs can be stroked, filled with
 * a gradient and shadowed like other shapes. Fitting shrinks the style, centring turns measured
 * ink into a pen position, and drawing then paints shadow, outline and fill in that order.
 * Measuring and drawing share one font setup, which keeps the measured box true to the drawn text.
 */
#include "artkit/Text.h"

#include "artkit/Shapes.h"

namespace artkit {

void selectFont(cairo_t* cr, const TextStyle& style) {
    cairo_select_font_face(cr, style.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, glyph shapes and advances aren't snapped to whole pixels, so text scales
    // smoothly with its size.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

TextBox measureText(cairo_t* cr, const std::string& utf8, const TextStyle& style) {
    cairo_save(cr);
    selectFont(cr, style);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    cairo_restore(cr);
    return {e.width, e.height, e.x_bearing, e.y_bearing, e.x_advance};
}

void drawText(cairo_t* cr, const std::string& utf8, double x, double baseline, const TextStyle& style) {
    cairo_save(cr);
    selectFont(cr, style);
    auto glyphs = [&](cairo_t* c) {
        // The shadow calls this on the mask's own context, which doesn't inherit the font chosen
        // on cr.
        selectFont(c, style);
        cairo_move_to(c, x, baseline);
        cairo_text_path(c, utf8.c_str());
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (style.shadow) {
        double grow = style.outlineWidth;
        softShadow(cr, [&](cairo_t* c) {
            glyphs(c);
            if (grow > 0) {
                // Thicken the shadow by the outline so it sits under all of it.
                cairo_set_line_width(c, grow * 2);
                cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(c);
            }
        });
    }
    glyphs(cr);
    if (style.outlineWidth > 0) {
        // A stroke is centred on the path and the fill hides its inner half, so width 3 needs a
        // stroke of 6.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        setSource(cr, style.outline);
        cairo_stroke_preserve(cr);
    }
    if (style.fillBottom.a > 0) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, utf8.c_str(), &e);
        // The bearing is negative for ink above the baseline, so the gradient spans the ink
        // itself.
        double top = baseline + e.y_bearing;
        fillVertical(cr, top, top + e.height, {{0, style.fill}, {1, style.fillBottom}});
    } else {
        setSource(cr, style.fill);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawTextCentered(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style) {
    TextBox box = measureText(cr, utf8, style);
    // Ink 40 wide with bearing 2, centred on 100, puts the pen at 78 and the ink from 80 to 120.
    drawText(cr, utf8, cx - box.width / 2 - box.bearingX, cy - box.height / 2 - box.bearingY, style);
}

void drawTextFitted(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxWidth, TextStyle style) {
    for (int i = 0; i < 40; ++i) {
        TextBox box = measureText(cr, utf8, style);
        // The outline counts on both sides and doesn't shrink with the font. Shrinking stops once
        // the size is below 6 or after 40 steps, so very long text can remain wider than maxWidth.
        if (box.width + 2 * style.outlineWidth <= maxWidth || style.size < 6) break;
        style.size *= 0.94;
    }
    drawTextCentered(cr, utf8, cx, cy, style);
}

}  // namespace artkit
