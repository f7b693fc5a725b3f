// The nine stage themes: a sky gradient with two or three silhouette layers.
// Backgrounds stay lower in contrast than the bubbles played over them.
#include <cmath>

#include "ArtTool.h"

using namespace artkit;

namespace art {
namespace {

// Selects the case in drawThemeScene. The value comes from the theme's table row, so the order of
// the names here carries no meaning.
enum class Feature { Meadow, Seaside, Forest, Desert, Snow, City, Volcano, Castle, Space };

struct Theme {
    const char* name;
    Feature feature;
    // Plain numbers that hex() turns into colours on use. far, mid and nearTone tint the layers
    // from back to front, but a feature may pass its own tones instead; ground colours the band of
    // calm pictures and nothing else.
    uint32_t skyTop, skyBottom, far, mid, nearTone, ground;
};

// The row's position is the theme number, which also ends up in the picture file names and the
// noise seed. Keep kThemeCount equal to the number of rows: with a row too few, the last name
// would be null.
const Theme kThemes[kThemeCount] = {
    {"meadow", Feature::Meadow, 0x6ec6ff, 0xd8f3ff, 0xa9d8b0, 0x7fc27a, 0x5aa85a, 0x8fcf6e},
    {"seaside", Feature::Seaside, 0x5cc0f2, 0xe0f7ff, 0x9fd0e6, 0x4fb3d9, 0xf2dca0, 0xf5e2b0},
    {"forest", Feature::Forest, 0x8fd6c8, 0xe6f7e8, 0x9cc8a8, 0x5f9f73, 0x3f7f55, 0x6da86a},
    {"desert", Feature::Desert, 0xffb86b, 0xffe8b8, 0xf0c48a, 0xe2a862, 0xcf8f4a, 0xeec07e},
    {"snow", Feature::Snow, 0x9fc8f0, 0xf0f8ff, 0xc8d8ea, 0xa9c0dc, 0xe8f0fa, 0xf4f8fc},
    {"night city", Feature::City, 0x2a2f6b, 0x6a5fa8, 0x4a4a86, 0x3a3a70, 0x2c2c58, 0x3a3868},
    {"volcano", Feature::Volcano, 0xff8a5c, 0xffd6a0, 0xb8806e, 0x8f5a52, 0x6e4044, 0x8a5a4a},
    {"sky castle", Feature::Castle, 0x8fb8ff, 0xffe6f2, 0xffffff, 0xc9b8f0, 0xa896e0, 0xffffff},
    {"space", Feature::Space, 0x141a3c, 0x3c2a6e, 0x4a3a8a, 0x5a4a9a, 0x3a2f6a, 0x4a3c7a},
};

// Softens a silhouette tone towards the sky so the play field reads.
Color layerTone(const Theme& t, uint32_t tone, double haze) { return mix(hex(tone), hex(t.skyBottom), haze); }

// Fills from the bottom edge up to a noisy ridge line.
void ridge(cairo_t* cr, double w, double h, double baseY, double amp, double freq, uint32_t seed, Color c,
           bool sharp = false) {
    Noise noise(seed);
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w + 4; x += 4) {
        // The sharp form folds the noise at its middle: 0.5 becomes 0 and 0.2 becomes 0.6. The
        // line therefore gets creased valleys at baseY where the smooth form rolls through.
        double n = sharp ? std::fabs(noise.fbm(x * freq, 0.5, 3) * 2 - 1) : noise.fbm(x * freq, 0.5, 3);
        cairo_line_to(cr, x, baseY - amp * n);
    }
    // The loop may run up to 4 px past w so that the ridge reaches the right edge at widths that
    // are no multiple of 4. The overshoot falls to the clip in drawThemeScene.
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setSource(cr, c);
    cairo_fill(cr);
}

void cloud(cairo_t* cr, double x, double y, double s, double alpha) {
    // Drops any leftover path, so that the fill below covers the cloud alone.
    cairo_new_path(cr);
    cloudPath(cr, x, y, s);
    setSource(cr, withAlpha(palette::kWhite, alpha));
    cairo_fill(cr);
}

void sunGlow(cairo_t* cr, double x, double y, double r, Color core) {
    circlePath(cr, x, y, r * 3);
    // The halo is three radii wide, so the stop at 0.33 lies about at the rim of the disc: for r =
    // 46 that is 45.5 of 138 px. The disc then covers the brighter inner part.
    fillRadial(cr, x, y, 0, x, y, r * 3,
               {{0, withAlpha(core, 0.55)}, {0.33, withAlpha(core, 0.25)}, {1, withAlpha(core, 0)}});
    circlePath(cr, x, y, r);
    fillRadial(cr, x - r * 0.3, y - r * 0.3, 0, x, y, r, {{0, lighten(core, 0.6)}, {1, core}});
}

void stars(cairo_t* cr, double w, double h, uint32_t seed, int count) {
    Noise noise(seed);
    for (int i = 0; i < count; ++i) {
        // Each star takes x, y, radius and then alpha from one noise sequence. Another draw in
        // between would move every later star, while a larger count just adds stars at the end.
        double x = noise.range(0, w), y = noise.range(0, h), r = noise.range(0.6, 2.0);
        circlePath(cr, x, y, r);
        setSource(cr, withAlpha(palette::kWhite, noise.range(0.3, 0.85)));
        cairo_fill(cr);
    }
}

void pines(cairo_t* cr, double w, double baseY, double size, uint32_t seed, Color c) {
    Noise noise(seed);
    // Steps of 0.5 to 0.9 sizes are shorter than the 1.1 sizes a lowest tier spans, so
    // neighbouring trees overlap into a closed row. Starting left of 0 and ending beyond w lets
    // the picture edges cut through trees.
    for (double x = -10; x < w + 20; x += size * noise.range(0.5, 0.9)) {
        double hgt = size * noise.range(1.4, 2.2), y = baseY + noise.range(-size * 0.3, size * 0.3);
        for (int tier = 0; tier < 3; ++tier) {
            // Each tier starts 0.28 of the height above the last but is 0.45 tall, so the tiers
            // overlap by 0.17 and no sky shows between them. The top tier ends at 0.56 + 0.45,
            // just over the full height.
            double ty = y - hgt * tier * 0.28, tw = size * (0.55 - tier * 0.12);
            cairo_move_to(cr, x - tw, ty);
            cairo_line_to(cr, x, ty - hgt * 0.45);
            cairo_line_to(cr, x + tw, ty);
            cairo_close_path(cr);
        }
        cairo_rectangle(cr, x - size * 0.07, y - 2, size * 0.14, size * 0.3);
    }
    setSource(cr, c);
    // One fill for the whole row. Triangles and trunks run the same way round, so cairo's default
    // winding rule joins the overlaps instead of cutting holes.
    cairo_fill(cr);
}

void buildings(cairo_t* cr, double w, double baseY, double size, uint32_t seed, Color c, bool windows) {
    Noise noise(seed);
    for (double x = -5; x < w; x += size * noise.range(0.7, 1.1)) {
        double bw = size * noise.range(0.6, 1.0), bh = size * noise.range(1.2, 3.2);
        // The house goes on for 400 px below baseY so that its foot stays out of sight: at 640 x
        // 960 the back row stands at 625.2 and ends at 1025.2, past the bottom edge.
        cairo_rectangle(cr, x, baseY - bh, bw, bh + 400);
        setSource(cr, c);
        cairo_fill(cr);
        if (!windows) continue;
        // Window size and spacing are fixed pixels and do not follow the house size. The windows
        // draw on the same noise as the houses, so turning them on also changes the houses that
        // follow. A later house may cover part of an earlier one's windows.
        for (double wy = baseY - bh + 10; wy < baseY - 6; wy += 14)
            for (double wx = x + 7; wx < x + bw - 8; wx += 12)
                if (noise.unit() < 0.45) {
                    cairo_rectangle(cr, wx, wy, 5, 7);
                    setSource(cr, withAlpha(hex(0xffe08a), 0.55));
                    cairo_fill(cr);
                }
    }
}

void castle(cairo_t* cr, double cx, double baseY, double s, Color c) {
    setSource(cr, c);
    cairo_rectangle(cr, cx - s, baseY - s * 0.9, s * 2, s * 0.9);
    for (int i = -1; i <= 1; ++i) {
        // s is half the width of the wall. With s = 70 the wall is 140 wide and 63 high, and the
        // middle tower is 133 high plus a 42 roof, 175 above baseY. The side towers stand out 0.06
        // s beyond the wall.
        double tx = cx + i * s * 0.85, th = (i == 0) ? s * 1.9 : s * 1.35, tw = s * 0.42;
        cairo_rectangle(cr, tx - tw / 2, baseY - th, tw, th);
        cairo_move_to(cr, tx - tw * 0.7, baseY - th);
        cairo_line_to(cr, tx, baseY - th - s * 0.6);
        cairo_line_to(cr, tx + tw * 0.7, baseY - th);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
}

void cloudBank(cairo_t* cr, double w, double y, double s, uint32_t seed, Color c) {
    Noise noise(seed);
    // Neighbouring puffs lie at most 0.8 s apart sideways and 0.4 s in height, about 0.89 s in
    // all. Two of the smallest radii make 0.9 s, so the row has no breaks; keep this when changing
    // the ranges.
    for (double x = -s; x < w + s; x += s * noise.range(0.5, 0.8)) {
        circlePath(cr, x, y + noise.range(-s * 0.2, s * 0.2), s * noise.range(0.45, 0.7));
    }
    cairo_rectangle(cr, -10, y, w + 20, 2000);
    setSource(cr, c);
    // Puffs and body are filled as one path because the colour may be see-through: separate fills
    // would add up where the shapes overlap.
    cairo_fill(cr);
}

void roundTrees(cairo_t* cr, double w, double baseY, double size, uint32_t seed, Color crown, Color trunk) {
    Noise noise(seed);
    for (double x = noise.range(0, size); x < w; x += size * noise.range(1.6, 3.2)) {
        double y = baseY + noise.range(-size * 0.2, size * 0.2), r = size * noise.range(0.45, 0.65);
        // The trunk comes first and begins inside the crown, which then covers its upper end. It
        // reaches one crown radius below y.
        cairo_rectangle(cr, x - size * 0.06, y - r * 0.2, size * 0.12, r * 1.2);
        setSource(cr, trunk);
        cairo_fill(cr);
        circlePath(cr, x, y - r, r);
        circlePath(cr, x - r * 0.55, y - r * 0.6, r * 0.7);
        circlePath(cr, x + r * 0.55, y - r * 0.6, r * 0.7);
        setSource(cr, crown);
        cairo_fill(cr);
        // The highlight's centre is 0.42 r from the crown's and its radius is 0.35 r, so it stays
        // within the crown.
        circlePath(cr, x - r * 0.3, y - r * 1.3, r * 0.35);
        setSource(cr, withAlpha(palette::kWhite, 0.12));
        cairo_fill(cr);
    }
}

void cacti(cairo_t* cr, double w, double baseY, double size, uint32_t seed, Color c) {
    Noise noise(seed);
    // Cap and join stay set after the return; the cairo_restore at the end of drawThemeScene
    // undoes them.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (double x = noise.range(20, 80); x < w; x += size * noise.range(3, 6)) {
        double h = size * noise.range(0.9, 1.4), y = baseY + noise.range(-6, 6);
        // Stem and both arms are three open lines in one stroke. The arms leave at 45% and 60% of
        // the height and bend upwards, and the round joins soften their elbows.
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y - h);
        cairo_move_to(cr, x, y - h * 0.45);
        cairo_line_to(cr, x - size * 0.35, y - h * 0.45);
        cairo_line_to(cr, x - size * 0.35, y - h * 0.75);
        cairo_move_to(cr, x, y - h * 0.6);
        cairo_line_to(cr, x + size * 0.3, y - h * 0.6);
        cairo_line_to(cr, x + size * 0.3, y - h * 0.85);
        cairo_set_line_width(cr, size * 0.22);
        setSource(cr, c);
        cairo_stroke(cr);
    }
}

