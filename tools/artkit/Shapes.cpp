/*
 * Builds vector shapes on a cairo context and paints them with gradients, blurred shadows and
 * layered highlights. The path helpers append outlines, the fill helpers consume them, and the
 * panel, button and star routines stack these layers from back to front. Shadows rasterise a
 * callback's shape into an alpha mask, blur it and paint colour through it. A shadow discards the
 * context's current path, so it has to be drawn before the shape's own path is built. Cairo's save
 * and restore cover source, line and transform settings but not the path.
 */
#include "artkit/Shapes.h"

#include <algorithm>
#include <cmath>

#include "artkit/Text.h"

namespace artkit {

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is capped at half the shorter side so opposite corners can't overlap: a 100 by 20
    // box asked for radius 24 gets 10.
    double r = std::min(radius, std::min(w, h) / 2);
    // Starting a new sub-path stops cairo from joining an earlier current point to the first arc
    // with a stray line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void pillPath(cairo_t* cr, double x, double y, double w, double h) { roundedRectPath(cr, x, y, w, h, h / 2); }

void circlePath(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // The scale turns a unit circle into the ellipse. Restoring before the caller strokes keeps
    // the pen width even, while the points already added stay where they are. Both radii must be
    // non-zero, because a zero scale puts the context into an error state.
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The four overlapping outlines all run in the same direction, so cairo's default winding rule
// fills them as one silhouette. Stroking this path would also show the edges inside the cloud.
void cloudPath(cairo_t* cr, double x, double y, double s) {
    circlePath(cr, x, y, s * 0.5);
    circlePath(cr, x + s * 0.45, y - s * 0.2, s * 0.6);
    circlePath(cr, x + s * 0.95, y, s * 0.45);
    roundedRectPath(cr, x - s * 0.2, y - s * 0.1, s * 1.45, s * 0.55, s * 0.27);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate at half the tip spacing. With five points each step is 36
        // degrees: even steps use the outer radius and odd ones the inner.
        double angle = -M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

// Takes over the caller's reference to the pattern. Cairo holds its own reference once the pattern
// is the source, so releasing ours at the end is correct, and the gradient remains the context's
// source afterwards.
static void fillWith(cairo_t* cr, cairo_pattern_t* pattern, const std::vector<Stop>& stops, bool preserve) {
    for (const Stop& stop : stops) addStop(pattern, stop.offset, stop.color);
    cairo_set_source(cr, pattern);
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void fillVertical(cairo_t* cr, double y0, double y1, const std::vector<Stop>& stops, bool preserve) {
    fillWith(cr, cairo_pattern_create_linear(0, y0, 0, y1), stops, preserve);
}

void fillHorizontal(cairo_t* cr, double x0, double x1, const std::vector<Stop>& stops, bool preserve) {
    fillWith(cr, cairo_pattern_create_linear(x0, 0, x1, 0), stops, preserve);
}

void fillRadial(cairo_t* cr, double fx, double fy, double r0, double cx, double cy, double r1,
                const std::vector<Stop>& stops, bool preserve) {
    fillWith(cr, cairo_pattern_create_radial(fx, fy, r0, cx, cy, r1), stops, preserve);
}

// Three box blurs in a row approximate a gaussian; radius is per pass.
static void boxBlurA8(unsigned char* data, int width, int height, int stride, int radius) {
    // Callers pass half the blur, rounded, so a blur below 1 gives radius 0 and leaves the mask
    // untouched.
    if (radius < 1) return;
    std::vector<unsigned char> line(std::max(width, height));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            unsigned char* row = data + y * stride;
            int sum = 0;
            // The window starts centred on the first pixel, with positions beyond the edge
            // repeating the border pixel. An opaque area touching the border therefore doesn't
            // fade there.
            for (int i = -radius; i <= radius; ++i) sum += row[std::clamp(i, 0, width - 1)];
            for (int x = 0; x < width; ++x) {
                line[x] = static_cast<unsigned char>(sum / (2 * radius + 1));
                // Sliding the window adds the pixel entering on the right and drops the one
                // leaving on the left, so the cost per pixel doesn't grow with the radius. Results
                // go to a separate line because the row must keep its unblurred values until the
                // sum has passed them.
                sum += row[std::min(x + radius + 1, width - 1)] - row[std::max(x - radius, 0)];
            }
            std::copy(line.begin(), line.begin() + width, row);
        }
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += data[std::clamp(i, 0, height - 1) * stride + x];
            for (int y = 0; y < height; ++y) {
                line[y] = static_cast<unsigned char>(sum / (2 * radius + 1));
                sum += data[std::min(y + radius + 1, height - 1) * stride + x] -
                       data[std::max(y - radius, 0) * stride + x];
            }
            for (int y = 0; y < height; ++y) data[y * stride + x] = line[y];
        }
    }
}

// The callback runs twice, first on cr to measure the shape and then on the mask's context to
// paint it, so it must give the same shape both times. The mask's context starts with cairo's
// defaults, and a callback has to set for itself any font or line state it needs.
static void blurredShape(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, Color color) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    // Work in device space so the mask lines up whatever the transform.
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    // A transform that flips an axis reverses the corners, and the size below needs them in
    // ascending order.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // The margin leaves room for the blur to spread. Blur 6 gives 14 pixels, while three passes of
    // radius 3 reach 9.
    int margin = static_cast<int>(std::ceil(blur * 2)) + 2;
    int left = static_cast<int>(std::floor(x0)) - margin;
    int top = static_cast<int>(std::floor(y0)) - margin;
    int width = static_cast<int>(std::ceil(x1)) + margin - left;
    int height = static_cast<int>(std::ceil(y1)) + margin - top;
    if (width <= 0 || height <= 0) {
        cairo_restore(cr);
        return;
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* mc = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // The shift comes before the copied transform so that it acts in device pixels: a point goes
    // through cr's matrix first and then moves to the mask's origin.
    cairo_translate(mc, -left, -top);
    cairo_transform(mc, &matrix);
    path(mc);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
    cairo_destroy(mc);
    // Cairo must finish pending drawing before the bytes are touched directly, and must be told of
    // the change afterwards, or it may use stale contents.
    cairo_surface_flush(mask);
    boxBlurA8(cairo_image_surface_get_data(mask), width, height, cairo_image_surface_get_stride(mask),
              static_cast<int>(std::lround(blur / 2)));
    cairo_surface_mark_dirty(mask);
    // The mask is already in device pixels, so the transform is dropped to avoid applying it
    // twice. As a result dx, dy and blur are device pixels too and don't scale with the drawing.
    cairo_identity_matrix(cr);
    setSource(cr, color);
    cairo_mask_surface(cr, mask, left + dx, top + dy);
    cairo_surface_destroy(mask);
    cairo_restore(cr);
}

void softShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, Color color) {
    blurredShape(cr, path, dx, dy, blur, color);
}

