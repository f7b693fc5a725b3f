// Panels, alert buttons, the waiting spinner, currency icons, stars and the
// sound and music switches.
#include <cmath>
#include <string>

#include "ArtTool.h"

using namespace artkit;

namespace art {
namespace {

void writePanels(Output& out) {
    // The 40 px inset is the 8 px margin plus 32 px of panel, so the corner rounding and border
    // must fit in those 32 px or they will stretch. The panel ends at 112, leaving 16 px on the
    // right and bottom for the shadow, against 8 px at the top and left.
    Canvas nine(128, 128);
    drawPanel(nine.cr(), 8, 8, 104, 104);
    out.png(nine, "panel9.png",
            "nine-patch panel: insets 40 px on every side (centre 48 x 48 stretches); panel edge 8 px in, shadow in "
            "the margin");
    // Same margins as the nine-patch: 576 - 8 - 552 and 416 - 8 - 392 both leave 16 px for the
    // shadow.
    Canvas box(576, 416);
    drawPanel(box.cr(), 8, 8, 552, 392);
    out.png(box, "alert_box.png", "alert panel 552 x 392 (design 276 x 196) drawn at (8, 8), shadow in the margin");
    Canvas tip(356, 180);
    PanelStyle style;
    style.radius = 20;
    style.border = 4.5;
    drawPanel(tip.cr(), 8, 8, 332, 156, style);
    out.png(tip, "alert_frame1.png", "tip and hint frame 332 x 156 at (8, 8) (holds a 170 x 80 design text box)");
}

void writeAlertButtons(Output& out) {
    struct Kind {
        const char* name;
        ButtonColor color;
    };
    // name goes into both the file name and the description, so renaming a kind renames its two
    // files.
    const Kind kinds[] = {{"green", ButtonColor::Green},
                          {"orange", ButtonColor::Orange},
                          {"blue", ButtonColor::Blue},
                          {"red", ButtonColor::Red}};
    for (const Kind& k : kinds) {
        for (bool pressed : {false, true}) {
            Canvas canvas(240, 100);
            ButtonStyle style;
            style.color = k.color;
            style.pressed = pressed;
            // Both states pass the same body rectangle, and drawButton works out the pressed look
            // from the style. The body ends at y = 88, so a 4 px drop still fits in the 100 px
            // canvas.
            drawButton(canvas.cr(), 6, 4, 224, 84, style);
            std::string name = std::string("btn_") + k.name + (pressed ? "_pressed" : "") + ".png";
            out.png(canvas, name,
                    std::string("blank ") + k.name + " pill button, body (6, 4, 224, 84)" +
                        (pressed ? ", pressed (4 px lower, darker)" : "") + "; the label is the layout's text");
        }
    }
}

// Both bars form one path that is stroked twice, dark and then narrower white. With s = 12 the
// widths are 9 and 5.4 px, which leaves a dark rim of 1.8 px. The path must be empty on entry, and
// the round cap stays set on the context afterwards.
void closeCross(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - s, cy - s);
    cairo_line_to(cr, cx + s, cy + s);
    cairo_move_to(cr, cx + s, cy - s);
    cairo_line_to(cr, cx - s, cy + s);
    cairo_set_line_width(cr, s * 0.75);
    setSource(cr, hex(0x761412));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.45);
    setSource(cr, palette::kWhite);
    cairo_stroke(cr);
}

// The round blue "?" that opens a dialog's help, the close button's twin.
void writeHelpButton(Output& out) {
    for (bool pressed : {false, true}) {
        Canvas canvas(84, 88);
        ButtonStyle style;
        style.color = ButtonColor::Blue;
        style.pressed = pressed;
        // The question mark is a label, so drawButton places it. The close button has no label and
        // draws its cross separately.
        style.label = "?";
        style.fontSize = 46;
        drawButton(canvas.cr(), 6, 4, 70, 74, style);
        out.png(canvas, pressed ? "btn_help_pressed.png" : "btn_help.png",
                "round help button (blue, white question mark), body (6, 4, 70, 74)");
    }
}

