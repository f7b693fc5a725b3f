/*
 * Paints bubbles, symbols and badges as cairo vector shapes sized in fractions of the radius, so
 * they scale together. drawBubble is the way in: it lays the optional shadow, picks a painter by
 * look, and puts the gloss on last. A painter builds its surface from back to front and finishes
 * or edges it with sphereOutline. Ice over a colour calls drawBubble again for the bubble inside.
 * The irregular details take their Noise from the seed in the options, and clips and line settings
 * are kept local with cairo_save and cairo_restore.
 */
#include "artkit/Bubble.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "artkit/Noise.h"
#include "artkit/Shapes.h"
#include "artkit/Text.h"

namespace artkit {

// Wraps any code into range, negatives too: C++ keeps the sign in %, so with six colours -1
// becomes (-1 + 6) % 6 = 5, the diamond.
Symbol symbolFor(int colorCode) {
    int index = ((colorCode % kBubbleColorCount) + kBubbleColorCount) % kBubbleColorCount;
    return static_cast<Symbol>(index);
}

// The cast works because the first six looks have the same values, 0 to 5, as the symbols.
// Reordering either enum would pair colours with the wrong symbols.
BubbleLook colorLook(int colorCode) { return static_cast<BubbleLook>(static_cast<int>(symbolFor(colorCode))); }

// Counts on from VirusAmber, so the infected looks must stay together and in colour order: code 4
// gives 13 + 4 = 17, VirusLime.
BubbleLook virusLook(int colorCode) {
    return static_cast<BubbleLook>(static_cast<int>(BubbleLook::VirusAmber) + static_cast<int>(symbolFor(colorCode)));
}

const char* lookName(BubbleLook look) {
    // Indexed by the enum value, so a new look needs its name at the same position. A name left
    // out would shift those after it and leave a null pointer at the end.
    static const char* names[kBubbleLookCount] = {
        "amber",        "violet",          "raspberry",   "ocean",      "lime",       "aqua",   "ice",
        "fog",          "pulse",           "bomb",        "rainbow",    "coin",       "spider", "virus_amber",
        "virus_violet", "virus_raspberry", "virus_ocean", "virus_lime", "virus_aqua", "extra"};
    int index = static_cast<int>(look);
    return (index >= 0 && index < kBubbleLookCount) ? names[index] : "unknown";
}

// --- symbols ---------------------------------------------------------------

void symbolPath(cairo_t* cr, Symbol symbol, double cx, double cy, double s) {
    switch (symbol) {
    case Symbol::Star:
        starPath(cr, cx, cy + s * 0.08, s, s * 0.45);
        break;
    case Symbol::Moon: {
        // Outer arc of a circle, inner arc of a circle shifted up-right.
        double r = s * 0.92, ox = s * 0.42, oy = -s * 0.30, ir = r * 0.82;
        // Drops the current point, so the arc is not joined by a line to whatever the path held
        // before.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, -M_PI * 0.15, M_PI * 1.62);
        // Runs back by decreasing angle, which makes the two arcs bound one region. Their ends do
        // not meet exactly; cairo bridges them with short straight lines.
        cairo_arc_negative(cr, cx + ox, cy + oy, ir, M_PI * 1.42, M_PI * 0.12);
        cairo_close_path(cr);
        break;
    }
    case Symbol::Heart:
        cairo_new_sub_path(cr);
        // Goes from the bottom tip up the left side, through the notch and down the right. The
        // last two curves mirror the first two about cx, so change both halves together.
        cairo_move_to(cr, cx, cy + s * 0.92);
        cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.55, cx - s * 1.02, cy + s * 0.15, cx - s * 0.98, cy - s * 0.32);
        cairo_curve_to(cr, cx - s * 0.95, cy - s * 0.9, cx - s * 0.2, cy - s * 1.0, cx, cy - s * 0.45);
        cairo_curve_to(cr, cx + s * 0.2, cy - s * 1.0, cx + s * 0.95, cy - s * 0.9, cx + s * 0.98, cy - s * 0.32);
        cairo_curve_to(cr, cx + s * 1.02, cy + s * 0.15, cx + s * 0.35, cy + s * 0.55, cx, cy + s * 0.92);
        cairo_close_path(cr);
        break;
    case Symbol::Drop:
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - s * 1.0);
        cairo_curve_to(cr, cx + s * 0.25, cy - s * 0.55, cx + s * 0.72, cy - s * 0.05, cx + s * 0.72, cy + s * 0.32);
        // Starts exactly where the curve ended, at 0.72 s right and 0.32 s down, and passes
        // through the bottom because y points down. The lowest point is 0.32 + 0.72 = 1.04 s below
        // the centre.
        cairo_arc(cr, cx, cy + s * 0.32, s * 0.72, 0, M_PI);
        cairo_curve_to(cr, cx - s * 0.72, cy - s * 0.05, cx - s * 0.25, cy - s * 0.55, cx, cy - s * 1.0);
        cairo_close_path(cr);
        break;
    case Symbol::Leaf:
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.78, cy + s * 0.78);
        cairo_curve_to(cr, cx - s * 0.95, cy - s * 0.25, cx - s * 0.2, cy - s * 0.9, cx + s * 0.9, cy - s * 0.9);
        cairo_curve_to(cr, cx + s * 0.9, cy + s * 0.2, cx + s * 0.25, cy + s * 0.95, cx - s * 0.78, cy + s * 0.78);
        cairo_close_path(cr);
        break;
    case Symbol::Diamond:
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - s * 0.98);
        cairo_line_to(cr, cx + s * 0.78, cy);
        cairo_line_to(cr, cx, cy + s * 0.98);
        cairo_line_to(cr, cx - s * 0.78, cy);
        cairo_close_path(cr);
        break;
    }
}