void glow(cairo_t* cr, const PathFn& path, double blur, Color color) { blurredShape(cr, path, 0, 0, blur, color); }

void blurAlphaSurface(cairo_surface_t* mask, double blur) {
    if (!mask || cairo_image_surface_get_format(mask) != CAIRO_FORMAT_A8) return;
    cairo_surface_flush(mask);
    boxBlurA8(cairo_image_surface_get_data(mask), cairo_image_surface_get_width(mask),
              cairo_image_surface_get_height(mask), cairo_image_surface_get_stride(mask),
              static_cast<int>(std::lround(blur / 2)));
    cairo_surface_mark_dirty(mask);
}

void drawPanel(cairo_t* cr, double x, double y, double w, double h, const PanelStyle& style) {
    // One outline serves both shadow and border, so the two can't drift apart. The border is a
    // full filled shape whose middle the cream fill then covers.
    auto outline = [&](cairo_t* c) { roundedRectPath(c, x, y, w, h, style.radius); };
    if (style.shadow) softShadow(cr, outline);
    cairo_save(cr);
    outline(cr);
    setSource(cr, style.borderColor);
    cairo_fill(cr);
    double b = style.border;
    // Reducing the radius by the border width keeps the band even around the corners: 24 with a
    // border of 5.5 leaves 18.5.
    roundedRectPath(cr, x + b, y + b, w - 2 * b, h - 2 * b, std::max(2.0, style.radius - b));
    fillVertical(cr, y + b, y + h - b, {{0, style.fillTop}, {1, style.fillBottom}});
    // Inner highlight along the top and a faint darker line inside the border.
    roundedRectPath(cr, x + b + 2.5, y + b + 2.5, w - 2 * b - 5, h - 2 * b - 5, std::max(2.0, style.radius - b - 2.5));
    cairo_set_line_width(cr, 2.0);
    cairo_pattern_t* line = cairo_pattern_create_linear(0, y + b, 0, y + h - b);
    addStop(line, 0, withAlpha(palette::kWhite, 0.95));
    addStop(line, 0.5, withAlpha(palette::kWhite, 0.35));
    addStop(line, 1, withAlpha(darken(style.fillBottom, 0.25), 0.5));
    cairo_set_source(cr, line);
    cairo_stroke(cr);
    cairo_pattern_destroy(line);
    // A lighter rim on the border's top edge: the light comes from above.
    roundedRectPath(cr, x + 1.2, y + 1.2, w - 2.4, h - 2.4, style.radius - 1.2);
    cairo_set_line_width(cr, 1.6);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, y, 0, y + h);
    addStop(rim, 0, withAlpha(lighten(style.borderColor, 0.45), 0.9));
    // Alpha reaches zero 30 % of the way down, and a gradient repeats its last stop beyond it, so
    // the lower part of the rim stays invisible.
    addStop(rim, 0.3, withAlpha(lighten(style.borderColor, 0.2), 0.0));
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    cairo_restore(cr);
}

