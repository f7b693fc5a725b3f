// Title screen art: the full-screen scene, the logo in each language, the
// tap prompt, and the loading-cover logo and caption.
#include <cmath>
#include <string>
#include <vector>

#include "ArtTool.h"

using namespace artkit;

namespace art {
namespace {

// Splits UTF-8 text into characters (code-point sequences).
std::vector<std::string> characters(const std::string& utf8) {
    // Only the lead byte decides the length, so the text must be well-formed UTF-8. For 闪 the lead
    // byte is 0xE9, and 0xE9 >> 4 is 14, so three bytes are taken. A combining mark comes out as a
    // piece of its own.
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = utf8[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        out.push_back(utf8.substr(i, len));
        // The step is at least 1, so the loop ends. substr stops at the end of the string if the
        // last sequence is cut short.
        i += len;
    }
    return out;
}

// Glossy bubble letters: each character in its own bubble tone, bouncing
// along a gentle arc, with a white sticker edge, a dark outline and gloss.
void bubbleWord(cairo_t* cr, const std::string& text, double cx, double baseline, double size,
                const std::string& family, double arc, double maxWidth) {
    // Works in three stages: shrink the font until the word fits, fix a centre, height and tilt
    // for each letter, then draw those placements as shadow, white edge and coloured letters. The
    // later stages read chars, advances and placed by the same index, so the three must stay the
    // same length.
    TextStyle style;
    style.family = family;
    style.size = size;
    std::vector<std::string> chars = characters(text);
    std::vector<double> advances;
    double total = 0;
    // Measures again after each 5% cut, for example 118, then 112.1, then about 106.5. The loop
    // also stops once the size is below 10, so a very long word ends up wider than maxWidth
    // instead of looping forever.
    for (;;) {
        advances.clear();
        total = 0;
        for (const std::string& ch : chars) {
            TextBox box = measureText(cr, ch, style);
            // Pulls the letters 4% closer together. The stored value is also what centres a letter
            // on its slot.
            advances.push_back(box.advance * 0.96);
            total += advances.back();
        }
        if (total <= maxWidth || style.size < 10) break;
        style.size *= 0.95;
    }
    // The bounce, edge and gloss below are fractions of size, so it must be the fitted size, not
    // the requested one.
    size = style.size;
    struct Placed {
        double x, y, angle;
    };
    std::vector<Placed> placed;
    double x = cx - total / 2;
    for (size_t i = 0; i < chars.size(); ++i) {
        double mid = x + advances[i] / 2;
        // The test for total avoids a division by zero when the letters have no width.
        double t = total > 0 ? (mid - cx) / (total / 2) : 0;  // -1 .. 1
        // y grows downwards, so a negative arc lifts the ends of the word: with baseline 180 and
        // arc -26 the ends tend to 154 and the middle stays at 180. Even letters sit 4% of the
        // size higher and odd ones 4% lower.
        double y = baseline + arc * t * t + ((i % 2) ? size * 0.04 : -size * 0.04);
        // The tilt is in radians. Position gives up to 0.10 and the alternation 0.05, so no letter
        // turns more than 0.15, about 8.6 degrees.
        placed.push_back({mid, y, t * 0.10 + ((i % 2) ? 0.05 : -0.05)});
        x += advances[i];
    }
    // Appends one letter's outline to the current path. In cairo the path is not part of the saved
    // state, so it outlives the restore while the font, shift and rotation are undone; later
    // strokes and gradients therefore work in untilted coordinates.
    auto letterPath = [&](cairo_t* c, size_t i) {
        cairo_save(c);
        selectFont(c, style);
        cairo_translate(c, placed[i].x, placed[i].y);
        cairo_rotate(c, placed[i].angle);
        // Starts half an advance to the left, so that the letter turns about its own middle and
        // not its left end.
        cairo_move_to(c, -advances[i] / 2, 0);
        cairo_text_path(c, chars[i].c_str());
        cairo_restore(c);
    };
    auto wordPath = [&](cairo_t* c) {
        for (size_t i = 0; i < chars.size(); ++i) letterPath(c, i);
    };
    // Strokes are centred on the outline, so half their width shows outside. At size 100 the edge
    // is 11: the white stroke reaches 14.3 px out and the dark one 6.05 px, which leaves about 8
    // px of white.
    double edge = size * 0.11;
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    softShadow(
        cr,
        [&](cairo_t* c) {
            wordPath(c);
            cairo_set_line_width(c, edge * 2.6);
            cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
            // The stroke widens the shadow to match the white edge, and the letters stay in the
            // path for softShadow, whose other callbacks here just build a path.
            cairo_stroke_preserve(c);
        },
        4, 7, 8, withAlpha(hex(0x3a1a40), 0.35));
    // White sticker edge around the whole word.
    wordPath(cr);
    // The white goes down for the whole word before any letter is coloured; done letter by letter,
    // it would cover part of the neighbour before it.
    cairo_set_line_width(cr, edge * 2.6);
    setSource(cr, palette::kWhite);
    cairo_stroke(cr);
    for (size_t i = 0; i < chars.size(); ++i) {
        Color base = lighten(bubbleColor(static_cast<int>(i) % kBubbleColorCount), 0.12);
        Color dark = darken(base, 0.45);
        cairo_new_path(cr);
        letterPath(cr, i);
        cairo_set_line_width(cr, edge * 1.1);
        setSource(cr, dark);
        cairo_stroke_preserve(cr);
        double top = placed[i].y - size * 0.78;
        // The fill covers the inner half of the dark stroke. The last argument keeps the letter
        // path, which cairo_clip needs below.
        fillVertical(cr, top, placed[i].y + size * 0.1, {{0, lighten(base, 0.5)}, {0.5, base}, {1, darken(base, 0.2)}},
                     true);
        // Gloss: a soft white band over the upper half of the letter.
        cairo_save(cr);
        // Confines the gloss to the letter. The restore below lifts the clip, otherwise the next
        // letter would be cut to this one's shape.
        cairo_clip(cr);
        ellipsePath(cr, placed[i].x - advances[i] * 0.1, top + size * 0.12, advances[i] * 0.55, size * 0.26, -0.2);
        fillVertical(cr, top - size * 0.1, top + size * 0.4,
                     {{0, withAlpha(palette::kWhite, 0.9)}, {1, withAlpha(palette::kWhite, 0.15)}});
        cairo_restore(cr);
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

// alpha fades just the star; the round glow in its middle starts at full white whatever alpha is.
void sparkle(cairo_t* cr, double x, double y, double s, double alpha) {
    starPath(cr, x, y, s, s * 0.22, 4);
    setSource(cr, withAlpha(palette::kWhite, alpha));
    cairo_fill(cr);
    circlePath(cr, x, y, s * 0.25);
    fillRadial(cr, x, y, 0, x, y, s * 0.25, {{0, palette::kWhite}, {1, withAlpha(palette::kWhite, 0)}});
}

// drawTitle and langName treat a value that is neither English nor Japanese as Chinese, so a new
// language needs a branch in both, and an entry in the list in writeTitles.
enum class Lang { English, Japanese, Chinese };

// The logo in a 600 x 280 box.
void drawTitle(cairo_t* cr, Lang lang) {
    if (lang == Lang::English) {
        bubbleWord(cr, "Glimmerdrops", 300, 180, 118, "Quicksand", -26, 560);
    } else {
        const char* native = lang == Lang::Japanese ? "グリマードロップ" : "闪闪泡泡";
        // These are starting sizes that bubbleWord may reduce. If a character advances one full
        // em, the Chinese word is 4 x 120 x 0.96 = 461 px and fits in 570, while the eight
        // Japanese characters take 707 px and need five cuts, down to about 71.
        double size = lang == Lang::Japanese ? 92 : 120;
        bubbleWord(cr, native, 300, 158, size, "WenQuanYi Micro Hei", -18, 570);
        TextStyle latin;
        latin.size = 40;
        latin.fill = hex(0xfff7d6);
        latin.fillBottom = hex(0xffc94a);
        latin.outline = hex(0x8a4b1f);
        latin.outlineWidth = 4;
        drawTextCentered(cr, "Glimmerdrops", 300, 232, latin);
    }
    // The positions are fixed in the 600 x 280 box and don't follow the fitted width of the word.
    // Being drawn last, these ornaments lie over the letters where they meet.
    sparkle(cr, 40, 60, 22, 0.95);
    sparkle(cr, 560, 48, 16, 0.9);
    sparkle(cr, 575, 200, 12, 0.8);
    drawBubble(cr, 36, 214, 22, BubbleLook::Aqua);
    drawBubble(cr, 566, 120, 15, BubbleLook::Raspberry);
}

// The result becomes part of the output file names, such as bubble_title_English.png, so changing
// a word here renames files.
const char* langName(Lang lang) {
    return lang == Lang::English ? "English" : lang == Lang::Japanese ? "Japanese" : "Chinese";
}

// A clear soap bubble floating in the sky.
void soapBubble(cairo_t* cr, double cx, double cy, double r, double alpha) {
    // The gradient starts at 0.6 r, so its 0.85 stop falls at 0.6 + 0.4 x 0.85 = 0.94 r. That
    // keeps the colour in a thin rim and the middle almost clear.
    circlePath(cr, cx, cy, r);
    fillRadial(cr, cx, cy, r * 0.6, cx, cy, r,
               {{0, withAlpha(palette::kWhite, 0.04 * alpha)},
                {0.85, withAlpha(hex(0xd8f0ff), 0.25 * alpha)},
                {1, withAlpha(hex(0xb8a8ff), 0.55 * alpha)}});
    cairo_save(cr);
    // drawSphereGloss takes no opacity, so the gloss is drawn into a group and painted back as one
    // layer. With alpha 0.6 it appears at 0.48.
    cairo_push_group(cr);
    drawSphereGloss(cr, cx, cy, r);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.8 * alpha);
    cairo_restore(cr);
}

// Painted from back to front, so the order of the blocks is the depth order: sky, sun, clouds,
// soap bubbles, hills, flowers, glossy bubbles, sparkles.
void writeMenu(Output& out) {
    Canvas canvas(640, 960);
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, 640, 960);
    fillVertical(cr, 0, 960, {{0, hex(0x4fb4f5)}, {0.55, hex(0xaee2ff)}, {1, hex(0xe9f8ff)}});
    // Sun rays from the top left.
    cairo_save(cr);
    cairo_translate(cr, 90, 60);
    // The rotations add up to one full turn. Points are transformed as they are added, so the 14
    // wedges form one path that is filled once. A ray is 1200 long because the far corner is about
    // 1055 px from the sun.
    for (int i = 0; i < 14; ++i) {
        cairo_rotate(cr, 2 * M_PI / 14);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 1200, -90);
        cairo_line_to(cr, 1200, 90);
        cairo_close_path(cr);
    }
    setSource(cr, withAlpha(palette::kWhite, 0.08));
    cairo_fill(cr);
    cairo_restore(cr);
    circlePath(cr, 90, 60, 200);
    fillRadial(cr, 90, 60, 0, 90, 60, 200, {{0, hex(0xfff6c0, 0.9)}, {0.3, hex(0xfff0a0, 0.4)}, {1, hex(0xfff0a0, 0)}});
    // Clouds.
    auto cloud = [&](double x, double y, double s, double a) {
        cairo_new_path(cr);
        cloudPath(cr, x, y, s);
        setSource(cr, withAlpha(palette::kWhite, a));
        cairo_fill(cr);
    };
    cloud(440, 330, 150, 0.75);
    cloud(-40, 420, 130, 0.6);
    cloud(330, 520, 100, 0.5);
    // Far, soft bubbles drift behind (parallax depth), nearer ones are crisp.
    Noise noise(20261223);
    // The soap bubbles, flowers and sparkles draw from the same noise sequence. An extra draw
    // here, or a different count, moves the things placed after it.
    for (int i = 0; i < 16; ++i) {
        double x = noise.range(0, 640), y = noise.range(280, 700), r = noise.range(10, 30);
        soapBubble(cr, x, y, r, 0.6);
    }
    // Rolling hills.
    auto hill = [&](double baseY, double amp, double phase, Color top, Color bottom) {
        cairo_move_to(cr, 0, 960);
        // The outline runs one 4 px step past the right edge before it turns down. The two waves
        // together can rise 1.3 x amp above baseY, so the first hill stays below y = 668.
        for (double x = 0; x <= 644; x += 4)
            cairo_line_to(cr, x,
                          baseY - amp * std::sin(x / 640 * M_PI * 1.4 + phase) - amp * 0.3 * std::sin(x / 97 + phase));
        cairo_line_to(cr, 640, 960);
        cairo_close_path(cr);
        fillVertical(cr, baseY - amp, 960, {{0, top}, {1, bottom}});
    };
    // Farthest hill first, since each nearer one covers the foot of the one behind. The different
    // phases keep the crests from lining up.
    hill(720, 40, 0.3, hex(0xa8dba0), hex(0x7cc27a));
    hill(790, 36, 2.1, hex(0x8fd46e), hex(0x5fae4f));
    hill(870, 28, 4.0, hex(0x7ccb5a), hex(0x4a9a3e));
    // Flowers on the near hill.
    for (int i = 0; i < 26; ++i) {
        double x = noise.range(10, 630), y = noise.range(880, 950);
        Color petal = bubbleColor(i % kBubbleColorCount);
        for (int p = 0; p < 5; ++p) {
            double a = p * 2 * M_PI / 5;
            // Petal centres are 5 px out and about 5.9 px apart, so circles of radius 4.2 overlap
            // and leave no gaps between petals.
            circlePath(cr, x + std::cos(a) * 5, y + std::sin(a) * 5, 4.2);
        }
        setSource(cr, lighten(petal, 0.35));
        cairo_fill(cr);
        circlePath(cr, x, y, 3);
        setSource(cr, hex(0xfff3a0));
        cairo_fill(cr);
    }
    // Glossy game bubbles resting on and bouncing over the hills.
    struct Spot {
        double x, y, r;
        int look;
    };
    const Spot spots[] = {{70, 790, 40, 0},  {150, 760, 28, 3}, {560, 770, 44, 1}, {480, 812, 30, 4},
                          {250, 880, 34, 2}, {400, 872, 26, 5}, {610, 880, 24, 2}, {30, 890, 26, 5},
                          {520, 560, 22, 0}, {110, 600, 18, 4}, {590, 440, 16, 3}};
    for (const Spot& s : spots) {
        BubbleOptions o;
        o.shadow = true;
        drawBubble(cr, s.x, s.y, s.r, colorLook(s.look), o);
    }
    // The braces fill BubbleOptions by position, so the values must follow the order of its
    // fields. The coin in writeIcons uses the same five.
    drawBubble(cr, 330, 790, 30, BubbleLook::Rainbow, {true, -1, 5, 1, true});
    for (int i = 0; i < 12; ++i) sparkle(cr, noise.range(20, 620), noise.range(250, 700), noise.range(6, 14), 0.8);
    // The scene has no lettering; the logo is written separately for each language by writeTitles,
    // and the note gives its place.
    out.png(canvas, "menu.png",
            "title artwork, full-screen scene (anchor lower left at (0, 0)); logo centre at (310, 140) px from the top "
            "left");
}

void writeTitles(Output& out) {
    for (Lang lang : {Lang::English, Lang::Japanese, Lang::Chinese}) {
        Canvas title(600, 280);
        drawTitle(title.cr(), lang);
        out.png(title, std::string("bubble_title_") + langName(lang) + ".png", "title logo, glossy bubble letters");
        Canvas logo(400, 186);
        // The factors differ slightly, 0.6667 and 0.6643, because two thirds of 280 is not a whole
        // number of pixels. The logo is drawn again at the small size, not resampled from the
        // large image.
        cairo_scale(logo.cr(), 400.0 / 600.0, 186.0 / 280.0);
        drawTitle(logo.cr(), lang);
        out.png(logo, std::string("bubble_logo_") + langName(lang) + ".png", "logo on the loading cover");
    }
}

// A hand whose fingertip taps a glossy button, with the ripples of the tap
// around it: it asks for a touch in every language. The screen pulses it.
constexpr double kTapX = 110, kTapY = 74;  // the fingertip, in pixels

void tapRipples(cairo_t* cr) {
    const ButtonColors orange = buttonColors(ButtonColor::Orange);
    // The outer ring reaches 64 + 3.5 = 67.5 px from the fingertip, which leaves 6.5 px above it
    // on the canvas.
    const double radii[] = {46, 64};
    const double widths[] = {6, 4};
    const double alphas[] = {0.95, 0.6};
    for (int i = 0; i < 2; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, kTapX, kTapY, radii[i], 0, 2 * M_PI);
        // The coloured stroke is 3 px wider than the white one on the same arc, so 1.5 px shows on
        // either side.
        cairo_set_line_width(cr, widths[i] + 3);
        setSource(cr, withAlpha(orange.edge, alphas[i] * 0.7));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, widths[i]);
        setSource(cr, withAlpha(palette::kWhite, alphas[i]));
        cairo_stroke(cr);
    }
    auto disc = [](cairo_t* c) { circlePath(c, kTapX, kTapY, 30); };
    softShadow(cr, disc);
    disc(cr);
    fillRadial(cr, kTapX - 10, kTapY - 12, 2, kTapX, kTapY, 30,
               {{0, lighten(orange.top, 0.35)}, {0.6, orange.top}, {1, orange.bottom}}, true);
    cairo_set_line_width(cr, 3);
    setSource(cr, orange.edge);
    cairo_stroke(cr);
    ellipsePath(cr, kTapX - 9, kTapY - 13, 11, 6, -0.5);
    setSource(cr, withAlpha(palette::kWhite, 0.7));
    cairo_fill(cr);
}