// The symbol as an opaque mask, with the carved details cut out.
static cairo_pattern_t* symbolMask(cairo_t* cr, Symbol symbol, double cx, double cy, double s) {
    // Draws into a separate alpha-only group, so the clearing below cuts holes in the mask and not
    // in the picture. Popping the group also brings back the line and operator settings. The
    // caller owns the returned pattern and must destroy it.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    if (symbol == Symbol::Moon) {
        // The crescent is what remains of this disc after a smaller one, moved right and up, has
        // erased part of it.
        circlePath(cr, cx, cy, s * 0.9);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        circlePath(cr, cx + s * 0.42, cy - s * 0.32, s * 0.74);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
        symbolPath(cr, symbol, cx, cy, s);
        if (symbol == Symbol::Star) {
            cairo_set_line_width(cr, s * 0.12);
            cairo_stroke_preserve(cr);  // rounds the tips a little
        }
        cairo_fill(cr);
        // From here strokes erase instead of paint, which turns the leaf's and diamond's lines
        // into gaps. The other symbols that reach this point carve nothing.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        // The lower limit keeps the gap visible on small symbols: s = 5 would give 0.55 and gets
        // 0.8.
        cairo_set_line_width(cr, std::max(0.8, s * 0.11));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        if (symbol == Symbol::Leaf) {  // midrib
            cairo_move_to(cr, cx - s * 0.55, cy + s * 0.55);
            cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.05, cx + s * 0.3, cy - s * 0.4, cx + s * 0.7, cy - s * 0.7);
            cairo_stroke(cr);
        } else if (symbol == Symbol::Diamond) {  // one facet line
            cairo_move_to(cr, cx - s * 0.78, cy);
            cairo_line_to(cr, cx + s * 0.78, cy);
            cairo_stroke(cr);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    return cairo_pop_group(cr);
}

void drawSymbol(cairo_t* cr, Symbol symbol, double cx, double cy, double size, double opacity) {
    cairo_save(cr);
    cairo_pattern_t* mask = symbolMask(cr, symbol, cx, cy, size);
    // The group's own matrix maps user space onto it; the emboss offsets are
    // composed with it, so the symbol stays put under any transform.
    cairo_matrix_t base;
    cairo_pattern_get_matrix(mask, &base);
    auto shiftMask = [&](double by) {
        cairo_matrix_t shift, combined;
        cairo_matrix_init_translate(&shift, by, by);
        // The shift is applied first and the group's matrix second, so the offset is measured in
        // user units.
        cairo_matrix_multiply(&combined, &shift, &base);
        cairo_pattern_set_matrix(mask, &combined);
    };
    // Emboss: a dark edge below right, a light edge above left, then the face.
    double d = std::max(0.6, size * 0.07);
    // A pattern matrix maps user space to the mask, so translating by -d moves the image by +d, to
    // the lower right. A size of 10 gives d = 0.7.
    shiftMask(-d);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_mask(cr, mask);
    shiftMask(d * 0.6);
    // The light edge is stronger than the face, 0.67 for the default 0.42, and capped at fully
    // opaque.
    cairo_set_source_rgba(cr, 1, 1, 1, std::min(1.0, opacity + 0.25));
    cairo_mask(cr, mask);
    // Undoes the shift so the face lands on the true centre. The face is translucent, so the two
    // edges also show through it a little.
    cairo_pattern_set_matrix(mask, &base);
    cairo_set_source_rgba(cr, 1, 1, 1, opacity);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(cr);
}

