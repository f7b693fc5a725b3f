// The rope segment: a twisted hemp cord lying along x. It tiles without a
// seam every 64 pixels (the twist's period divides the width), and its
// shading is the same above and below the middle, so a segment turned half
// way round still looks lit from the same side.
#include "ArtTool.h"

using namespace artkit;

namespace art {
namespace {

constexpr int kWidth = 64, kHeight = 12;
constexpr double kTop = 2, kBottom = 10;  // the cord, inside a clear margin for smooth edges
constexpr double kTwist = 8;              // pixels between two strands

const Color kHemp = hex(0xc98a4a);

void cordPath(cairo_t* cr) { cairo_rectangle(cr, 0, kTop, kWidth, kBottom - kTop); }

void drawCord(cairo_t* cr) {
    cordPath(cr);
    fillVertical(cr, kTop, kBottom,
                 {{0, darken(kHemp, 0.35)},
                  {0.3, lighten(kHemp, 0.2)},
                  {0.5, lighten(kHemp, 0.4)},
                  {0.7, lighten(kHemp, 0.2)},
                  {1, darken(kHemp, 0.35)}});
}

// Strands as slanted grooves with a light lip beside each.
void drawTwist(cairo_t* cr) {
    cairo_save(cr);
    cordPath(cr);
    cairo_clip(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double x = -2 * kTwist; x < kWidth + 2 * kTwist; x += kTwist) {
        cairo_move_to(cr, x, kBottom);
        cairo_line_to(cr, x + kTwist * 0.75, kTop);
        cairo_set_line_width(cr, 1.6);
        setSource(cr, withAlpha(darken(kHemp, 0.55), 0.8));
        cairo_stroke(cr);
        cairo_move_to(cr, x + 1.8, kBottom);
        cairo_line_to(cr, x + 1.8 + kTwist * 0.75, kTop);
        cairo_set_line_width(cr, 1.0);
        setSource(cr, withAlpha(lighten(kHemp, 0.6), 0.55));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Only the long edges: the ends must meet the next tile.
void drawEdges(cairo_t* cr) {
    cairo_set_line_width(cr, 1.2);
    setSource(cr, darken(kHemp, 0.55));
    for (double y : {kTop + 0.6, kBottom - 0.6}) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kWidth, y);
    }
    cairo_stroke(cr);
}

}  // namespace

void writeRopeArt(Output& out) {
    Canvas c(kWidth, kHeight);
    cairo_t* cr = c.cr();
    drawCord(cr);
    drawTwist(cr);
    drawEdges(cr);
    out.png(c, "rope.png", "rope segment along x, tiles every 64 pixels");
}

}  // namespace art