void writeCloseButton(Output& out) {
    for (bool pressed : {false, true}) {
        Canvas canvas(84, 88);
        ButtonStyle style;
        style.color = ButtonColor::Red;
        style.pressed = pressed;
        drawButton(canvas.cr(), 6, 4, 70, 74, style);
        // x = 41 is the middle of the body, 6 + 70 / 2; y = 38 is 3 px above its middle. The cross
        // is drawn after the button, so it has to add the 4 px pressed shift itself.
        closeCross(canvas.cr(), 41, 38 + (pressed ? 4 : 0), 12);
        out.png(canvas, pressed ? "btn_close_pressed.png" : "btn_close.png",
                "round close button (red, white cross), body (6, 4, 70, 74)");
    }
}

void writeSpinner(Output& out) {
    Canvas canvas(88, 88);
    cairo_t* cr = canvas.cr();
    // Twelve spokes, 30 degrees apart: the spinner turns one spoke per step.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
        // Starts at the top and goes clockwise, because y grows downwards.
        double a = -M_PI / 2 + i * M_PI / 6;
        // Dividing by 11 makes the twelfth spoke fully opaque: the fade is 0.25 at i = 0, about
        // 0.59 at i = 5 and 1 at i = 11. The 11.0 avoids integer division, which would give 0 for
        // all but the last spoke.
        double fade = 0.25 + 0.75 * (i / 11.0);
        // With its round cap a spoke reaches 36 + 5 = 41 px from the centre, inside the 44 px
        // half-width, so turning the image doesn't cut it. At radius 20 the spokes are about 10.4
        // px apart, just more than their 10 px width.
        cairo_move_to(cr, 44 + std::cos(a) * 20, 44 + std::sin(a) * 20);
        cairo_line_to(cr, 44 + std::cos(a) * 36, 44 + std::sin(a) * 36);
        cairo_set_line_width(cr, 10);
        setSource(cr, withAlpha(hex(0x8a4b1f), fade * 0.9));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 6);
        setSource(cr, withAlpha(lighten(bubbleColor(3), 0.3), fade));
        cairo_stroke(cr);
    }
    out.png(canvas, "spinner.png", "network-waiting spinner, 12 spokes (turns in 30-degree steps about its centre)");
}