// --- the sphere ------------------------------------------------------------

static void sphereBody(cairo_t* cr, double cx, double cy, double r, Color base, double alpha = 1.0) {
    circlePath(cr, cx, cy, r);
    // The bright spot lies up and to the left, about 0.5 r from the middle. Its 0.05 r circle
    // stays inside the rim, so the gradient covers the whole disc. All stops share one alpha,
    // which lets ice use the same shading half transparent.
    fillRadial(cr, cx - r * 0.32, cy - r * 0.38, r * 0.05, cx, cy, r,
               {{0, withAlpha(lighten(base, 0.55), alpha)},
                {0.5, withAlpha(base, alpha)},
                {0.86, withAlpha(darken(base, 0.18), alpha)},
                {1, withAlpha(darken(base, 0.38), alpha)}});
}

static void sphereOutline(cairo_t* cr, double cx, double cy, double r, Color base) {
    double width = std::max(1.0, r * 0.08);
    // A stroke spreads to both sides of its path, so the path is pulled in by half the width. For
    // r = 20 the width is 1.6 and the line covers 18.4 to 20, never leaving the circle.
    circlePath(cr, cx, cy, r - width / 2);
    cairo_set_line_width(cr, width);
    setSource(cr, withAlpha(darken(base, 0.5), 0.9));
    cairo_stroke(cr);
}

void drawSphereGloss(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    double hx = cx - r * 0.36, hy = cy - r * 0.44;
    ellipsePath(cr, hx, hy, r * 0.40, r * 0.25, -0.62);
    // Fades to nothing at 0.42 r, slightly more than the ellipse's long half-axis of 0.40 r, so
    // the highlight's long ends melt into the sphere.
    cairo_pattern_t* specular = cairo_pattern_create_radial(hx - r * 0.05, hy - r * 0.04, 0, hx, hy, r * 0.42);
    addStop(specular, 0, withAlpha(palette::kWhite, 0.95));
    addStop(specular, 0.55, withAlpha(palette::kWhite, 0.6));
    addStop(specular, 1, withAlpha(palette::kWhite, 0.0));
    cairo_set_source(cr, specular);
    cairo_fill(cr);
    cairo_pattern_destroy(specular);
    // A tiny bright dot in the highlight.
    circlePath(cr, hx - r * 0.1, hy - r * 0.02, r * 0.08);
    setSource(cr, withAlpha(palette::kWhite, 0.85));
    cairo_fill(cr);
    // Faint secondary reflection: a crescent along the lower right rim.
    cairo_new_path(cr);
    // Angles grow clockwise on screen because y points down; 0.05 to 0.45 of pi is 9 to 81
    // degrees, the lower right quarter.
    cairo_arc(cr, cx, cy, r * 0.78, M_PI * 0.05, M_PI * 0.45);
    cairo_set_line_width(cr, std::max(1.0, r * 0.11));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setSource(cr, withAlpha(palette::kWhite, 0.28));
    cairo_stroke(cr);
    cairo_restore(cr);
}

static void clipCircle(cairo_t* cr, double cx, double cy, double r) {
    circlePath(cr, cx, cy, r);
    // The clip narrows the current one and lasts until cairo_restore, so callers must save the
    // state first.
    cairo_clip(cr);
}

// --- special surfaces ------------------------------------------------------