ButtonColors buttonColors(ButtonColor color) {
    switch (color) {
    case ButtonColor::Green:
        return {hex(0x9be15d), hex(0x3fae2a), hex(0x2a7a1c), hex(0x1f5e14)};
    case ButtonColor::Orange:
        return {hex(0xffc350), hex(0xff8a1e), hex(0xc25a0a), hex(0x8f3f05)};
    case ButtonColor::Blue:
        return {hex(0x7fd0ff), hex(0x2f8fe0), hex(0x1c5fa8), hex(0x12427a)};
    case ButtonColor::Red:
        return {hex(0xff8a7a), hex(0xe53935), hex(0xa31f1c), hex(0x761412)};
    case ButtonColor::Purple:
        return {hex(0xd3a2ff), hex(0x9146e0), hex(0x5f2aa0), hex(0x441c78)};
    case ButtonColor::Grey:
        return {hex(0xe0e0e0), hex(0xa8a8a8), hex(0x767676), hex(0x555555)};
    }
    // Reached only by a value outside the enum, since each named colour returns above.
    return buttonColors(ButtonColor::Green);
}

void drawButton(cairo_t* cr, double x, double y, double w, double h, const ButtonStyle& style) {
    ButtonColors colors = buttonColors(style.color);
    double edge = std::max(4.0, h * 0.08);
    double faceH = h - edge;
    double radius = style.shape == ButtonShape::Pill ? faceH / 2 : std::min(faceH * 0.28, 24.0);
    // Pressing lowers the top while the bottom edge stays put, so the body gets shorter by the
    // same 4 pixels.
    double press = style.pressed ? 4.0 : 0.0;
    if (style.pressed) {
        colors.top = darken(colors.top, 0.12);
        colors.bottom = darken(colors.bottom, 0.12);
    }
    auto body = [&](cairo_t* c) { roundedRectPath(c, x, y + press, w, h - press, radius); };
    cairo_save(cr);
    if (style.shadow) softShadow(cr, body, 3, style.pressed ? 2 : 4, 6, palette::kShadow);
    // Lower edge: the darker base the face sits on.
    body(cr);
    setSource(cr, colors.edge);
    cairo_fill(cr);
    // Face.
    double fy = y + press, fh = faceH - press;
    // Half of the lower edge is given to the face, so the button looks pushed in. With h = 100 the
    // edge is 8 and the face 92; pressed, the face is still 92 high but starts 4 lower, leaving 4
    // of the edge visible.
    if (style.pressed) fh = faceH - press + edge * 0.5;
    roundedRectPath(cr, x + 1.5, fy + 1.5, w - 3, fh - 1.5, radius - 1.5);
    fillVertical(cr, fy, fy + fh, {{0, colors.top}, {0.55, colors.bottom}, {1, darken(colors.bottom, 0.08)}});
    // Gloss band over the upper half.
    double inset = std::min(radius * 0.5, w * 0.1);
    roundedRectPath(cr, x + inset, fy + fh * 0.08, w - 2 * inset, fh * 0.42, std::max(1.0, radius * 0.8));
    fillVertical(cr, fy + fh * 0.08, fy + fh * 0.5,
                 {{0, withAlpha(palette::kWhite, 0.55)}, {1, withAlpha(palette::kWhite, 0.08)}});
    // Outline in the dark tone.
    body(cr);
    cairo_set_line_width(cr, 2.5);
    setSource(cr, colors.dark);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (!style.label.empty()) {
        TextStyle text;
        text.family = style.fontFamily;
        text.size = style.fontSize > 0 ? style.fontSize : fh * 0.45;
        text.fill = palette::kWhite;
        text.outline = colors.dark;
        text.outlineWidth = std::max(2.0, text.size * 0.1);
        text.shadow = false;
        // Centring on the face instead of the whole button keeps the label clear of the lower edge
        // and moves it down with a press.
        drawTextCentered(cr, style.label, x + w / 2, fy + fh / 2, text);
    }
}