void sailboat(cairo_t* cr, double x, double y, double s, Color hull, Color sail) {
    cairo_move_to(cr, x - s, y);
    cairo_line_to(cr, x + s, y);
    cairo_line_to(cr, x + s * 0.7, y + s * 0.3);
    cairo_line_to(cr, x - s * 0.7, y + s * 0.3);
    cairo_close_path(cr);
    setSource(cr, hull);
    cairo_fill(cr);
    // y is the deck line. The sail lies to the right of x and ends 0.1 s above the deck, which
    // leaves a gap between sail and hull.
    cairo_move_to(cr, x, y - s * 1.4);
    cairo_line_to(cr, x + s * 0.8, y - s * 0.1);
    cairo_line_to(cr, x, y - s * 0.1);
    cairo_close_path(cr);
    setSource(cr, sail);
    cairo_fill(cr);
}

void snowman(cairo_t* cr, double x, double y, double s, Color body) {
    // y is the ground under the snowman. The body reaches up to 1.0 s and the head starts at 0.85
    // s, so the two circles merge in one fill.
    circlePath(cr, x, y - s * 0.5, s * 0.5);
    circlePath(cr, x, y - s * 1.2, s * 0.35);
    setSource(cr, body);
    cairo_fill(cr);
    cairo_move_to(cr, x, y - s * 1.2);
    cairo_line_to(cr, x + s * 0.35, y - s * 1.15);
    cairo_line_to(cr, x, y - s * 1.1);
    cairo_close_path(cr);
    setSource(cr, hex(0xf0a070));
    cairo_fill(cr);
}

}  // namespace