static void drawIce(cairo_t* cr, double cx, double cy, double r, const BubbleOptions& o) {
    Color ice = hex(0xbfe9ff);
    if (o.underColor >= 0) {
        BubbleOptions inner;
        inner.symbol = true;
        // The inner options leave underColor at -1 and the look is a plain colour, so this call
        // cannot come back here. The smaller radius leaves a band of ice around the coloured
        // bubble.
        drawBubble(cr, cx, cy, r * 0.86, colorLook(o.underColor), inner);
        // Thinner ice than in the other branch, 0.55 against 0.92, so that the colour and its
        // symbol show through.
        sphereBody(cr, cx, cy, r, ice, 0.55);
    } else {
        sphereBody(cr, cx, cy, r, ice, 0.92);
    }
    cairo_save(cr);
    clipCircle(cr, cx, cy, r);
    // Frost cracks: jagged white lines from a few points on the rim.
    Noise noise(o.seed * 977 + 13);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int crack = 0; crack < 4; ++crack) {
        // Starts lie a quarter turn apart, 1.57 radians, with up to half a radian of jitter either
        // way, so neighbouring cracks keep at least 0.57 between them.
        double angle = crack * M_PI / 2 + noise.range(-0.5, 0.5) + 0.4;
        double x = cx + std::cos(angle) * r, y = cy + std::sin(angle) * r;
        cairo_move_to(cr, x, y);
        // Points from the rim to the centre; each step then turns a little from the last heading,
        // which gives the jagged line.
        double heading = angle + M_PI;
        // The cast drops the fraction: a unit value of 0.6 gives 3 + 1 = 4 steps.
        int steps = 3 + static_cast<int>(noise.unit() * 2);
        for (int i = 0; i < steps; ++i) {
            heading += noise.range(-0.7, 0.7);
            double len = r * noise.range(0.18, 0.3);
            x += std::cos(heading) * len;
            y += std::sin(heading) * len;
            cairo_line_to(cr, x, y);
        }
    }
    // All cracks are one path stroked once, so places where they cross are not whiter than the
    // rest.
    cairo_set_line_width(cr, std::max(1.0, r * 0.07));
    setSource(cr, withAlpha(palette::kWhite, 0.85));
    cairo_stroke(cr);
    // Frost speckles near the rim.
    for (int i = 0; i < 14; ++i) {
        double a = noise.range(0, 2 * M_PI), d = r * noise.range(0.65, 0.95);
        circlePath(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * noise.range(0.03, 0.07));
    }
    setSource(cr, withAlpha(palette::kWhite, 0.6));
    cairo_fill(cr);
    cairo_restore(cr);
    // Comes after the restore, so the clip does not trim the edge of the rim.
    sphereOutline(cr, cx, cy, r, hex(0x6fb8e0));
}

static void drawFog(cairo_t* cr, double cx, double cy, double r, const BubbleOptions& o) {
    Color grey = hex(0x9aa3ad);
    sphereBody(cr, cx, cy, r, grey);
    cairo_save(cr);
    clipCircle(cr, cx, cy, r * 0.96);
    // Swirls: spiral strokes of pale cloud.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int arm = 0; arm < 3; ++arm) {
        // Places the arms a third of a turn apart; the seed turns the whole swirl by 0.7 radians
        // per unit.
        double phase = arm * 2 * M_PI / 3 + o.seed * 0.7;
        cairo_new_path(cr);
        for (int i = 0; i <= 40; ++i) {
            double t = i / 40.0;
            double a = phase + t * 3.6;
            double d = r * (0.12 + t * 0.75);
            // The first call has no current point and acts as a move. Over 41 points the arm turns
            // 3.6 radians while its distance grows from 0.12 r to 0.87 r, flattened slightly in
            // height.
            cairo_line_to(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.92);
        }
        // With half of this width added, the arm's outer end reaches 0.98 r, where the clip trims
        // it. Each arm is stroked alone, so overlaps near the middle look denser.
        cairo_set_line_width(cr, r * 0.22);
        setSource(cr, withAlpha(hex(0xe8ecf0), 0.55));
        cairo_stroke(cr);
    }
    // Puffs.
    Noise noise(o.seed * 31 + 7);
    // Filled one at a time so that overlapping puffs add up to brighter cloud. A puff can reach
    // 0.75 + 0.3 = 1.05 r, which is why the clip is still on.
    for (int i = 0; i < 7; ++i) {
        double a = noise.range(0, 2 * M_PI), d = r * noise.range(0.2, 0.75);
        circlePath(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * noise.range(0.15, 0.3));
        setSource(cr, withAlpha(palette::kWhite, 0.22));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    sphereOutline(cr, cx, cy, r, grey);
}

