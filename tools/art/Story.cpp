// The story screen: a storybook background, a frame around the clipped text
// window, the paper behind the text and the skip button.
#include <cmath>

#include "ArtTool.h"

using namespace artkit;

namespace art {
namespace {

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

}  // namespace

void writeStoryArt(Output& out) {
    {
        Canvas canvas(640, 960);
        cairo_t* cr = canvas.cr();
        drawThemeScene(cr, 640, 960, 0, false);
        // A warm dusk veil so the story reads like a bedtime book.
        cairo_rectangle(cr, 0, 0, 640, 960);
        fillVertical(cr, 0, 960, {{0, hex(0x3a2a6e, 0.45)}, {0.5, hex(0xff9a6e, 0.18)}, {1, hex(0x000000, 0.1)}});
        Noise noise(4242);
        for (int i = 0; i < 20; ++i) {
            double x = noise.range(0, 640), y = noise.range(420, 900), r = noise.range(8, 22);
            drawBubble(cr, x, y, r, colorLook(i % kBubbleColorCount), {true, -1, 5, 1, true});
        }
        out.png(canvas, "story_bg.png", "story screen background (full screen)");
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
        roundedRectPath(cr, 24, 24, 560, 200, 14);
        cairo_set_line_width(cr, 3);
        setSource(cr, hex(0xc98a4a));
        cairo_stroke(cr);
        for (double x : {18.0, 590.0})
            for (double y : {18.0, 230.0}) drawBubble(cr, x, y, 12, colorLook(static_cast<int>(x + y) % 6));
        out.png(canvas, "story_frame.png", "frame around the story text window; transparent 560 x 200 opening at (24, 24)");
    }
    {
        Canvas canvas(560, 200);
        cairo_t* cr = canvas.cr();
        roundedRectPath(cr, 0, 0, 560, 200, 14);
        fillVertical(cr, 0, 200, {{0, hex(0xfffaf0, 0.92)}, {1, hex(0xfff0d0, 0.92)}});
        out.png(canvas, "story_paper.png", "paper behind the story text (fits the frame's opening)");
    }
    for (bool pressed : {false, true}) {
        Canvas canvas(176, 92);
        ButtonStyle style;
        style.color = ButtonColor::Blue;
        style.pressed = pressed;
        drawButton(canvas.cr(), 6, 4, 160, 78, style);
        skipArrows(canvas.cr(), 86, 38 + (pressed ? 4 : 0), 22, buttonColors(ButtonColor::Blue).dark);
        out.png(canvas, pressed ? "story_skip_pressed.png" : "story_skip.png", "story skip button (blue pill with a fast-forward mark)");
    }
}

}  // namespace art
