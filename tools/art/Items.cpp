// The seven item pictures: "items.plist" (N + ".png", the bag buttons, ready
// icons and item help) and "items_grey.plist" (N + "_grey.png", offered but
// not chosen), and the in-play item bag: its button and its open panel.
// Every icon is a round badge of 112 x 112 px with the item's own emblem.
#include <cmath>
#include <string>
#include <vector>

#include "ArtTool.h"

namespace art {

using namespace artkit;

namespace {

// Side of one badge cell in pixels. badge and emblem derive their centre from it (112 / 2 = 56),
// but their radii and offsets are fixed pixel numbers, so a new value moves the art without
// scaling it.
constexpr int kIcon = 112;
constexpr double kPi = 3.14159265358979;

// The index is the item id. The same id picks the colour in ringColour and the case in emblem, so
// all three must keep one order.
const char* const kItemNames[] = {"item_add_bubbles",    "item_bomb_bubble",  "item_pulse_bubble",
                                  "item_rainbow_bubble", "item_double_score", "item_immortal_ninja",
                                  "item_long_aim_line"};
// Kept by hand next to the names: writeItemAtlas indexes kItemNames up to this count, so a larger
// value without a new name would read past the array.
constexpr int kItemCount = 7;

// The badge's ring colour per item.
Color ringColour(int id) {
    // Not range checked: id must lie in 0..6, as the loop in writeItemAtlas ensures.
    static const uint32_t colours[kItemCount] = {0x3fa9f5, 0x5a4a6a, 0x8a5cf0, 0xf07ab0, 0xf0a020, 0x2e8a5a, 0x36b0c0};
    return hex(colours[id]);
}

// Built from the back forward: shadow, a ring-coloured disc of radius 48, then a cream disc of
// radius 40 that leaves 8 px of ring showing. The 3 px outline comes last on a fresh circle and
// reaches 49.5 px from the centre, inside the 56 px half cell.
void badge(cairo_t* cr, int id) {
    const double c = kIcon / 2.0;
    softShadow(
        cr, [&](cairo_t* g) { circlePath(g, c, c, 48); }, 2, 3, 5, withAlpha(hex(0x3a2410), 0.35));
    circlePath(cr, c, c, 48);
    fillRadial(cr, c - 14, c - 16, 4, c, c, 50, {{0, lighten(ringColour(id), 0.55)}, {1, ringColour(id)}});
    circlePath(cr, c, c, 40);
    fillRadial(cr, c - 12, c - 14, 2, c, c, 42, {{0, hex(0xfffbef)}, {1, hex(0xf3dfb4)}});
    circlePath(cr, c, c, 48);
    cairo_set_line_width(cr, 3);
    setSource(cr, darken(ringColour(id), 0.35));
    cairo_stroke(cr);
}

// Strokes the same cross twice, wide in white and then narrower in the colour, so the white
// remains as a rim. s is the arm length: s = 10 gives lines of 3.4 and 2 px, a rim of 0.7 px. The
// round cap stays set in cr until the caller restores it.
void plusSign(cairo_t* cr, double x, double y, double s, Color colour) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.34);
    setSource(cr, palette::kWhite);
    cairo_move_to(cr, x - s, y);
    cairo_line_to(cr, x + s, y);
    cairo_move_to(cr, x, y - s);
    cairo_line_to(cr, x, y + s);
    cairo_stroke(cr);
    cairo_set_line_width(cr, s * 0.2);
    setSource(cr, colour);
    cairo_move_to(cr, x - s, y);
    cairo_line_to(cr, x + s, y);
    cairo_move_to(cr, x, y - s);
    cairo_line_to(cr, x, y + s);
    cairo_stroke(cr);
}

void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, Color fill) {
    TextStyle style;
    style.size = size;
    style.fill = fill;
    style.outline = hex(0x5a3418);
    style.outlineWidth = 2.5;
    style.shadow = false;
    drawTextCentered(cr, text, cx, cy, style);
}

// Paints over the badge in the same cell coordinates. An id without a case gets no emblem but
// still receives the gloss at the end.
void emblem(cairo_t* cr, int id) {
    const double c = kIcon / 2.0;
    switch (id) {
    case 0:  // five more bubbles: a small cluster and a plus
        drawBubble(cr, c - 12, c + 8, 14, BubbleLook::Ocean);
        drawBubble(cr, c + 12, c + 8, 14, BubbleLook::Lime);
        drawBubble(cr, c, c - 12, 14, BubbleLook::Amber);
        plusSign(cr, c + 22, c - 20, 10, hex(0x2a8a1c));
        break;
    case 1:
        drawBubble(cr, c, c + 2, 28, BubbleLook::Bomb);
        break;
    case 2:
        drawBubble(cr, c, c + 2, 28, BubbleLook::Pulse);
        break;
    case 3:
        drawBubble(cr, c, c + 2, 28, BubbleLook::Rainbow);
        break;
    case 4:  // double score: a gold star with "x2"
        drawGoldStar(cr, c, c - 4, 26);
        label(cr, "x2", c + 14, c + 22, 26, hex(0xffe14a));
        break;
    case 5: {  // immortal ninja: a ninja face with a halo
        ellipsePath(cr, c, c - 26, 20, 6);
        cairo_set_line_width(cr, 4);
        setSource(cr, hex(0xffd23a));
        cairo_stroke(cr);
        circlePath(cr, c, c + 6, 24);
        fillRadial(cr, c - 8, c - 4, 2, c, c + 6, 26, {{0, hex(0x4a4a5a)}, {1, hex(0x1e1e2a)}});
        roundedRectPath(cr, c - 20, c - 2, 40, 14, 7);
        setSource(cr, hex(0xffe2c4));
        cairo_fill(cr);
        for (double dx : {-8.0, 8.0}) {
            circlePath(cr, dx + c, c + 5, 3.5);
            setSource(cr, hex(0x1e1e2a));
            cairo_fill(cr);
        }
        // Drawn after the head so that it lies on top. It is as wide as the head's full diameter,
        // but at c - 4 the head reaches just 21.8 px to either side, so the 24 px half band sticks
        // out at both ends.
        cairo_rectangle(cr, c - 24, c - 10, 48, 6);
        setSource(cr, hex(0x2e8a5a));
        cairo_fill(cr);
        break;
    }
    case 6: {  // long aim line: dots that bounce off a wall
        cairo_set_line_width(cr, 4);
        setSource(cr, hex(0x8a5a30));
        cairo_move_to(cr, c + 30, c - 34);
        cairo_line_to(cr, c + 30, c + 34);
        cairo_stroke(cr);
        const double points[][2] = {{-24, 30}, {-12, 18}, {0, 6}, {12, -6}, {24, -18}, {14, -28}};
        double r = 6;
        for (const auto& p : points) {
            // The table's y grows upwards, hence c - p[1]. The first dot lands at (32, 26), the
            // fifth at (80, 74) with radius 4, touching the wall line's left edge at x = 84, and
            // the sixth turns back to x = 70.
            circlePath(cr, c + p[0], c - p[1] + 0, r);
            setSource(cr, hex(0x36b0c0));
            cairo_fill_preserve(cr);
            setSource(cr, palette::kWhite);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            r -= 0.5;
        }
        break;
    }
    default:
        break;
    }
    drawSphereGloss(cr, c, c, 44);
}