static void drawPulse(cairo_t* cr, double cx, double cy, double r) {
    Color base = hex(0xff5fa2);
    sphereBody(cr, cx, cy, r, base);
    cairo_save(cr);
    for (int ring = 3; ring >= 1; --ring) {
        // Gives radii of about 0.83, 0.56 and 0.28 r from the outside in, while the opacity rises
        // from 0.55 through 0.67 to 0.79 towards the centre.
        double rr = r * ring / 3.6;
        circlePath(cr, cx, cy, rr);
        cairo_set_line_width(cr, std::max(1.2, r * 0.12));
        setSource(cr, withAlpha(hex(0xfff3b0), 0.55 + 0.12 * (3 - ring)));
        cairo_stroke(cr);
    }
    circlePath(cr, cx, cy, r * 0.14);
    setSource(cr, hex(0xfff3b0));
    cairo_fill(cr);
    cairo_restore(cr);
    sphereOutline(cr, cx, cy, r, base);
}

static void drawBomb(cairo_t* cr, double cx, double cy, double r) {
    Color base = hex(0x3a3f55);
    sphereBody(cr, cx, cy, r, base);
    // Drawn before the cap and fuse, so that they lie over the rim instead of being crossed by it.
    sphereOutline(cr, cx, cy, r, base);
    cairo_save(cr);
    // Metal cap at the top right.
    double capA = -M_PI / 4;
    double kx = cx + std::cos(capA) * r * 0.78, ky = cy + std::sin(capA) * r * 0.78;
    cairo_save(cr);
    cairo_translate(cr, kx, ky);
    // Turns the local axes by 45 degrees, so the cap's own upward direction points away from the
    // bomb's centre. The inner save and restore keep the fuse below in unrotated coordinates.
    cairo_rotate(cr, capA + M_PI / 2);
    roundedRectPath(cr, -r * 0.24, -r * 0.16, r * 0.48, r * 0.3, r * 0.06);
    fillVertical(cr, -r * 0.16, r * 0.14, {{0, hex(0xd9dde6)}, {1, hex(0x7b8294)}}, true);
    cairo_set_line_width(cr, std::max(1.0, r * 0.05));
    setSource(cr, hex(0x2a2d3a));
    cairo_stroke(cr);
    cairo_restore(cr);
    // Fuse and spark.
    double fx = kx + r * 0.1, fy = ky - r * 0.1;
    cairo_move_to(cr, fx, fy);
    cairo_curve_to(cr, fx + r * 0.15, fy - r * 0.2, fx + r * 0.05, fy - r * 0.25, fx + r * 0.2, fy - r * 0.32);
    cairo_set_line_width(cr, std::max(1.0, r * 0.08));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setSource(cr, hex(0xc9a36b));
    cairo_stroke(cr);
    // Repeats the end point of the fuse curve; change both together or the spark comes off the
    // fuse.
    double sx = fx + r * 0.2, sy = fy - r * 0.32;
    circlePath(cr, sx, sy, r * 0.2);
    // The last stop is fully transparent, so the glow has no visible edge.
    fillRadial(cr, sx, sy, 0, sx, sy, r * 0.2,
               {{0, hex(0xffffff)}, {0.3, hex(0xffe066)}, {0.7, hex(0xff8a1e, 0.6)}, {1, hex(0xff5a00, 0)}});
    starPath(cr, sx, sy, r * 0.17, r * 0.05, 4);
    setSource(cr, withAlpha(hex(0xfff6c0), 0.9));
    cairo_fill(cr);
    cairo_restore(cr);
}

