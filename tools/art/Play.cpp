// Level screen art: frames, signs, pointers, badges and small sprites.
#include <cmath>
#include <string>

#include "ArtTool.h"

using namespace artkit;

namespace art {
namespace {

// A theme's accent: the frames and the swap picture take it.
Color themeAccent(int theme) {
    static const uint32_t accents[kThemeCount] = {0x5aa85a, 0x2f8fe0, 0x3f7f55, 0xcf8f4a, 0x7fa0d8,
                                                  0x6a5fc8, 0xd2553a, 0xa896e0, 0x5a4a9a};
    return hex(accents[((theme % kThemeCount) + kThemeCount) % kThemeCount]);
}

// Big bouncy sign text with an outline, a gradient and a shadow.
void signText(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth, Color top,
              Color bottom, Color outline) {
    TextStyle style;
    style.size = size;
    style.fill = top;
    style.fillBottom = bottom;
    style.outline = outline;
    style.outlineWidth = size * 0.09;
    // A white sticker edge under the coloured outline.
    TextStyle edge = style;
    edge.fill = palette::kWhite;
    edge.fillBottom = {0, 0, 0, 0};
    edge.outline = palette::kWhite;
    edge.outlineWidth = size * 0.16;
    drawTextFitted(cr, text, cx, cy, maxWidth, edge);
    style.shadow = false;
    drawTextFitted(cr, text, cx, cy, maxWidth, style);
}

void writeSigns(Output& out) {
    {
        Canvas c(440, 170);
        signText(c.cr(), "READY?", 220, 84, 104, 400, hex(0xfff27a), hex(0xffa41b), hex(0x8a4b1f));
        out.png(c, "play_ready.png", "ready sign");
    }
    {
        Canvas c(360, 190);
        signText(c.cr(), "GO!", 180, 96, 140, 320, hex(0xc8ff8a), hex(0x3fae2a), hex(0x1f5e14));
        out.png(c, "play_go.png", "go sign");
    }
    {
        Canvas c(520, 220);
        cairo_t* cr = c.cr();
        // A ribbon behind the text.
        auto ribbon = [](cairo_t* k) {
            cairo_move_to(k, 20, 80);
            cairo_line_to(k, 500, 80);
            cairo_line_to(k, 470, 125);
            cairo_line_to(k, 500, 170);
            cairo_line_to(k, 20, 170);
            cairo_line_to(k, 50, 125);
            cairo_close_path(k);
        };
        softShadow(cr, ribbon);
        ribbon(cr);
        fillVertical(cr, 80, 170, {{0, hex(0xff7a9a)}, {1, hex(0xd81b60)}}, true);
        cairo_set_line_width(cr, 4);
        setSource(cr, hex(0x880e4f));
        cairo_stroke(cr);
        for (int i = 0; i < 5; ++i)
            drawGoldStar(cr, 110 + i * 75, 48 - (i == 2 ? 14 : (i % 2 ? 6 : 0)), i == 2 ? 34 : 26);
        signText(cr, "WELL DONE!", 260, 124, 64, 400, palette::kWhite, hex(0xffe6f0), hex(0x880e4f));
        out.png(c, "win_tip.png", "win sign (ribbon with stars)");
    }
}

void writeSprites(Output& out) {
    {
        Canvas c(48, 48);
        drawBubble(c.cr(), 23, 23, 20, BubbleLook::Coin, {true, -1, 5, 1, true});
        out.png(c, "game_coin.png", "flying coin");
    }
    {
        Canvas c(160, 120);
        cairo_t* cr = c.cr();
        Noise noise(303);
        for (int i = 0; i < 9; ++i) {
            double x = 30 + i * 12 + noise.range(-6, 6), y = 60 + noise.range(-18, 14), r = noise.range(22, 34);
            circlePath(cr, x, y, r);
            fillRadial(cr, x - r * 0.3, y - r * 0.3, 0, x, y, r,
                       {{0, hex(0xf4f6f8, 0.85)}, {0.7, hex(0xc8ced6, 0.7)}, {1, hex(0xaab2bc, 0)}});
        }
        out.png(c, "fog.png", "fog cloud");
    }
    {
        Canvas c(128, 128);
        cairo_t* cr = c.cr();
        // The radial timer shows this as it sweeps: a glowing orange ring.
        circlePath(cr, 64, 64, 56);
        circlePath(cr, 64, 64, 38);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillRadial(cr, 64, 64, 38, 64, 64, 56, {{0, hex(0xffc350)}, {0.5, hex(0xff8a1e)}, {1, hex(0xc25a0a)}});
        out.png(c, "times_up.png", "radial progress timer ring of the offer");
    }
    {
        Canvas c(256, 32);
        cairo_t* cr = c.cr();
        pillPath(cr, 2, 4, 252, 24);
        fillVertical(cr, 4, 28, {{0, hex(0xfff27a)}, {0.5, hex(0xffb020)}, {1, hex(0xe08a00)}}, true);
        cairo_set_line_width(cr, 2.5);
        setSource(cr, hex(0x8a4b1f));
        cairo_stroke(cr);
        pillPath(cr, 10, 7, 236, 7);
        setSource(cr, withAlpha(palette::kWhite, 0.55));
        cairo_fill(cr);
        out.png(c, "score_bar.png", "score bar fill (the game shows its left part)");
    }
    {
        Canvas c(8, 64);
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 2, 0, 4, 64);
        fillHorizontal(cr, 2, 6, {{0, hex(0x5a5a6a)}, {0.4, hex(0xd0d0dc)}, {1, hex(0x5a5a6a)}});
        out.png(c, "ninjaLine.png", "ninja's hanging line (stretches vertically)");
    }
}

void writeBadges(Output& out) {
    for (int n : {2, 3}) {
        Canvas c(96, 64);
        cairo_t* cr = c.cr();
        ButtonStyle style;
        style.color = n == 2 ? ButtonColor::Orange : ButtonColor::Purple;
        style.label = "x" + std::to_string(n);
        style.fontSize = 36;
        drawButton(cr, 6, 4, 82, 52, style);
        out.png(c, n == 2 ? "ninja_double.png" : "ninja_tripple.png",
                n == 2 ? "blinking x2 badge of a normal ninja" : "blinking x3 badge of a special ninja");
    }
}

void arrowPath(cairo_t* cr, double cx, double top, double w, double h) {
    cairo_move_to(cr, cx, top + h);
    cairo_line_to(cr, cx - w / 2, top + h * 0.5);
    cairo_line_to(cr, cx - w * 0.2, top + h * 0.5);
    cairo_line_to(cr, cx - w * 0.2, top);
    cairo_line_to(cr, cx + w * 0.2, top);
    cairo_line_to(cr, cx + w * 0.2, top + h * 0.5);
    cairo_line_to(cr, cx + w / 2, top + h * 0.5);
    cairo_close_path(cr);
}

// A downward arrow w wide and h tall, outlined and filled top to bottom.
void writeArrow(Output& out, const char* name, const char* what, double w, double h, Color outline, Color top,
                Color bottom) {
    Canvas c(72, 84);
    cairo_t* cr = c.cr();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    auto shape = [w, h](cairo_t* k) { arrowPath(k, 34, 6, w, h); };
    softShadow(cr, shape);
    shape(cr);
    cairo_set_line_width(cr, 4);
    setSource(cr, outline);
    cairo_stroke_preserve(cr);
    fillVertical(cr, 6, 6 + h, {{0, top}, {1, bottom}});
    out.png(c, name, what);
}

void writePointers(Output& out) {
    writeArrow(out, "help_arrow.png", "tip pointer arrow, pointing down", 58, 66, hex(0x8f3f05), hex(0xffe680),
               hex(0xff8a1e));
    writeArrow(out, "map_arrow.png", "bobbing arrow over the current level", 50, 70, hex(0x1c5fa8), hex(0xbfe8ff),
               hex(0x2f8fe0));
    {
        Canvas c(80, 96);
        cairo_t* cr = c.cr();
        // A cartoon pointing hand: a round palm with the index finger up.
        auto hand = [](cairo_t* k) {
            roundedRectPath(k, 30, 6, 18, 50, 9);
            roundedRectPath(k, 16, 40, 50, 44, 18);
            roundedRectPath(k, 8, 50, 18, 26, 9);
        };
        softShadow(cr, hand);
        hand(cr);
        cairo_set_line_width(cr, 4);
        setSource(cr, hex(0x9a5a30));
        cairo_stroke_preserve(cr);
        fillVertical(cr, 6, 84, {{0, hex(0xffe8d0)}, {1, hex(0xf2b98a)}});
        for (int i = 0; i < 2; ++i) {
            cairo_move_to(cr, 48 + i * 0, 50 + i * 10);
            cairo_line_to(cr, 62, 50 + i * 10);
        }
        cairo_set_line_width(cr, 2.5);
        setSource(cr, withAlpha(hex(0x9a5a30), 0.6));
        cairo_stroke(cr);
        ellipsePath(cr, 36, 16, 4, 6);
        setSource(cr, withAlpha(palette::kWhite, 0.7));
        cairo_fill(cr);
        out.png(c, "help_hand.png", "tip pointer hand, finger up (its tip at about (39, 6))");
    }
}

void writeItemSlots(Output& out) {
    for (bool selected : {false, true}) {
        Canvas c(128, 132);
        cairo_t* cr = c.cr();
        PanelStyle style;
        style.radius = 22;
        style.border = 5;
        if (selected) {
            style.borderColor = hex(0x2a7a1c);
            style.fillTop = hex(0xeaffd8);
            style.fillBottom = hex(0xb8f08a);
        }
        drawPanel(cr, 6, 6, 110, 110, style);
        if (selected) {
            circlePath(cr, 104, 20, 14);
            setSource(cr, hex(0x3fae2a));
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 3);
            setSource(cr, palette::kWhite);
            cairo_stroke(cr);
            cairo_move_to(cr, 97, 20);
            cairo_line_to(cr, 102, 26);
            cairo_line_to(cr, 111, 14);
            cairo_set_line_width(cr, 3.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        out.png(c, selected ? "item_selected.png" : "item_normal.png",
                selected ? "item slot, chosen (green with a tick)" : "item slot, not chosen");
    }
}

void writeClouds(Output& out) {
    for (int k = 1; k <= 2; ++k) {
        int w = k == 1 ? 280 : 210, h = k == 1 ? 130 : 100;
        Canvas c(w, h);
        cairo_t* cr = c.cr();
        double s = k == 1 ? 130 : 95;
        auto shape = [&](cairo_t* g) {
            double x = w * 0.2, y = h * 0.68;
            circlePath(g, x, y, s * 0.3);
            circlePath(g, x + s * 0.38, y - s * 0.2, s * 0.4);
            circlePath(g, x + s * 0.8, y - s * 0.05, s * 0.32);
            roundedRectPath(g, x - s * 0.1, y - s * 0.05, s * 1.05, s * 0.35, s * 0.17);
        };
        softShadow(cr, shape, 3, 4, 6, withAlpha(hex(0x5a7aa0), 0.25));
        shape(cr);
        fillVertical(cr, 0, h, {{0, palette::kWhite}, {1, hex(0xe0eeff)}});
        out.png(c, k == 1 ? "colud1.png" : "colud2.png", "cloud crossing the first map");
    }
}

// Where the level screen puts the field's fixed parts (design units, y up):
// the frame pictures are drawn around these, so that what the player sees
// is where the walls, the floor and the baskets act.
namespace field {
constexpr double kScale = 2;             // content scale of the art
constexpr double kWallInset = 2;         // the side walls stand at x = 2 and x = W - 2
constexpr double kTopBand = 30;          // the ceiling line starts 30 units under the top
constexpr double kBottomPictureY = -15;  // "game_bottom%d.png" stands at (0, -15)
constexpr double kBottomPictureHeight = 80;
// The five basket points, and a basket's bowl: 25 units either side at its
// bottom, 20 units under its point.
constexpr double kBasketX[5] = {42, 106, 160, 217, 281};
constexpr double kBasketY[5] = {60, 55, 57, 55, 60};
constexpr double kBowlHalfBottom = 25, kBowlDepth = 20;
// The swap picture stands at the counter point; the counter label 25 units
// to its right shows the bubbles left.
constexpr double kCounterOffset = 25;
constexpr double kNextBubbleRadius = 14.4 * 0.7;  // the waiting bubble is drawn at 70 %
constexpr double kGround = 9;                     // the grass reaches this far over the floor (y = 0)

// Pixel row of "game_bottom%d.png" (from its top) for a design y.
inline double bottomRow(double y) { return (kBottomPictureHeight - (y - kBottomPictureY)) * kScale; }
}  // namespace field

// The top band: the theme's colour down to a thin lip that ends exactly on
// the ceiling line, so the top row hangs from it; the bar's score, track,
// stars and pause button sit in the band's middle, clear of the lip.
void drawTopFrame(cairo_t* cr, Color accent) {
    const double w = 640, band = field::kTopBand * field::kScale;  // 60 px
    cairo_rectangle(cr, 0, 0, w, band - 8);
    fillVertical(cr, 0, band - 8, {{0, lighten(accent, 0.3)}, {0.6, accent}, {1, darken(accent, 0.12)}});
    cairo_rectangle(cr, 0, 4, w, 3);
    setSource(cr, withAlpha(palette::kWhite, 0.35));
    cairo_fill(cr);
    // The lip: a dark line and small scallops hanging to the ceiling line.
    cairo_rectangle(cr, 0, band - 9, w, 4);
    setSource(cr, darken(accent, 0.45));
    cairo_fill(cr);
    for (double x = 0; x <= w; x += 16) {
        cairo_new_path(cr);
        cairo_arc(cr, x + 8, band - 5, 6, 0, M_PI);
        cairo_close_path(cr);
        setSource(cr, darken(accent, 0.25));
        cairo_fill_preserve(cr);
        setSource(cr, darken(accent, 0.5));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// The ground along the floor, and a stand under each basket from the
// floor up to the bowl's bottom; everything above the stands is clear, so
// the baskets show whole. The middle stand is the launcher's pedestal.
void drawGround(cairo_t* cr, Color accent, int theme) {
    using namespace field;
    const double w = 640, h = kBottomPictureHeight * kScale;
    const Color wood = mix(darken(accent, 0.35), hex(0x8a5a2e), 0.5);
    for (int i = 0; i < 5; ++i) {
        const double cx = kBasketX[i] * kScale;
        const double top = bottomRow(kBasketY[i] - kBowlDepth);
        const double foot = bottomRow(kGround - 2);
        const double post = (i == 2 ? 26 : 12) * kScale / 2;
        auto stand = [&](cairo_t* k) {
            roundedRectPath(k, cx - post, top + 6, post * 2, foot - top - 6, 3);
            roundedRectPath(k, cx - kBowlHalfBottom * kScale * 0.8, top, kBowlHalfBottom * kScale * 1.6, 9, 4.5);
        };
        softShadow(cr, stand, 3, 4, 6, withAlpha(palette::kShadow, 0.25));
        stand(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(cx - post, 0, cx + post, 0);
        addStop(p, 0, lighten(wood, 0.25));
        addStop(p, 0.5, wood);
        addStop(p, 1, darken(wood, 0.3));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setSource(cr, darken(wood, 0.45));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Grass (or the theme's ground) over the floor line, with tufts.
    const double groundTop = bottomRow(kGround);
    Noise noise(700 + static_cast<unsigned>(theme));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, groundTop + 4);
    for (double x = 0; x <= w; x += 10) {
        const double tuft = noise.range(-5, 3);
        cairo_line_to(cr, x + 5, groundTop + tuft);
        cairo_line_to(cr, x + 10, groundTop + 4);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fillVertical(cr, groundTop - 6, h, {{0, lighten(accent, 0.15)}, {0.5, accent}, {1, darken(accent, 0.4)}}, true);
    setSource(cr, darken(accent, 0.45));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (int i = 0; i < 40; ++i) {
        const double x = noise.range(0, w), y = noise.range(groundTop + 8, h - 4);
        ellipsePath(cr, x, y, noise.range(3, 7), noise.range(1.5, 3));
        setSource(cr, withAlpha(i % 2 ? lighten(accent, 0.35) : darken(accent, 0.25), 0.5));
        cairo_fill(cr);
    }
}

// The swap control on the middle basket: a ring with two turning arrows
// around the waiting bubble, and to its right the plaque under the bubble
// counter. The picture is centred on the counter point, so its left half
// is empty and the plaque ends 37 units to the right.
void drawSwapPicture(cairo_t* cr, Color accent, double w, double h) {
    using namespace field;
    const double cx = w / 2, cy = h / 2;
    const double plaqueX = cx + (kCounterOffset - 12) * kScale, plaqueW = 24 * kScale, plaqueH = 15 * kScale;
    auto plaque = [&](cairo_t* k) { roundedRectPath(k, plaqueX, cy - plaqueH / 2, plaqueW - 2, plaqueH, plaqueH / 2); };
    softShadow(cr, plaque, 2, 3, 4);
    plaque(cr);
    fillVertical(cr, cy - plaqueH / 2, cy + plaqueH / 2, {{0, hex(0x6a4024)}, {1, hex(0x3a2010)}}, true);
    setSource(cr, lighten(accent, 0.2));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);

    const double outer = (kNextBubbleRadius + 5) * kScale, inner = (kNextBubbleRadius + 1) * kScale;
    // A dark window behind the waiting bubble sets it off from the basket.
    circlePath(cr, cx, cy, inner);
    setSource(cr, hex(0x1a1030, 0.35));
    cairo_fill(cr);
    auto ring = [&](cairo_t* k) {
        circlePath(k, cx, cy, outer);
        cairo_new_sub_path(k);
        cairo_arc_negative(k, cx, cy, inner, 2 * M_PI, 0);
    };
    softShadow(cr, ring, 2, 3, 4);
    ring(cr);
    fillRadial(cr, cx - outer * 0.4, cy - outer * 0.4, 2, cx, cy, outer,
               {{0, lighten(accent, 0.5)}, {0.6, accent}, {1, darken(accent, 0.35)}});
    for (double r : {outer, inner}) {
        circlePath(cr, cx, cy, r);
        setSource(cr, darken(accent, 0.5));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Two white arrow heads chasing each other round the ring.
    const double mid = (outer + inner) / 2;
    for (int half = 0; half < 2; ++half) {
        const double a = half * M_PI - M_PI / 4;
        const double hx = cx + mid * std::cos(a), hy = cy + mid * std::sin(a);
        const double tx = -std::sin(a), ty = std::cos(a), nx = std::cos(a), ny = std::sin(a);
        const double size = (outer - inner) * 0.95;
        cairo_move_to(cr, hx + tx * size, hy + ty * size);
        cairo_line_to(cr, hx + nx * size, hy + ny * size);
        cairo_line_to(cr, hx - nx * size, hy - ny * size);
        cairo_close_path(cr);
        setSource(cr, palette::kWhite);
        cairo_fill_preserve(cr);
        setSource(cr, darken(accent, 0.5));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

// A side wall's rail, 2 units wide at the screen's edge, and a soft shade
// cast into the field (behind the bubbles, which may touch the wall). The picture is the right rail (rail on its right
// half); the screen mirrors it for the left one.
void drawSideRail(cairo_t* cr, double w, double h) {
    const double rail = field::kWallInset * field::kScale;
    cairo_rectangle(cr, 0, 0, w - rail, h);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, w - rail, 0);
    addStop(shade, 0, hex(0x000000, 0));
    addStop(shade, 0.6, hex(0x000000, 0.08));
    addStop(shade, 1, hex(0x000000, 0.28));
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_rectangle(cr, w - rail, 0, rail, h);
    cairo_pattern_t* wood = cairo_pattern_create_linear(w - rail, 0, w, 0);
    addStop(wood, 0, hex(0xe0a868));
    addStop(wood, 0.4, hex(0xa8662e));
    addStop(wood, 1, hex(0x5a3014));
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
}

void writeFrames(Output& out) {
    for (int theme = 0; theme < kThemeCount; ++theme) {
        Color accent = themeAccent(theme);
        std::string n = std::to_string(theme);
        {
            Canvas c(640, static_cast<int>(field::kTopBand * field::kScale));
            drawTopFrame(c.cr(), accent);
            out.png(c, "game_top" + n + ".png",
                    std::string("top band, ") + themeName(theme) +
                        ": ends in a scalloped lip on the ceiling line (H - 30); the bar sits in its upper 24 px");
        }
        {
            Canvas c(640, static_cast<int>(field::kBottomPictureHeight * field::kScale));
            drawGround(c.cr(), accent, theme);
            out.png(c, "game_bottom" + n + ".png",
                    std::string("ground, ") + themeName(theme) +
                        ": grass up to 9 units over the floor and a stand under each basket (the middle one wider); "
                        "clear above the stands");
        }
        {
            Canvas c(148, 68);
            drawSwapPicture(c.cr(), accent, c.width(), c.height());
            out.png(
                c, "swap_bubble" + n + ".png",
                std::string("swap ring around the waiting bubble and the counter's plaque 25 units to the right, ") +
                    themeName(theme));
        }
    }
    {
        Canvas c(28, 960);
        drawSideRail(c.cr(), c.width(), c.height());
        out.png(c, "game_side.png",
                "right wall's rail (4 px at the right edge, the wall at W - 2) and its shade into the field; mirrored "
                "for the left wall");
    }
    {
        Canvas c(256, 32);
        cairo_t* cr = c.cr();
        // The empty groove the score bar fills; same box as "score_bar.png".
        pillPath(cr, 2, 4, 252, 24);
        fillVertical(cr, 4, 28, {{0, hex(0x2a1608, 0.55)}, {1, hex(0x4a2a14, 0.35)}}, true);
        setSource(cr, hex(0x8a4b1f));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        pillPath(cr, 4, 22, 248, 5);
        setSource(cr, withAlpha(palette::kWhite, 0.25));
        cairo_fill(cr);
        out.png(c, "score_track.png", "empty track under the score bar (same box as score_bar.png)");
    }
    {
        Canvas c(640, 960);
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 0, 640, 960);
        fillVertical(cr, 0, 960, {{0, hex(0x7a3fb8)}, {1, hex(0x3a1f6e)}});
        for (int x = 0; x < 640; x += 64) {
            cairo_rectangle(cr, x, 0, 32, 960);
            setSource(cr, withAlpha(palette::kWhite, 0.06));
            cairo_fill(cr);
        }
        Noise noise(777);
        for (int i = 0; i < 30; ++i)
            drawBubble(cr, noise.range(20, 620), noise.range(20, 940), noise.range(10, 26),
                       colorLook(i % kBubbleColorCount));
        out.png(c, "map_change_load.png", "map-change curtain (full screen)");
    }
}

}  // namespace

void writePlayArt(Output& out) {
    writeSigns(out);
    writeSprites(out);
    writeBadges(out);
    writePointers(out);
    writeItemSlots(out);
    writeClouds(out);
    writeFrames(out);
}

}  // namespace art