// The colour picture turned to a faded grey (luminance, lightened).
void greyOut(Canvas& canvas) {
    cairo_surface_t* s = canvas.surface();
    // Cairo may hold drawing back, so it is flushed before the pixels are touched directly and
    // told by cairo_surface_mark_dirty afterwards that they changed.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < canvas.height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < canvas.width(); ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            const double r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Premultiplied: lighten towards a pale grey of the same alpha.
            const double lum = 0.3 * r + 0.59 * g + 0.11 * b;
            // A premultiplied channel may not exceed its alpha, and the min holds that rule.
            // Opaque white becomes 229, opaque black 89, and a clear pixel stays 0.
            const uint32_t v = static_cast<uint32_t>(std::min<double>(a, lum * 0.55 + a * 0.35));
            row[x] = (a << 24) | (v << 16) | (v << 8) | v;
        }
    }
    cairo_surface_mark_dirty(s);
}

void writeItemAtlas(Output& out, bool grey) {
    const CellGrid grid{kIcon, kIcon, 4, kItemCount};
    Canvas canvas(grid.width(), grid.height());
    std::vector<AtlasPiece> pieces;
    for (int id = 0; id < kItemCount; ++id) {
        cairo_t* cr = canvas.cr();
        // The translate lets badge and emblem draw as if their cell began at (0, 0); the restore
        // also drops the line widths and caps they set.
        cairo_save(cr);
        cairo_translate(cr, grid.cellX(id), grid.cellY(id));
        badge(cr, id);
        emblem(cr, id);
        cairo_restore(cr);
        pieces.push_back(grid.piece(id, std::string(kItemNames[id]) + (grey ? "_grey.png" : ".png")));
    }
    if (grey) greyOut(canvas);
    out.atlas(canvas, grey ? "items_grey" : "items", pieces,
              grey ? "the seven item badges greyed (offered, not chosen), 112 x 112 px each"
                   : "the seven item badges in colour, 112 x 112 px each");
}

// The bag button: a drawstring pouch with a star, 96 x 104 px.
void writeBagButton(Output& out) {
    for (bool pressed : {false, true}) {
        Canvas c(96, 104);
        cairo_t* cr = c.cr();
        // The pressed picture has the same canvas size with the art 4 px lower, so swapping the
        // two reads as a push. The pouch then ends at y = 98, or 99.5 with its outline, still
        // inside the 104 px height.
        const double dy = pressed ? 4 : 0;
        auto pouch = [&](cairo_t* g) {
            cairo_move_to(g, 30, 30 + dy);
            cairo_curve_to(g, 4, 50 + dy, 6, 94 + dy, 46, 94 + dy);
            cairo_curve_to(g, 86, 94 + dy, 88, 50 + dy, 62, 30 + dy);
            cairo_close_path(g);
        };
        softShadow(cr, pouch, 3, 4, 5, withAlpha(hex(0x3a2410), 0.35));
        pouch(cr);
        fillRadial(cr, 34, 50 + dy, 4, 46, 62 + dy, 46,
                   {{0, pressed ? hex(0xc98a4a) : hex(0xe8a860)}, {1, pressed ? hex(0x7a4a20) : hex(0x9a5a28)}});
        pouch(cr);
        cairo_set_line_width(cr, 3);
        setSource(cr, hex(0x5a3418));
        cairo_stroke(cr);
        // The red band spans y = 18 to 34 and is painted after the pouch, hiding the straight
        // closing line of its outline at y = 30.
        roundedRectPath(cr, 26, 18 + dy, 40, 16, 8);
        setSource(cr, hex(0xd04040));
        cairo_fill_preserve(cr);
        setSource(cr, hex(0x7a1c1c));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        drawGoldStar(cr, 46, 64 + dy, 18);
        out.png(c, pressed ? "item_bag_pressed.png" : "item_bag.png",
                pressed ? "item bag button, pressed" : "item bag button: a pouch with a star (opens the bag)");
    }
}

}  // namespace

void writeItemArt(Output& out) {
    writeItemAtlas(out, false);
    writeItemAtlas(out, true);
    writeBagButton(out);
}

}  // namespace art