static void drawRainbow(cairo_t* cr, double cx, double cy, double r) {
    // Conic sweep through the six tones, as a mesh of pie-slice patches.
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    const int slices = 12;
    for (int i = 0; i < slices; ++i) {
        // Subtracting a quarter turn starts the first slice at the top; the others follow
        // clockwise.
        double a0 = i * 2 * M_PI / slices - M_PI / 2, a1 = (i + 1) * 2 * M_PI / slices - M_PI / 2;
        Color c0 = lighten(bubbleColor(i / 2), (i % 2) ? 0.1 : 0.0);
        Color c1 = lighten(bubbleColor((i + 1) / 2 % kBubbleColorCount), ((i + 1) % 2) ? 0.1 : 0.0);
        // Neighbouring slices must agree on the colour of their shared edge. Slice 0 runs from
        // tone 0 to an even mix of 0 and 1, slice 1 from that mix to tone 1, and slice 11 ends on
        // tone 0 again, so the sweep closes without a seam.
        if (i % 2 == 0)
            c1 = mix(bubbleColor(i / 2), bubbleColor((i / 2 + 1) % kBubbleColorCount), 0.5);
        else
            c0 = mix(bubbleColor(i / 2), bubbleColor((i / 2 + 1) % kBubbleColorCount), 0.5);
        // The usual handle length for a Bezier curve that follows a circular arc. A slice spans 30
        // degrees, so k is about 0.176 r.
        double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4) * r;
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, cx, cy);
        cairo_mesh_pattern_line_to(mesh, cx + r * std::cos(a0), cy + r * std::sin(a0));
        // The control points lie on the tangents at both ends of the arc, k forward from a0 and k
        // back from a1.
        cairo_mesh_pattern_curve_to(mesh, cx + r * std::cos(a0) - k * std::sin(a0),
                                    cy + r * std::sin(a0) + k * std::cos(a0), cx + r * std::cos(a1) + k * std::sin(a1),
                                    cy + r * std::sin(a1) - k * std::cos(a1), cx + r * std::cos(a1),
                                    cy + r * std::sin(a1));
        // Returns to the starting point, so the patch's fourth side has no length and the
        // four-cornered patch becomes a pie slice.
        cairo_mesh_pattern_line_to(mesh, cx, cy);
        Color centre0 = lighten(c0, 0.5), centre1 = lighten(c1, 0.5);
        // Corners count in path order: 0 and 3 both sit at the centre, 1 and 2 on the rim. The
        // centre pair is lightened halfway to white.
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 0, centre0.r, centre0.g, centre0.b);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 1, c0.r, c0.g, c0.b);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 2, c1.r, c1.g, c1.b);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 3, centre1.r, centre1.g, centre1.b);
        cairo_mesh_pattern_end_patch(mesh);
    }
    cairo_save(cr);
    circlePath(cr, cx, cy, r);
    cairo_set_source(cr, mesh);
    cairo_fill(cr);
    // The context keeps its own reference to its source, so dropping ours here is enough to free
    // the mesh later.
    cairo_pattern_destroy(mesh);
    // Shade into a sphere.
    circlePath(cr, cx, cy, r);
    // A faint white glow, nothing at 0.6, then a dark rim: this overlay stands in for sphereBody,
    // which would hide the sweep.
    fillRadial(cr, cx - r * 0.3, cy - r * 0.35, 0, cx, cy, r,
               {{0, hex(0xffffff, 0.15)}, {0.6, hex(0x000000, 0.0)}, {1, hex(0x000000, 0.35)}});
    cairo_restore(cr);
    sphereOutline(cr, cx, cy, r, hex(0x7a4aa0));
}

static void drawCoin(cairo_t* cr, double cx, double cy, double r) {
    Color gold = hex(0xf2b51c);
    sphereBody(cr, cx, cy, r, gold);
    cairo_save(cr);
    circlePath(cr, cx, cy, r * 0.72);
    cairo_set_line_width(cr, std::max(1.0, r * 0.07));
    setSource(cr, withAlpha(hex(0x9a6200), 0.6));
    cairo_stroke(cr);
    // A thinner pale ring, moved slightly to the lower right of the dark one, makes the line look
    // engraved.
    circlePath(cr, cx + r * 0.03, cy + r * 0.03, r * 0.72);
    setSource(cr, withAlpha(hex(0xfff2b0), 0.45));
    cairo_set_line_width(cr, std::max(0.8, r * 0.035));
    cairo_stroke(cr);
    // Embossed star: dark below right, light above left, gold face.
    auto star = [&](double dx, double dy) { starPath(cr, cx + dx, cy + dy + r * 0.04, r * 0.5, r * 0.22); };
    // The order matters: the opaque face comes last and covers the middle of both offset stars,
    // leaving only slivers as edges.
    star(r * 0.04, r * 0.05);
    setSource(cr, withAlpha(hex(0x8a5200), 0.7));
    cairo_fill(cr);
    star(-r * 0.03, -r * 0.03);
    setSource(cr, hex(0xfff3b8));
    cairo_fill(cr);
    star(0, 0);
    fillRadial(cr, cx - r * 0.15, cy - r * 0.2, 0, cx, cy, r * 0.55, {{0, hex(0xffe680)}, {1, hex(0xe09a0a)}});
    cairo_restore(cr);
    sphereOutline(cr, cx, cy, r, hex(0xc88a0a));
}