void drawGem(cairo_t* cr, double cx, double cy, double s) {
    // A cut gem: crown and pavilion, facets lit from the top left.
    double top = cy - s * 0.55, girdle = cy - s * 0.15, bottom = cy + s * 0.8;
    // Used for both the shadow and the final outline. The shape is 1.8 s wide and 1.35 s high, so
    // s = 28 gives about 50 x 38 px.
    auto outline = [&](cairo_t* c) {
        cairo_move_to(c, cx - s * 0.5, top);
        cairo_line_to(c, cx + s * 0.5, top);
        cairo_line_to(c, cx + s * 0.9, girdle);
        cairo_line_to(c, cx, bottom);
        cairo_line_to(c, cx - s * 0.9, girdle);
        cairo_close_path(c);
    };
    softShadow(cr, outline, 2, 3, 4, withAlpha(palette::kShadow, 0.3));
    struct Facet {
        double x0, y0, x1, y1, x2, y2;
        uint32_t tone;
    };
    // Five triangles that meet at (cx, girdle) and together fill the outline exactly. Their
    // corners repeat those of the outline, so a change to one must be made in the other.
    const Facet facets[] = {
        {cx - s * 0.5, top, cx + s * 0.5, top, cx, girdle, 0x9ff3ff},
        {cx - s * 0.5, top, cx, girdle, cx - s * 0.9, girdle, 0x6ee6f0},
        {cx + s * 0.5, top, cx + s * 0.9, girdle, cx, girdle, 0x36c8d8},
        {cx - s * 0.9, girdle, cx, girdle, cx, bottom, 0x2fb0c8},
        {cx, girdle, cx + s * 0.9, girdle, cx, bottom, 0x1f88a8},
    };
    for (const Facet& f : facets) {
        cairo_move_to(cr, f.x0, f.y0);
        cairo_line_to(cr, f.x1, f.y1);
        cairo_line_to(cr, f.x2, f.y2);
        cairo_close_path(cr);
        setSource(cr, hex(f.tone));
        // Keeps the triangle for the thin white line that marks the edges between facets.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        setSource(cr, withAlpha(palette::kWhite, 0.35));
        cairo_stroke(cr);
    }
    // Drawn after the facets, so the dark line covers their white edges along the rim.
    outline(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Below s = 25 the 2 px minimum takes over, so that a small gem keeps a visible outline.
    cairo_set_line_width(cr, std::max(2.0, s * 0.08));
    setSource(cr, hex(0x12607a));
    cairo_stroke(cr);
    sparkleAt(cr, cx - s * 0.3, top + s * 0.15, s * 0.22);
}

void drawHeartIcon(cairo_t* cr, double cx, double cy, double s) {
    auto heart = [&](cairo_t* c) { symbolPath(c, Symbol::Heart, cx, cy, s); };
    softShadow(cr, heart, 2, 3, 4, withAlpha(palette::kShadow, 0.3));
    heart(cr);
    // The stroke comes before the fill, which then hides its inner half. At s = 26 the stroke is
    // 3.12 px wide and about 1.6 px of it shows. The gem does the reverse and shows its full
    // outline.
    cairo_set_line_width(cr, std::max(2.0, s * 0.12));
    setSource(cr, hex(0x8a0f2c));
    cairo_stroke_preserve(cr);
    // The gradient starts from a point up and to the left of the centre, which puts the light part
    // there. This fill must not keep the path, or the highlight below would paint the whole heart
    // white.
    fillRadial(cr, cx - s * 0.35, cy - s * 0.4, 0, cx, cy, s * 1.1,
               {{0, hex(0xff9ab0)}, {0.5, hex(0xf0284f)}, {1, hex(0xb0163a)}});
    ellipsePath(cr, cx - s * 0.45, cy - s * 0.4, s * 0.25, s * 0.14, -0.7);
    setSource(cr, withAlpha(palette::kWhite, 0.8));
    cairo_fill(cr);
}

void writeIcons(Output& out) {
    Canvas coin(64, 64);
    // The bubble ends at 56 of 64 px, which leaves 8 px on the right and bottom for the shadow and
    // 4 px at the top and left.
    drawBubble(coin.cr(), 30, 30, 26, BubbleLook::Coin, {true, -1, 5, 1, true});
    out.png(coin, "icon_coin.png", "coin icon");
    Canvas gem(64, 64);
    drawGem(gem.cr(), 31, 30, 28);
    out.png(gem, "icon_gem.png", "gem icon");
    Canvas life(64, 64);
    drawHeartIcon(life.cr(), 31, 31, 26);
    out.png(life, "icon_life.png", "life icon (heart)");
}

void writeStars(Output& out) {
    struct StarFile {
        const char* name;
        int size;
        bool earned;
        const char* what;
    };
    const StarFile files[] = {
        {"star.png", 48, true, "earned score star on the top bar"},
        {"star_side.png", 112, true, "dialog star, first and third"},
        {"star_mid.png", 140, true, "dialog star, the middle (larger) one"},
        {"level_star.png", 40, true, "map marker star, earned"},
        {"level_star_bg.png", 40, false, "map marker star, not earned (grey)"},
    };
    for (const StarFile& f : files) {
        Canvas canvas(f.size, f.size);
        // The centre is at 48% and not 50%, which leaves more room at the lower right. For the 48
        // px star the gap is about 2.4 px at the left and 4.3 px at the right.
        drawGoldStar(canvas.cr(), f.size * 0.48, f.size * 0.48, f.size * 0.43, f.earned);
        out.png(canvas, f.name, f.what);
    }
}

// Only adds to the path; colour and line width are left to the caller, so writeSwitches can draw
// the same shape twice.
void speakerIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.9, cy - s * 0.3);
    cairo_line_to(cr, cx - s * 0.45, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.1, cy - s * 0.8);
    cairo_line_to(cr, cx + s * 0.1, cy + s * 0.8);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.3);
    cairo_line_to(cr, cx - s * 0.9, cy + s * 0.3);
    cairo_close_path(cr);
    for (int i = 1; i <= 2; ++i) {
        // Without a new sub-path, cairo_arc would join the wave to the previous point with a
        // straight line. At s = 20 the two waves have radii of 13 and 19 px.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + s * 0.1, cy, s * (0.35 + i * 0.3), -0.8, 0.8);
    }
}