// Wraps any number into the table. In C++ -1 % 9 is -1, so the count is added before the second
// remainder: -1 gives row 8 and 10 gives row 1.
const char* themeName(int theme) { return kThemes[((theme % kThemeCount) + kThemeCount) % kThemeCount].name; }

void drawThemeScene(cairo_t* cr, double w, double h, int index, bool calm) {
    const Theme& t = kThemes[((index % kThemeCount) + kThemeCount) % kThemeCount];
    // Uses the index before wrapping: 0 and 9 are both the meadow, but their seeds 1000 and 1693
    // give different hills. Steps of 77 keep the small offsets added below from meeting a
    // neighbouring theme's seeds.
    uint32_t seed = 1000 + index * 77;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // cairo_clip has consumed the first rectangle, so the sky needs its own.
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h * 0.8, {{0, hex(t.skyTop)}, {1, hex(t.skyBottom)}});
    double u = w / 640.0;  // features scale with the picture width
    // The layers hang from this line by multiples of u, and are painted from back to front, so the
    // order of calls in each case decides what hides what.
    double horizon = h * 0.62;
    switch (t.feature) {
    case Feature::Meadow:
        sunGlow(cr, w * 0.78, h * 0.16, 46 * u, hex(0xfff1a0));
        cloud(cr, w * 0.1, h * 0.2, 120 * u, 0.8);
        cloud(cr, w * 0.55, h * 0.33, 90 * u, 0.6);
        // Dividing the frequency by u keeps the same hills at each size: across the full width the
        // noise always covers 640 * 0.004 = 2.56 units. A haze of 0.35 mixes in more sky than the
        // nearer ridges get.
        ridge(cr, w, h, horizon, 70 * u, 0.004 / u, seed, layerTone(t, t.far, 0.35));
        ridge(cr, w, h, horizon + 70 * u, 60 * u, 0.006 / u, seed + 1, layerTone(t, t.mid, 0.25));
        roundTrees(cr, w, horizon + 60 * u, 34 * u, seed + 5, layerTone(t, 0x4f9a52, 0.35),
                   layerTone(t, 0x7a5a3a, 0.35));
        ridge(cr, w, h, horizon + 140 * u, 40 * u, 0.008 / u, seed + 2, layerTone(t, t.nearTone, 0.2));
        break;
    case Feature::Seaside: {
        sunGlow(cr, w * 0.25, h * 0.2, 44 * u, hex(0xffe58a));
        cloud(cr, w * 0.6, h * 0.16, 110 * u, 0.75);
        ridge(cr, w, h, horizon - 20 * u, 50 * u, 0.005 / u, seed, layerTone(t, 0x8cc4a8, 0.4));
        // The sea covers the foot of the hills with a straight waterline. The rectangle is a full
        // h tall and is cut off by the clip.
        cairo_rectangle(cr, 0, horizon, w, h);
        fillVertical(cr, horizon, h * 0.85, {{0, layerTone(t, 0x3fa8d8, 0.2)}, {1, layerTone(t, 0x7fd3ee, 0.2)}});
        for (int i = 0; i < 6; ++i) {
            double y = horizon + (20 + i * 28) * u;
            cairo_new_path(cr);
            // After cairo_new_path the first cairo_line_to only sets the starting point. Adding i
            // shifts each wave sideways against the one above.
            for (double x = 0; x <= w; x += 8) cairo_line_to(cr, x, y + std::sin(x / (24 * u) + i) * 3 * u);
            cairo_set_line_width(cr, 2 * u);
            setSource(cr, withAlpha(palette::kWhite, 0.35));
            cairo_stroke(cr);
        }
        sailboat(cr, w * 0.68, horizon + 30 * u, 22 * u, layerTone(t, 0xc0604a, 0.3), layerTone(t, 0xffffff, 0.2));
        ridge(cr, w, h, h * 0.86, 30 * u, 0.004 / u, seed + 3, layerTone(t, t.nearTone, 0.1));
        break;
    }
    case Feature::Forest:
        sunGlow(cr, w * 0.7, h * 0.14, 36 * u, hex(0xfff6c0));
        ridge(cr, w, h, horizon, 60 * u, 0.004 / u, seed, layerTone(t, t.far, 0.35));
        pines(cr, w, horizon + 40 * u, 46 * u, seed + 1, layerTone(t, t.far, 0.2));
        pines(cr, w, horizon + 120 * u, 64 * u, seed + 2, layerTone(t, t.mid, 0.15));
        ridge(cr, w, h, horizon + 170 * u, 30 * u, 0.006 / u, seed + 3, layerTone(t, t.nearTone, 0.15));
        break;
    case Feature::Desert:
        sunGlow(cr, w * 0.5, h * 0.22, 60 * u, hex(0xfff0b0));
        ridge(cr, w, h, horizon, 80 * u, 0.003 / u, seed, layerTone(t, t.far, 0.3), true);
        ridge(cr, w, h, horizon + 80 * u, 50 * u, 0.004 / u, seed + 1, layerTone(t, t.mid, 0.2));
        // Planted before the nearest dune, which can then bury their feet.
        cacti(cr, w, horizon + 140 * u, 40 * u, seed + 4, layerTone(t, 0x6f9a52, 0.35));
        ridge(cr, w, h, horizon + 150 * u, 40 * u, 0.005 / u, seed + 2, layerTone(t, t.nearTone, 0.2));
        break;
    case Feature::Snow:
        ridge(cr, w, h, horizon, 200 * u, 0.004 / u, seed, layerTone(t, t.far, 0.2), true);
        ridge(cr, w, h, horizon + 80 * u, 90 * u, 0.005 / u, seed + 1, layerTone(t, t.mid, 0.2), true);
        pines(cr, w, horizon + 150 * u, 40 * u, seed + 2, layerTone(t, 0x7fa0bf, 0.3));
        ridge(cr, w, h, horizon + 175 * u, 26 * u, 0.006 / u, seed + 3, hex(t.nearTone));
        // The foot is 5 u below the base line of the ridge just drawn, so the snowman stands on
        // snow and not in the air.
        snowman(cr, w * 0.8, horizon + 180 * u, 40 * u, hex(0xffffff));
        // Drawn last so that the flakes also fall in front of the hills and the snowman. The count
        // follows the width: 60 at 640 px, 31 at 340 px.
        stars(cr, w, h * 0.8, seed + 9, static_cast<int>(60 * u));  // falling snow
        break;
    case Feature::City:
        // Stars come before the houses, so that the roofs cover them.
        stars(cr, w, h * 0.5, seed, static_cast<int>(90 * u));
        sunGlow(cr, w * 0.8, h * 0.14, 34 * u, hex(0xfff3c8));
        buildings(cr, w, horizon + 30 * u, 60 * u, seed + 1, layerTone(t, t.far, 0.2), false);
        buildings(cr, w, horizon + 110 * u, 80 * u, seed + 2, layerTone(t, t.mid, 0.1), true);
        ridge(cr, w, h, horizon + 190 * u, 6 * u, 0.01 / u, seed + 3, hex(t.nearTone));
        break;
    case Feature::Volcano: {
        double vx = w * 0.55, vy = horizon - 120 * u;
        // The glow is centred on the crater, and the mountain painted next hides its lower part.
        circlePath(cr, vx, vy, 90 * u);
        fillRadial(cr, vx, vy, 0, vx, vy, 90 * u, {{0, hex(0xffd070, 0.8)}, {1, hex(0xff7040, 0)}});
        cairo_move_to(cr, vx - 260 * u, horizon + 60 * u);
        cairo_line_to(cr, vx - 50 * u, vy);
        cairo_line_to(cr, vx + 50 * u, vy);
        cairo_line_to(cr, vx + 280 * u, horizon + 60 * u);
        cairo_close_path(cr);
        setSource(cr, layerTone(t, t.far, 0.25));
        cairo_fill(cr);
        for (int i = 0; i < 3; ++i)
            cloud(cr, vx - 60 * u + i * 30 * u, vy - (40 + i * 45) * u, (60 + i * 20) * u, 0.35);
        ridge(cr, w, h, horizon + 90 * u, 50 * u, 0.005 / u, seed + 1, layerTone(t, t.mid, 0.2), true);
        ridge(cr, w, h, horizon + 160 * u, 30 * u, 0.007 / u, seed + 2, layerTone(t, t.nearTone, 0.2));
        break;
    }
    case Feature::Castle:
        sunGlow(cr, w * 0.2, h * 0.15, 40 * u, hex(0xfff6d0));
        cloudBank(cr, w, horizon - 10 * u, 90 * u, seed, withAlpha(hex(0xffffff), 0.55));
        // The castle stands in front of the faintest bank. The two nearer banks follow with more
        // cover, 0.85 and then solid.
        castle(cr, w * 0.62, horizon - 40 * u, 70 * u, layerTone(t, t.mid, 0.3));
        cloudBank(cr, w, horizon + 80 * u, 80 * u, seed + 1, withAlpha(hex(0xfdf4ff), 0.85));
        cloudBank(cr, w, horizon + 170 * u, 70 * u, seed + 2, hex(0xffffff));
        break;
    case Feature::Space: {
        stars(cr, w, h, seed, static_cast<int>(220 * u));
        double px = w * 0.75, py = h * 0.22, pr = 60 * u;
        circlePath(cr, px, py, pr);
        fillRadial(cr, px - pr * 0.4, py - pr * 0.4, 0, px, py, pr, {{0, hex(0xffb0d8)}, {1, hex(0x9a4a9a)}});
        // Stroked over the finished planet and see-through, so both long sides of the ring cross
        // the disc.
        ellipsePath(cr, px, py, pr * 1.7, pr * 0.35, -0.3);
        cairo_set_line_width(cr, 5 * u);
        setSource(cr, withAlpha(hex(0xffe0f0), 0.6));
        cairo_stroke(cr);
        circlePath(cr, w * 0.18, h * 0.42, 24 * u);
        // The highlight must stay inside the disc or the gradient turns into a cone. Its offset
        // depends on w and h: at 640 x 960 it is about 23.1 px against a radius of 24.
        fillRadial(cr, w * 0.16, h * 0.4, 0, w * 0.18, h * 0.42, 24 * u, {{0, hex(0xa0f0ff)}, {1, hex(0x3a7ab8)}});
        ridge(cr, w, h, horizon + 150 * u, 40 * u, 0.006 / u, seed + 2, layerTone(t, t.mid, 0.2));
        break;
    }
    }
    if (calm) {
        // The bottom fifth: a quiet ground band under the baskets and shooter.
        cairo_rectangle(cr, 0, h * 0.8, w, h * 0.2);
        Color g = layerTone(t, t.ground, 0.15);
        fillVertical(cr, h * 0.8, h, {{0, g}, {1, darken(g, 0.12)}});
        // The light strip straddles the seam, 3 u above and 3 u below: 765 to 771 in a picture 960
        // high.
        cairo_rectangle(cr, 0, h * 0.8 - 3 * u, w, 6 * u);
        setSource(cr, withAlpha(lighten(g, 0.4), 0.6));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace art