static void drawSpider(cairo_t* cr, double cx, double cy, double r) {
    Color body = hex(0x4a2d5e);
    // The body is smaller than r so that the legs have room inside the bubble's circle.
    double br = r * 0.78;
    cairo_save(cr);
    // Legs first, behind the body: four a side, bent at the knee.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 4; ++i) {
            // Spreads the four legs at about -50, -17, 15 and 48 degrees from the horizontal; side
            // mirrors them to the left.
            double a = (-0.55 + i * 0.36) * M_PI * 0.5;
            double hx = cx + side * br * 0.7 * std::cos(a), hy = cy + br * 0.7 * std::sin(a);
            double kx = cx + side * r * 0.98 * std::cos(a - 0.25), ky = cy + r * 0.98 * std::sin(a - 0.25) - r * 0.12;
            double fx = cx + side * r * 0.98 * std::cos(a + 0.35), fy = cy + r * 0.98 * std::sin(a + 0.35) + r * 0.12;
            cairo_move_to(cr, hx, hy);
            cairo_line_to(cr, kx, ky);
            // The lowest foot would end near 1.03 r and is held at 0.95 r. Half the leg's width,
            // 0.05 r, then brings its round end just to r.
            cairo_line_to(cr, fx, std::min(fy, cy + r * 0.95));
        }
    }
    cairo_set_line_width(cr, std::max(1.2, r * 0.1));
    setSource(cr, darken(body, 0.35));
    cairo_stroke(cr);
    cairo_restore(cr);
    sphereBody(cr, cx, cy, br, body);
    sphereOutline(cr, cx, cy, br, body);
    // Big friendly eyes.
    for (int side = -1; side <= 1; side += 2) {
        double ex = cx + side * br * 0.32, ey = cy - br * 0.05;
        circlePath(cr, ex, ey, br * 0.24);
        setSource(cr, palette::kWhite);
        cairo_fill(cr);
        circlePath(cr, ex + br * 0.05, ey + br * 0.05, br * 0.12);
        setSource(cr, hex(0x1a1020));
        cairo_fill(cr);
        circlePath(cr, ex + br * 0.0, ey - br * 0.02, br * 0.04);
        setSource(cr, palette::kWhite);
        cairo_fill(cr);
    }
    // Smile.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + br * 0.22, br * 0.2, M_PI * 0.15, M_PI * 0.85);
    cairo_set_line_width(cr, std::max(1.0, br * 0.07));
    setSource(cr, withAlpha(palette::kWhite, 0.7));
    cairo_stroke(cr);
    // Sized to the smaller body, which is why drawBubble leaves out its own gloss for this look.
    drawSphereGloss(cr, cx, cy, br);
}