void noteIcon(cairo_t* cr, double cx, double cy, double s) {
    ellipsePath(cr, cx - s * 0.5, cy + s * 0.55, s * 0.32, s * 0.24, -0.4);
    ellipsePath(cr, cx + s * 0.55, cy + s * 0.4, s * 0.32, s * 0.24, -0.4);
    // Each stem meets its note head just inside the head's right edge: the first head ends at
    // -0.18 s and its stem is at -0.22 s, the second at 0.87 s and 0.83 s. That way stem and head
    // join without a gap.
    cairo_move_to(cr, cx - s * 0.22, cy + s * 0.5);
    cairo_line_to(cr, cx - s * 0.22, cy - s * 0.7);
    cairo_line_to(cr, cx + s * 0.83, cy - s * 0.9);
    cairo_line_to(cr, cx + s * 0.83, cy + s * 0.35);
}

void writeSwitches(Output& out) {
    for (bool music : {false, true}) {
        for (bool on : {true, false}) {
            Canvas canvas(92, 96);
            cairo_t* cr = canvas.cr();
            ButtonStyle style;
            // The button colour carries the state, and buttonColors(style.color) below reuses it,
            // so the icon's rim matches the blue or grey behind it.
            style.color = on ? ButtonColor::Blue : ButtonColor::Grey;
            drawButton(cr, 6, 4, 78, 82, style);
            // x is the middle of the body, 6 + 78 / 2; y is 4 px above its middle, which is at 45.
            double cx = 45, cy = 41, s = 20;
            cairo_save(cr);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // The first pass lays down a 9 px dark stroke, the second a white fill with a 4.5 px
            // stroke, so 2.25 px of dark remains around the icon. cairo_stroke clears the path,
            // which is why each pass builds it again.
            for (int pass = 0; pass < 2; ++pass) {
                cairo_new_path(cr);
                if (music)
                    noteIcon(cr, cx, cy, s);
                else
                    speakerIcon(cr, cx, cy, s);
                setSource(cr, pass == 0 ? buttonColors(style.color).dark : palette::kWhite);
                cairo_set_line_width(cr, pass == 0 ? 9 : 4.5);
                if (pass == 1) cairo_fill_preserve(cr);
                cairo_stroke(cr);
            }
            // The bar is drawn after the icon so that it crosses it. The 9 px white stroke under
            // the 5 px red one leaves 2 px of white on each side, which separates the bar from the
            // icon.
            if (!on) {
                cairo_move_to(cr, cx - s, cy + s);
                cairo_line_to(cr, cx + s, cy - s);
                cairo_set_line_width(cr, 9);
                setSource(cr, palette::kWhite);
                cairo_stroke_preserve(cr);
                cairo_set_line_width(cr, 5);
                setSource(cr, hex(0xe53935));
                cairo_stroke(cr);
            }
            cairo_restore(cr);
            std::string name = std::string(music ? "music" : "sound") + (on ? "_on" : "_off") + ".png";
            out.png(canvas, name,
                    std::string(music ? "music" : "sound") + " switch background, " +
                        (on ? "on (blue)" : "off (grey, struck through)"));
        }
    }
}

}  // namespace

// Defined outside the unnamed namespace because ArtTool.h has to declare it: drawGem calls it
// further up. Unlike the sparkle in the title art, it has a fixed opacity and no glow in the
// middle.
void sparkleAt(cairo_t* cr, double x, double y, double s) {
    starPath(cr, x, y, s, s * 0.22, 4);
    setSource(cr, withAlpha(palette::kWhite, 0.95));
    cairo_fill(cr);
}

void writeUiArt(Output& out) {
    // Each writer makes its own canvases and passes the finished images to out, so none depends on
    // what another has drawn.
    writePanels(out);
    writeAlertButtons(out);
    writeCloseButton(out);
    writeHelpButton(out);
    writeSpinner(out);
    writeIcons(out);
    writeStars(out);
    writeSwitches(out);
}

}  // namespace art