// The parts of the hand, back to front: thumb, curled fingers, palm, the
// pointing finger. Each is filled and outlined on its own, so the digits
// read apart.
void handPart(cairo_t* cr, const PathFn& path) {
    path(cr);
    // The gradient spans y 60 to 230 for whichever part is drawn, so the shading runs on from one
    // part to the next.
    fillVertical(cr, 60, 230, {{0, palette::kWhite}, {1, hex(0xf1dcc4)}}, true);
    cairo_set_line_width(cr, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setSource(cr, palette::kBrown);
    cairo_stroke(cr);
}

void tapHand(cairo_t* cr) {
    // Only the pointing finger and its nail follow kTapX and kTapY. The thumb, palm, curled
    // fingers and cuff have fixed positions, so moving the tap point means moving them too.
    const double fingerW = 30;
    const double fingerX = kTapX - fingerW / 2;
    auto thumb = [](cairo_t* c) { ellipsePath(c, 86, 170, 15, 30, -0.75); };
    // Fingers are 24 px wide and 19 px apart, so neighbours overlap by 5 px.
    auto curled = [](cairo_t* c, int i) { roundedRectPath(c, 122 + i * 19, 128 + i * 6, 24, 42, 12); };
    auto palm = [](cairo_t* c) { roundedRectPath(c, 88, 138, 92, 76, 26); };
    auto finger = [&](cairo_t* c) { roundedRectPath(c, fingerX, kTapY - 6, fingerW, 100, fingerW / 2); };
    auto whole = [&](cairo_t* c) {
        thumb(c);
        palm(c);
        finger(c);
        for (int i = 0; i < 3; ++i) curled(c, i);
    };
    // One shadow for the whole outline; separate ones would fall on the parts already drawn.
    softShadow(cr, whole);
    handPart(cr, thumb);
    // Farthest finger first, so the one beside the pointing finger ends up on top.
    for (int i = 2; i >= 0; --i) handPart(cr, [&](cairo_t* c) { curled(c, i); });
    handPart(cr, palm);
    handPart(cr, finger);
    // The nail, and a cuff where the hand leaves the picture.
    roundedRectPath(cr, fingerX + 7, kTapY + 2, fingerW - 14, 14, 6);
    setSource(cr, withAlpha(hex(0xe9c9a8), 0.9));
    cairo_fill(cr);
    const ButtonColors blue = buttonColors(ButtonColor::Blue);
    // Covers the lower end of the palm, which stops at y = 214, and is 4 px wider on both sides.
    roundedRectPath(cr, 84, 206, 100, 26, 10);
    fillVertical(cr, 206, 232, {{0, blue.top}, {1, blue.bottom}}, true);
    cairo_set_line_width(cr, 4);
    setSource(cr, blue.edge);
    cairo_stroke(cr);
}

void writeTapToPlay(Output& out) {
    Canvas canvas(220, 244);
    // The button goes first so that the fingertip lies over it.
    tapRipples(canvas.cr());
    tapHand(canvas.cr());
    out.png(canvas, "taptoplay.png", "pulsing tap prompt: a hand tapping a button, with ripples (no text)");
}

void writeLoading(Output& out) {
    Canvas canvas(360, 80);
    cairo_t* cr = canvas.cr();
    TextStyle text;
    text.size = 38;
    text.fill = palette::kWhite;
    text.outline = hex(0x1c5fa8);
    text.outlineWidth = 4;
    drawTextCentered(cr, "Loading", 150, 38, text);
    // Centres at 262, 292 and 322, with colour indices 1, 3 and 5.
    for (int i = 0; i < 3; ++i) drawBubble(cr, 262 + i * 30, 46, 11, colorLook(i * 2 + 1));
    out.png(canvas, "loading3.png", "\"Loading\" caption with three bubbles, below the small map");
}

}  // namespace

void writeTitleArt(Output& out) {
    // The writers share nothing but out. Failures are not handled here; main asks out.failed()
    // after the last writer.
    writeMenu(out);
    writeTitles(out);
    writeTapToPlay(out);
    writeLoading(out);
}

}  // namespace art
