// The story screen: a storybook background, a frame around the clipped text
// window, the paper behind the text and the skip button.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "ArtTool.h"

using namespace artkit;

namespace art {
namespace {

// The paper behind the text, top and bottom; the frame's fades end in it.
const Color kPaperTop = hex(0xfffaf0);
const Color kPaperBottom = hex(0xfff0d0);

void skipArrows(cairo_t* cr, double cx, double cy, double s, Color dark) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        for (int i = 0; i < 2; ++i) {
            double x = cx - s * 0.6 + i * s * 0.75;
            cairo_move_to(cr, x, cy - s * 0.55);
            cairo_line_to(cr, x + s * 0.55, cy);
            cairo_line_to(cr, x, cy + s * 0.55);
            cairo_close_path(cr);
        }
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (pass == 0) {
            cairo_set_line_width(cr, 6);
            setSource(cr, dark);
            cairo_stroke(cr);
        } else {
            setSource(cr, palette::kWhite);
            cairo_fill(cr);
        }
    }
}

// The picture below the story: the tangled cluster of the tale hanging in
// the sky and hiding the sun, and on the meadow the launcher that will free
// it, aiming, with a few loose bubbles beside it. Every bubble has its own
// room: none touches another.
struct Placed {
    double x, y, r;
};

bool overlapsAny(const std::vector<Placed>& placed, const Placed& b) {
    for (const Placed& p : placed)
        if (std::hypot(p.x - b.x, p.y - b.y) < p.r + b.r + 2) return true;
    return false;
}

void hiddenSun(cairo_t* cr, double cx, double cy) {
    cairo_save(cr);
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8 + 0.1;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, 260, a - 0.07, a + 0.07);
        cairo_close_path(cr);
        fillRadial(cr, cx, cy, 60, cx, cy, 260, {{0, hex(0xffe89a, 0.55)}, {1, hex(0xffe89a, 0)}});
    }
    circlePath(cr, cx, cy, 150);
    fillRadial(cr, cx, cy, 40, cx, cy, 150,
               {{0, hex(0xfff3b0, 0.9)}, {0.5, hex(0xffd870, 0.5)}, {1, hex(0xffd870, 0)}});
    cairo_restore(cr);
}

// A hanging cluster on the bubble grid: rows of `counts` bubbles, each row
// set half a pitch in from the one above, with a small gap between bubbles.
std::vector<Placed> clusterLayout(double cx, double top, double r, const std::vector<int>& counts) {
    const double pitch = 2 * r + 4;
    const double rowPitch = pitch * std::sqrt(3.0) / 2;
    std::vector<Placed> out;
    for (size_t row = 0; row < counts.size(); ++row) {
        const double y = top + row * rowPitch;
        const double x0 = cx - (counts[row] - 1) * pitch / 2;
        for (int i = 0; i < counts[row]; ++i) out.push_back({x0 + i * pitch, y, r});
    }
    return out;
}

void launcher(cairo_t* cr, double cx, double cy, double aim, int loaded) {
    const ButtonColors blue = buttonColors(ButtonColor::Blue);
    // The aim line: dots in the loaded colour towards the cluster.
    for (int i = 0; i < 7; ++i) {
        const double d = 70 + i * 30;
        circlePath(cr, cx + std::sin(aim) * d, cy - std::cos(aim) * d, 6 - i * 0.35);
        setSource(cr, withAlpha(lighten(bubbleColor(loaded), 0.25), 0.9 - i * 0.07));
        cairo_fill(cr);
    }
    // The pointer: a chevron along the aim.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, aim);
    cairo_move_to(cr, -16, -44);
    cairo_line_to(cr, 0, -62);
    cairo_line_to(cr, 16, -44);
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setSource(cr, blue.dark);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 5);
    setSource(cr, palette::kWhite);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The cradle: a ring on a little stand, the next bubble sitting in it.
    auto base = [&](cairo_t* c) { roundedRectPath(c, cx - 46, cy + 18, 92, 30, 14); };
    softShadow(cr, base);
    base(cr);
    fillVertical(cr, cy + 18, cy + 48, {{0, blue.top}, {1, blue.bottom}}, true);
    cairo_set_line_width(cr, 4);
    setSource(cr, blue.edge);
    cairo_stroke(cr);
    circlePath(cr, cx, cy, 36);
    cairo_set_line_width(cr, 9);
    setSource(cr, blue.edge);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 5);
    setSource(cr, blue.top);
    cairo_stroke(cr);
    drawBubble(cr, cx, cy, 28, colorLook(loaded));
}

