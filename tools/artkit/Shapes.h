#pragma once
// Paths, gradients, soft shadows, panels and buttons.
#include <cairo.h>
#include <functional>
#include <string>
#include <vector>

#include "artkit/Color.h"

namespace artkit {

// --- paths (they only build the current path) ---
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void pillPath(cairo_t* cr, double x, double y, double w, double h);  // radius = h / 2
void circlePath(cairo_t* cr, double cx, double cy, double radius);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double angle = 0);
// A star with `points` tips; the first tip points straight up.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);
// A puffy cloud of three bumps on a rounded base, about 1.25 s wide; (x, y)
// is the centre of the left bump.
void cloudPath(cairo_t* cr, double x, double y, double s);

// --- gradients ---
struct Stop {
    double offset;
    Color color;
};
// Fills the current path with a vertical gradient from y0 to y1 (and keeps
// the path when `preserve` is set).
void fillVertical(cairo_t* cr, double y0, double y1, const std::vector<Stop>& stops, bool preserve = false);
// The same across, from x0 to x1 (strips that shade from side to side).
void fillHorizontal(cairo_t* cr, double x0, double x1, const std::vector<Stop>& stops, bool preserve = false);
void fillRadial(cairo_t* cr, double fx, double fy, double r0, double cx, double cy, double r1,
                const std::vector<Stop>& stops, bool preserve = false);

// --- soft shadows and glows ---
// Draws the shape made by `path` blurred, offset by (dx, dy), in `color`.
// `path` builds a path on the context it is given (in the same user space
// as cr). The art direction's default is offset (3, 4), blur 6, 30 % black.
using PathFn = std::function<void(cairo_t*)>;
void softShadow(cairo_t* cr, const PathFn& path, double dx = 3, double dy = 4, double blur = 6,
                Color color = palette::kShadow);
void glow(cairo_t* cr, const PathFn& path, double blur, Color color);
// Blurs an A8 (alpha only) image surface in place with the soft shadow's
// blur: feathered masks for shapes that fade out at their edges.
void blurAlphaSurface(cairo_surface_t* mask, double blur);

// --- panels ---
struct PanelStyle {
    double radius = 24;
    double border = 5.5;
    Color fillTop = palette::kCreamTop;
    Color fillBottom = palette::kCreamBottom;
    Color borderColor = palette::kBrown;
    bool shadow = true;
};
// A rounded cream panel with a brown border, an inner highlight line and a
// soft shadow. The shadow falls outside (x, y, w, h): leave about 12 px of
// room to the right and bottom.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, const PanelStyle& style = {});

// --- buttons ---
enum class ButtonColor { Green, Orange, Blue, Red, Purple, Grey };
enum class ButtonShape { Pill, RoundedSquare };
struct ButtonColors {
    Color top, bottom, edge, dark;  // face gradient, lower edge, outline and label outline
};
ButtonColors buttonColors(ButtonColor color);

struct ButtonStyle {
    ButtonColor color = ButtonColor::Green;
    ButtonShape shape = ButtonShape::Pill;
    bool pressed = false;  // 4 px lower and darker
    std::string label;     // drawn white with an outline in the button's dark tone
    double fontSize = 0;   // 0: 45 % of the face height
    std::string fontFamily = "Quicksand";
    bool shadow = true;
};
// The button fills (x, y, w, h) including its darker bottom edge (8 % of h,
// at least 4 px); its shadow falls below and to the right of that.
void drawButton(cairo_t* cr, double x, double y, double w, double h, const ButtonStyle& style);

// A five-pointed glossy gold star (the score star), centred.
void drawGoldStar(cairo_t* cr, double cx, double cy, double outer, bool earned = true);

}  // namespace artkit