void drawGoldStar(cairo_t* cr, double cx, double cy, double outer, bool earned) {
    double inner = outer * 0.5;
    // The top tip reaches a full radius up but the lower tips only about 0.81 down, so a small
    // downward shift makes the star look centred. The facets below repeat the same shift to stay
    // aligned.
    auto shape = [&](cairo_t* c) { starPath(c, cx, cy + outer * 0.06, outer, inner); };
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Color top = earned ? hex(0xfff59a) : hex(0xd9d4cc);
    Color mid = earned ? hex(0xffc61a) : hex(0xa9a39a);
    Color rim = earned ? hex(0xd98a00) : hex(0x7d776f);
    Color dark = earned ? hex(0x9a5a00) : hex(0x5a554f);
    softShadow(cr, shape, outer * 0.06, outer * 0.09, std::max(2.0, outer * 0.12), withAlpha(palette::kShadow, 0.28));
    shape(cr);
    // The stroke straddles the outline and the fill painted next covers its inner half, leaving
    // about 6 % of the radius visible as a rim.
    cairo_set_line_width(cr, std::max(2.0, outer * 0.12));
    setSource(cr, dark);
    cairo_stroke_preserve(cr);
    fillRadial(cr, cx - outer * 0.3, cy - outer * 0.4, outer * 0.05, cx, cy, outer * 1.05,
               {{0, top}, {0.55, mid}, {1, rim}});
    // Facets: each arm is lit on its upper-left half.
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + i * 2 * M_PI / 5;
        // The notch just before each tip, which with the centre and the tip bounds one half of the
        // arm.
        double b = a - M_PI / 5;
        cairo_move_to(cr, cx, cy + outer * 0.06);
        cairo_line_to(cr, cx + outer * std::cos(a), cy + outer * 0.06 + outer * std::sin(a));
        cairo_line_to(cr, cx + inner * std::cos(b), cy + outer * 0.06 + inner * std::sin(b));
        cairo_close_path(cr);
    }
    // All five facets go into a single fill. They meet only at the centre, so the translucent
    // white doesn't build up.
    setSource(cr, withAlpha(palette::kWhite, earned ? 0.22 : 0.15));
    cairo_fill(cr);
    ellipsePath(cr, cx - outer * 0.28, cy - outer * 0.2, outer * 0.22, outer * 0.12, -0.6);
    setSource(cr, withAlpha(palette::kWhite, 0.75));
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace artkit