void storyPicture(cairo_t* cr) {
    hiddenSun(cr, 320, 520);
    std::vector<Placed> placed = clusterLayout(320, 420, 22, {7, 8, 7, 6, 5, 3});
    // Wisps of the storm cloud the cluster hangs from.
    for (double x : {150.0, 300.0, 450.0}) {
        cloudPath(cr, x, 392, 70);
        setSource(cr, hex(0xe8e2f4, 0.85));
        cairo_fill(cr);
    }
    const int colours[] = {2, 0, 3, 5, 1, 4, 2, 3, 4, 1, 0, 5, 2, 3, 5, 0, 1, 4,
                           2, 1, 3, 0, 4, 5, 2, 3, 1, 0, 5, 4, 2, 1, 3, 0, 4, 5};
    for (size_t i = 0; i < placed.size(); ++i)
        drawBubble(cr, placed[i].x, placed[i].y, placed[i].r, colorLook(colours[i % 36]), {true, -1, 5, 1, false});
    // The launcher on the meadow, and loose bubbles resting on the grass.
    launcher(cr, 300, 836, -0.18, 3);
    placed.push_back({300, 836, 46});
    const Placed loose[] = {{92, 874, 26},  {158, 896, 18}, {206, 870, 14},
                            {410, 900, 16}, {52, 720, 12},  {590, 700, 14}};
    const int looseColours[] = {0, 4, 1, 5, 3, 2};
    for (size_t i = 0; i < std::size(loose); ++i) {
        if (overlapsAny(placed, loose[i])) {
            std::fprintf(stderr, "gd_art: a story bubble at (%.0f, %.0f) overlaps another\n", loose[i].x, loose[i].y);
            continue;
        }
        drawBubble(cr, loose[i].x, loose[i].y, loose[i].r, colorLook(looseColours[i]), {true, -1, 5, 1, true});
        placed.push_back(loose[i]);
    }
}

}  // namespace

void writeStoryArt(Output& out) {
    {
        Canvas canvas(640, 960);
        cairo_t* cr = canvas.cr();
        drawThemeScene(cr, 640, 960, 0, false);
        // A warm dusk veil so the story reads like a bedtime book.
        cairo_rectangle(cr, 0, 0, 640, 960);
        fillVertical(cr, 0, 960, {{0, hex(0x3a2a6e, 0.45)}, {0.5, hex(0xff9a6e, 0.18)}, {1, hex(0x000000, 0.1)}});
        storyPicture(cr);
        out.png(canvas, "story_bg.png",
                "story screen background (full screen): the tangled cluster hiding the sun, the launcher below");
    }
    {
        // The clip window is 100 design units high below the top 50: the
        // frame surrounds a 560 x 200 px opening.
        Canvas canvas(608, 248);
        cairo_t* cr = canvas.cr();
        PanelStyle style;
        style.radius = 28;
        style.border = 7;
        style.fillTop = hex(0xfff6e0);
        style.fillBottom = hex(0xffe9b8);
        drawPanel(cr, 4, 4, 592, 232, style);
        // Cut the opening.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        roundedRectPath(cr, 24, 24, 560, 200, 14);
        cairo_fill(cr);
        cairo_restore(cr);
        // The text fades into the paper over its last rows at both edges
        // instead of being cut through its glyphs.
        const double fade = 44;
        cairo_rectangle(cr, 24, 24, 560, fade);
        fillVertical(cr, 24, 24 + fade, {{0, kPaperTop}, {1, withAlpha(mix(kPaperTop, kPaperBottom, fade / 200), 0)}});
        cairo_rectangle(cr, 24, 224 - fade, 560, fade);
        fillVertical(cr, 224 - fade, 224,
                     {{0, withAlpha(mix(kPaperTop, kPaperBottom, 1 - fade / 200), 0)}, {1, kPaperBottom}});
        roundedRectPath(cr, 24, 24, 560, 200, 14);
        cairo_set_line_width(cr, 3);
        setSource(cr, hex(0xc98a4a));
        cairo_stroke(cr);
        for (double x : {18.0, 590.0})
            for (double y : {18.0, 230.0}) drawBubble(cr, x, y, 12, colorLook(static_cast<int>(x + y) % 6));
        out.png(canvas, "story_frame.png",
                "frame around the story text window; 560 x 200 opening at (24, 24), its top and bottom rows fading "
                "into the paper");
    }
    {
        Canvas canvas(560, 200);
        cairo_t* cr = canvas.cr();
        roundedRectPath(cr, 0, 0, 560, 200, 14);
        fillVertical(cr, 0, 200, {{0, kPaperTop}, {1, kPaperBottom}});
        out.png(canvas, "story_paper.png", "paper behind the story text (fits the frame's opening)");
    }
    for (bool pressed : {false, true}) {
        Canvas canvas(176, 92);
        ButtonStyle style;
        style.color = ButtonColor::Blue;
        style.pressed = pressed;
        drawButton(canvas.cr(), 6, 4, 160, 78, style);
        skipArrows(canvas.cr(), 86, 38 + (pressed ? 4 : 0), 22, buttonColors(ButtonColor::Blue).dark);
        out.png(canvas, pressed ? "story_skip_pressed.png" : "story_skip.png",
                "story skip button (blue pill with a fast-forward mark)");
    }
}

}  // namespace art