static void drawVirus(cairo_t* cr, double cx, double cy, double r, int code, const BubbleOptions& o) {
    Color base = bubbleColor(code);
    sphereBody(cr, cx, cy, r, base);
    cairo_save(cr);
    clipCircle(cr, cx, cy, r * 0.97);
    // The colour code goes into the seed, so two infected colours with the same seed get different
    // starting values.
    Noise noise(o.seed * 101 + code * 7 + 3);
    Color blotch = mix(darken(base, 0.45), hex(0x5a8f1e), 0.35);
    for (int i = 0; i < 6; ++i) {
        double a = noise.range(0, 2 * M_PI), d = r * noise.range(0.35, 0.8);
        double bx = cx + std::cos(a) * d, by = cy + std::sin(a) * d, br = r * noise.range(0.14, 0.26);
        // An irregular blotch: a wobbly circle.
        cairo_new_sub_path(cr);
        for (int k = 0; k < 10; ++k) {
            double t = k * 2 * M_PI / 10;
            // Each of the ten corners gets its own distance, from 0.75 br upwards, which makes the
            // outline uneven.
            double rr = br * (0.75 + 0.35 * noise.unit());
            cairo_line_to(cr, bx + std::cos(t) * rr, by + std::sin(t) * rr);
        }
        cairo_close_path(cr);
        setSource(cr, withAlpha(blotch, 0.78));
        // Keeps the path so the pale edge below follows the same blotch.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, std::max(0.8, r * 0.04));
        setSource(cr, withAlpha(lighten(hex(0xb6f03c), 0.2), 0.75));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // Drawn after the clip and the blotches, so the colour's symbol stays readable on top of them.
    if (o.symbol) drawSymbol(cr, symbolFor(code), cx, cy, r * 0.48, 0.42);
    sphereOutline(cr, cx, cy, r, mix(base, hex(0x3c6e10), 0.4));
}

static void drawExtra(cairo_t* cr, double cx, double cy, double r, int count) {
    Color pearl = hex(0xf3e6ff);
    sphereBody(cr, cx, cy, r, pearl);
    sphereOutline(cr, cx, cy, r, hex(0xb48ad8));
    TextStyle text;
    text.size = r * 0.95;
    text.fill = hex(0xff6f2d);
    text.outline = palette::kWhite;
    text.outlineWidth = std::max(1.0, r * 0.08);
    text.shadow = false;
    drawTextFitted(cr, "+" + std::to_string(count), cx, cy, r * 1.6, text);
}

void drawExtraBadge(cairo_t* cr, double cx, double cy, double radius, int count) {
    cairo_save(cr);
    circlePath(cr, cx, cy, radius);
    fillRadial(cr, cx - radius * 0.3, cy - radius * 0.3, 0, cx, cy, radius,
               {{0, hex(0xff9a8a)}, {0.6, hex(0xe53935)}, {1, hex(0xa31f1c)}}, true);
    // Unlike sphereOutline, this stroke is centred on the edge, so half of it lies outside: radius
    // 10 gives a width of 1.4 and reaches 10.7.
    cairo_set_line_width(cr, std::max(1.0, radius * 0.14));
    setSource(cr, palette::kWhite);
    cairo_stroke(cr);
    TextStyle text;
    text.size = radius * 1.1;
    text.fill = palette::kWhite;
    text.outline = hex(0x761412);
    text.outlineWidth = std::max(0.8, radius * 0.08);
    text.shadow = false;
    drawTextFitted(cr, "+" + std::to_string(count), cx, cy, radius * 1.7, text);
    cairo_restore(cr);
}

void drawBubble(cairo_t* cr, double cx, double cy, double r, BubbleLook look, const BubbleOptions& o) {
    cairo_save(cr);
    if (o.shadow) {
        // Painted first so the bubble covers it. The callback must draw on the context it is
        // handed, c, not on cr.
        softShadow(
            cr, [&](cairo_t* c) { circlePath(c, cx, cy, r); }, r * 0.1, r * 0.14, std::max(2.0, r * 0.2),
            withAlpha(palette::kShadow, 0.25));
    }
    int index = static_cast<int>(look);
    bool gloss = true;
    // For these looks the enum value is the colour code, so it serves both the tone and the
    // symbol.
    if (index <= static_cast<int>(BubbleLook::Aqua)) {
        Color base = bubbleColor(index);
        sphereBody(cr, cx, cy, r, base);
        if (o.symbol) drawSymbol(cr, symbolFor(index), cx, cy, r * 0.5, 0.42);
        sphereOutline(cr, cx, cy, r, base);
    } else if (look >= BubbleLook::VirusAmber && look <= BubbleLook::VirusAqua) {
        // Turns the look back into a colour code, the reverse of virusLook: VirusLime is 17 - 13 =
        // 4.
        drawVirus(cr, cx, cy, r, index - static_cast<int>(BubbleLook::VirusAmber), o);
    } else {
        switch (look) {
        case BubbleLook::Ice:
            drawIce(cr, cx, cy, r, o);
            break;
        case BubbleLook::Fog:
            drawFog(cr, cx, cy, r, o);
            break;
        case BubbleLook::Pulse:
            drawPulse(cr, cx, cy, r);
            break;
        case BubbleLook::Bomb:
            drawBomb(cr, cx, cy, r);
            break;
        case BubbleLook::Rainbow:
            drawRainbow(cr, cx, cy, r);
            break;
        case BubbleLook::Coin:
            drawCoin(cr, cx, cy, r);
            break;
        case BubbleLook::Spider:
            drawSpider(cr, cx, cy, r);
            gloss = false;
            break;
        case BubbleLook::Extra:
            drawExtra(cr, cx, cy, r, o.extraCount);
            break;
        default:
            break;
        }
    }
    // Goes on last, above the symbol and outline, so the surface seems to lie under the shine.
    if (gloss) drawSphereGloss(cr, cx, cy, r);
    cairo_restore(cr);
}

}  // namespace artkit
