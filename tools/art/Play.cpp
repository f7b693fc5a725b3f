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
        for (int i = 0; i < 5; ++i) drawGoldStar(cr, 110 + i * 75, 48 - (i == 2 ? 14 : (i % 2 ? 6 : 0)), i == 2 ? 34 : 26);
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
    {
        Canvas c(16, 32);
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 3, 0, 10, 32);
        fillVertical(cr, 0, 32, {{0, hex(0xc98a4a)}, {1, hex(0xc98a4a)}});
        cairo_set_line_width(cr, 2);
        for (int i = -1; i < 4; ++i) {
            cairo_move_to(cr, 3, i * 10 + 2);
            cairo_line_to(cr, 13, i * 10 + 12);
        }
        setSource(cr, hex(0x8a4b1f));
        cairo_stroke(cr);
        out.png(c, "rope.png", "rope segment, repeats vertically");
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
        out.png(c, n == 2 ? "ninja_double.png" : "ninja_tripple.png", n == 2 ? "blinking x2 badge of a normal ninja" : "blinking x3 badge of a special ninja");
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
void writeArrow(Output& out, const char* name, const char* what, double w, double h, Color outline,
                Color top, Color bottom) {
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

void swapArrows(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int half = 0; half < 2; ++half) {
        double a0 = half * M_PI + 0.35, a1 = a0 + M_PI - 0.7;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_set_line_width(cr, r * 0.32);
        setSource(cr, palette::kWhite);
        cairo_stroke(cr);
        double hx = cx + r * std::cos(a1), hy = cy + r * std::sin(a1);
        double tx = -std::sin(a1), ty = std::cos(a1);   // tangent
        double nx = std::cos(a1), ny = std::sin(a1);
        cairo_move_to(cr, hx + tx * r * 0.45, hy + ty * r * 0.45);
        cairo_line_to(cr, hx + nx * r * 0.35, hy + ny * r * 0.35);
        cairo_line_to(cr, hx - nx * r * 0.35, hy - ny * r * 0.35);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void writeFrames(Output& out) {
    for (int theme = 0; theme < kThemeCount; ++theme) {
        Color accent = themeAccent(theme);
        std::string n = std::to_string(theme);
        {
            // The frame ends at the ceiling line (30 design units below the
            // top), so the top row of bubbles hangs fully in view.
            Canvas c(640, 60);
            cairo_t* cr = c.cr();
            cairo_rectangle(cr, 0, 0, 640, 46);
            fillVertical(cr, 0, 46, {{0, lighten(accent, 0.25)}, {1, darken(accent, 0.1)}});
            cairo_rectangle(cr, 0, 42, 640, 6);
            setSource(cr, darken(accent, 0.4));
            cairo_fill(cr);
            // A scalloped lower edge.
            for (int x = 0; x <= 640; x += 40) circlePath(cr, x + 20, 48, 11);
            setSource(cr, darken(accent, 0.4));
            cairo_fill(cr);
            for (int x = 0; x <= 640; x += 40) circlePath(cr, x + 20, 46, 9);
            setSource(cr, darken(accent, 0.05));
            cairo_fill(cr);
            cairo_rectangle(cr, 0, 6, 640, 3);
            setSource(cr, withAlpha(palette::kWhite, 0.4));
            cairo_fill(cr);
            out.png(c, "game_top" + n + ".png", std::string("top frame, ") + themeName(theme) + " (scalloped edge)");
        }
        {
            Canvas c(640, 160);
            cairo_t* cr = c.cr();
            cairo_move_to(cr, 0, 30);
            for (int x = 0; x <= 640; x += 8) cairo_line_to(cr, x, 26 + 6 * std::sin(x / 40.0));
            cairo_line_to(cr, 640, 160);
            cairo_line_to(cr, 0, 160);
            cairo_close_path(cr);
            fillVertical(cr, 20, 160, {{0, lighten(accent, 0.2)}, {1, darken(accent, 0.3)}}, true);
            cairo_set_line_width(cr, 5);
            setSource(cr, darken(accent, 0.45));
            cairo_stroke(cr);
            out.png(c, "game_bottom" + n + ".png", std::string("bottom frame, ") + themeName(theme) + " (wavy top edge at about y = 26)");
        }
        {
            Canvas c(72, 72);
            cairo_t* cr = c.cr();
            circlePath(cr, 35, 35, 30);
            softShadow(cr, [](cairo_t* k) { circlePath(k, 35, 35, 30); });
            circlePath(cr, 35, 35, 30);
            fillRadial(cr, 26, 24, 2, 35, 35, 30, {{0, lighten(accent, 0.5)}, {0.6, accent}, {1, darken(accent, 0.35)}}, true);
            cairo_set_line_width(cr, 3);
            setSource(cr, darken(accent, 0.5));
            cairo_stroke(cr);
            swapArrows(cr, 35, 35, 16);
            drawSphereGloss(cr, 35, 35, 30);
            out.png(c, "swap_bubble" + n + ".png", std::string("swap picture at the counter point, ") + themeName(theme));
        }
    }
    {
        Canvas c(32, 960);
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 0, 24, 960);
        fillHorizontal(cr, 0, 24, {{0, hex(0x6a3a18)}, {0.45, hex(0xc98a4a)}, {1, hex(0x8a4b1f)}});
        for (int y = 0; y < 960; y += 60) {
            circlePath(cr, 12, y + 30, 5);
            setSource(cr, hex(0xffd66a));
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 24, 0, 8, 960);
        fillHorizontal(cr, 24, 32, {{0, hex(0x000000, 0.3)}, {1, hex(0x000000, 0)}});
        out.png(c, "game_side.png", "left side frame (the right one is this mirrored); 24 px wood + 8 px shade");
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
            drawBubble(cr, noise.range(20, 620), noise.range(20, 940), noise.range(10, 26), colorLook(i % kBubbleColorCount));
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
