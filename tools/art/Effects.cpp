// The level's frame-animated effects: the pop of each colour, the bomb's
// blast, the ninja's smoke, the ceiling thunder and the stars that twinkle
// along the ceiling line. Every cell is centred on where the code puts it.
#include <cmath>
#include <string>

#include "ArtTool.h"

using namespace artkit;

namespace art {
namespace {

double easeOut(double t) { return 1 - (1 - t) * (1 - t); }

// --- a colour bubble pops -----------------------------------------------------------------
// 96 x 96 px cells around the bubble's centre (the bubble is 57.6 px
// across): frame 0 the bubble swells and cracks, then a burst ring and
// droplets in the bubble's colour fly out and fade within the six frames.

void drawBreak(cairo_t* cr, int colour, int frame) {
    const Color tone = bubbleColor(colour);
    if (frame == 0) {
        drawBubble(cr, 0, 0, 30, colorLook(colour));
        cairo_new_path(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setSource(cr, hex(0xffffff, 0.85));
        cairo_set_line_width(cr, 2.2);
        static const double crack[4][4] = {{-4, -6, -14, -18}, {3, -2, 16, -10}, {0, 4, 8, 20}, {-3, 2, -18, 10}};
        for (const auto& c : crack) {
            cairo_move_to(cr, c[0], c[1]);
            cairo_line_to(cr, c[2], c[3]);
        }
        cairo_stroke(cr);
        return;
    }
    const double t = frame / 5.0;  // 0.2 .. 1
    const double fade = 1 - easeOut(std::max(0.0, t - 0.2) / 0.8) * 0.95;
    // The burst ring.
    const double ring = 22 + 24 * easeOut(t);
    circlePath(cr, 0, 0, ring);
    setSource(cr, withAlpha(lighten(tone, 0.35), 0.8 * fade));
    cairo_set_line_width(cr, 11 * (1 - t) + 2);
    cairo_stroke(cr);
    if (frame == 1) {
        circlePath(cr, 0, 0, ring * 0.8);
        fillRadial(cr, 0, 0, 0, 0, 0, ring * 0.8, {{0, hex(0xffffff, 0.9)}, {1, withAlpha(lighten(tone, 0.5), 0.2)}});
    }
    // Droplets: eight large and eight small, flying out and shrinking.
    for (int i = 0; i < 16; ++i) {
        const bool big = i % 2 == 0;
        const double a = i * M_PI / 8 + (big ? 0 : 0.2);
        const double d = (big ? 16 : 12) + (big ? 28 : 22) * easeOut(t);
        const double r = (big ? 8.5 : 5) * (1.15 - 0.8 * t);
        const double x = std::cos(a) * d, y = std::sin(a) * d + 6 * t * t;  // a little gravity
        circlePath(cr, x, y, r);
        fillRadial(cr, x - r * 0.35, y - r * 0.35, 0, x, y, r,
                   {{0, withAlpha(lighten(tone, 0.55), fade)}, {1, withAlpha(tone, fade)}});
        if (big && r > 2.5) {
            circlePath(cr, x - r * 0.3, y - r * 0.35, r * 0.3);
            setSource(cr, hex(0xffffff, 0.7 * fade));
            cairo_fill(cr);
        }
    }
}

// --- the bomb ----------------------------------------------------------------------------------
// 192 x 192 px cells: a white flash, a fireball that swells, sparks, and a
// smoke ring that drifts up and thins over twelve frames.

void drawBomb(cairo_t* cr, int frame) {
    const double t = frame / 11.0;
    if (frame <= 1) {
        const double r = frame == 0 ? 34 : 58;
        circlePath(cr, 0, 0, r);
        fillRadial(cr, 0, 0, 0, 0, 0, r, {{0, hex(0xffffff)}, {0.45, hex(0xfff6b0, 0.95)}, {1, hex(0xffb020, 0)}});
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4 + 0.2;
            cairo_move_to(cr, std::cos(a) * r * 0.4, std::sin(a) * r * 0.4);
            cairo_line_to(cr, std::cos(a) * r * 1.45, std::sin(a) * r * 1.45);
        }
        setSource(cr, hex(0xfff4c0, 0.9));
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        return;
    }
    Noise noise(911);
    const double fire = std::max(0.0, 1 - (t - 0.1) / 0.55);  // the fireball burns out by about frame 7
    const double smoke = std::min(1.0, t * 1.6) * (1 - std::max(0.0, (t - 0.6) / 0.4));
    const double grow = easeOut(std::min(1.0, t * 1.4));
    // Smoke puffs around, rising.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6 + noise.range(-0.2, 0.2);
        const double d = 30 + 42 * grow + noise.range(-4, 4);
        const double x = std::cos(a) * d, y = std::sin(a) * d * 0.85 - 16 * t;
        const double r = 16 + 12 * grow;
        circlePath(cr, x, y, r);
        fillRadial(cr, x - r * 0.3, y - r * 0.3, 0, x, y, r,
                   {{0, hex(0x8a8a94, 0.75 * smoke)}, {0.7, hex(0x5a5a66, 0.55 * smoke)}, {1, hex(0x3a3a44, 0)}});
    }
    // The fireball.
    if (fire > 0) {
        const double r = 40 + 34 * grow;
        for (int i = 0; i < 9; ++i) {
            const double a = i * 2 * M_PI / 9 + frame * 0.3;
            const double x = std::cos(a) * r * 0.45, y = std::sin(a) * r * 0.45 - 6 * t;
            const double rr = r * 0.55;
            circlePath(cr, x, y, rr);
            fillRadial(cr, x, y, 0, x, y, rr,
                       {{0, hex(0xfff2a0, 0.95 * fire)}, {0.5, hex(0xff9a20, 0.85 * fire)}, {1, hex(0xd83a10, 0)}});
        }
        circlePath(cr, 0, 0, r * 0.55);
        fillRadial(cr, 0, 0, 0, 0, 0, r * 0.55, {{0, hex(0xffffff, 0.9 * fire)}, {1, hex(0xffe070, 0)}});
    }
    // Sparks flying out.
    const double sparkFade = std::max(0.0, 1 - t);
    for (int i = 0; i < 14; ++i) {
        const double a = i * 2 * M_PI / 14 + 0.1;
        const double d = 40 + 52 * easeOut(t);
        const double x = std::cos(a) * d, y = std::sin(a) * d + 10 * t * t;
        starPath(cr, x, y, 6 * sparkFade + 1, 2.4 * sparkFade + 0.4, 4);
        setSource(cr, hex(0xffe680, sparkFade));
        cairo_fill(cr);
    }
}

// --- ninja smoke ---------------------------------------------------------------------------
// 128 x 128 px cells: a ring of white puffs that swell, drift apart and thin.

void drawSmoke(cairo_t* cr, int frame) {
    const double t = frame / 5.0;
    const double alpha = frame == 0 ? 0.9 : 0.9 * (1 - easeOut(t) * 0.85);
    Noise noise(417);
    for (int i = 0; i < 9; ++i) {
        const double a = i * 2 * M_PI / 9 + noise.range(-0.25, 0.25);
        const double d = 10 + 30 * easeOut(t) + noise.range(-3, 3);
        const double x = std::cos(a) * d, y = std::sin(a) * d * 0.8 - 10 * t;
        const double r = 14 + 12 * easeOut(t) + noise.range(-2, 2);
        circlePath(cr, x, y, r);
        fillRadial(cr, x - r * 0.35, y - r * 0.4, 0, x, y, r,
                   {{0, hex(0xffffff, alpha)}, {0.7, hex(0xe4e8f0, alpha * 0.85)}, {1, hex(0xb8c0cc, 0)}});
    }
    if (frame < 3) {
        for (int i = 0; i < 4; ++i) {
            const double a = i * M_PI / 2 + M_PI / 4;
            const double d = 24 + 14 * frame;
            starPath(cr, std::cos(a) * d, std::sin(a) * d, 7 - 2 * frame, 2, 4);
            setSource(cr, hex(0xfff4b0, 0.9));
            cairo_fill(cr);
        }
    }
}

// --- the ceiling thunder ---------------------------------------------------------------
// 640 x 120 px cells (the whole width) centred 14.4 units under the ceiling
// line: the ceiling flashes, bolts strike down into the top row, flicker and
// fade. Played three times while the cluster comes loose.

// A jagged bolt from (x, top) down `length` px, with one side branch.
void boltPath(cairo_t* cr, double x, double top, double length, unsigned seed) {
    Noise noise(seed);
    cairo_move_to(cr, x, top);
    double px = x, py = top, branchX = x, branchY = top;
    int step = 0;
    while (py < top + length) {
        py += noise.range(8, 16);
        px += noise.range(-12, 12);
        cairo_line_to(cr, px, std::min(py, top + length));
        if (++step == 2) branchX = px, branchY = py;
    }
    const double side = noise.unit() < 0.5 ? -1 : 1;
    cairo_move_to(cr, branchX, branchY);
    cairo_line_to(cr, branchX + side * 12, branchY + 10);
    cairo_line_to(cr, branchX + side * 16, branchY + 24);
}

void drawThunder(cairo_t* cr, int frame) {
    static const double flash[5] = {0.55, 0.25, 0.4, 0.15, 0.05};
    static const double boltAlpha[5] = {0.5, 1.0, 0.7, 1.0, 0.35};
    // The sky under the ceiling lights up, strongest at the top.
    cairo_rectangle(cr, -320, -60, 640, 120);
    fillVertical(cr, -60, 60,
                 {{0, hex(0xfff8d0, flash[frame])}, {0.4, hex(0xc8e0ff, flash[frame] * 0.5)}, {1, hex(0xc8e0ff, 0)}});
    static const double xs[5] = {-250, -130, -10, 110, 230};
    for (int b = 0; b < 5; ++b) {
        if ((b + frame) % 2 == 1 && frame != 1) continue;  // alternate bolts between frames
        const unsigned seed = 100 + b * 7 + (frame % 2) * 3;
        const double x = xs[b] + (frame % 2 ? 14 : 0);
        const double length = 62 + (b % 2) * 14;
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_new_path(cr);
        boltPath(cr, x, -30, length, seed);
        setSource(cr, hex(0x5a9aff, 0.5 * boltAlpha[frame]));
        cairo_set_line_width(cr, 18);
        cairo_stroke_preserve(cr);
        setSource(cr, hex(0xffe040, boltAlpha[frame]));
        cairo_set_line_width(cr, 8);
        cairo_stroke_preserve(cr);
        setSource(cr, hex(0xffffff, boltAlpha[frame]));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

// --- stars on the ceiling line ---------------------------------------------------------------
// 32 x 32 px cells, one per top-row cell, behind the bubbles: a small gold
// star that glows a little brighter and turns a few degrees, looping
// seamlessly (the loop is 0.2 s, so the change stays gentle).

void drawTopStar(cairo_t* cr, int frame) {
    static const double glowAlpha[4] = {0.35, 0.55, 0.35, 0.2};
    static const double turn[4] = {0, 0.06, 0, -0.06};
    circlePath(cr, 0, 0, 14);
    fillRadial(cr, 0, 0, 0, 0, 0, 14, {{0, hex(0xfff2a0, glowAlpha[frame])}, {1, hex(0xffd040, 0)}});
    cairo_save(cr);
    cairo_rotate(cr, turn[frame]);
    starPath(cr, 0, 1, 10, 4.4);
    fillRadial(cr, -3, -3, 0, 0, 0, 10, {{0, hex(0xfff6c0)}, {0.6, palette::kGold}, {1, palette::kGoldDark}}, true);
    setSource(cr, darken(palette::kGoldDark, 0.2));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

void writeEffectArt(Output& out) {
    for (int colour = 0; colour < kBubbleColorCount; ++colour) {
        const std::string name = "bubble_break" + std::to_string(colour);
        writeStrip(out,
                   {name, name, 6, 96, 96,
                    std::string("pop of colour ") + std::to_string(colour) + " (" + lookName(colorLook(colour)) +
                        "): swell, burst ring, droplets (6 frames)"},
                   [colour](cairo_t* cr, int f) { drawBreak(cr, colour, f); });
    }
    writeStrip(
        out,
        {"bubble_bomb", "bubble_bomb", 12, 192, 192, "bomb blast: flash, fireball, sparks, smoke ring (12 frames)"},
        drawBomb);
    writeStrip(out, {"smoke", "smoke", 6, 128, 128, "smoke puff of a ninja's upgrade (6 frames)"}, drawSmoke);
    writeStrip(out,
               {"thunder", "thunder", 5, 640, 120,
                "ceiling thunder across the width, centred 14.4 units under the ceiling line (5 frames)"},
               drawThunder);
    writeStrip(out, {"top_star", "top_star", 4, 32, 32, "star on the ceiling line, gentle twinkle (4 frames, loops)"},
               drawTopStar);
}

}  // namespace art
