// Basket and ninja art with their collision outlines. One geometry table
// drives both the pictures and "shapes.plist", so the outlines match the art.
//
//   shapegen <out dir>
// writes shapes.plist, basket.plist + basket.png (front frames
// "basket00.png".."basket04.png", back frames "basket10.png".."basket14.png"),
// ninja0..8.plist + .png (frames "ninja%d0.png".."ninja%d3.png") and
// ninja_special.plist + .png (frames "ninja_special00.png".."ninja_special03.png").
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "artkit/ArtKit.h"

namespace {

// Pixels per design unit: a 60 x 44 basket becomes a 120 x 88 pixel cell.
constexpr double SCALE = 2;       // content scale of the art
// Only written into the metadata; the coordinates in the document stay in design units.
constexpr double PTM_RATIO = 32;  // document units per physics metre (design units)
// Carried by the catching floor alone; the other fixtures keep group 0, which sets a catch apart
// from a touch of the wall or rim.
constexpr int BASKET_CATCH_GROUP = 10;

struct Vec {
    double x, y;  // design units, y up, relative to the body origin
};

// Either a circle, using centre and radius, or a list of polygons that share one material.
// shapeDocument writes the half that `circle` selects and ignores the other.
struct Fixture {
    bool circle = false;
    std::vector<std::vector<Vec>> polygons;
    Vec centre{0, 0};
    double radius = 0;
    double friction = 0.3, density = 1, restitution = 0.5;
    int group = 0;
    bool sensor = false;
};

// An anchor of 0.5, 0.5 is the middle of the sprite, the same origin the fixture coordinates are
// measured from.
struct Body {
    std::string name;
    double anchorX = 0.5, anchorY = 0.5;
    std::vector<Fixture> fixtures;
};

// --- geometry ------------------------------------------------------------------

// A basket is 60 x 44 design units around its centre: two slanted walls with
// bouncy round rims, and the catching floor between the walls.
constexpr double BASKET_W = 60, BASKET_H = 44;
// Six units thick and leaning inwards: the outer edge goes from x -30 at the top to -25 at the
// bottom.
const std::vector<Vec> kLeftWall = {{-30, 14}, {-24, 14}, {-19, -20}, {-25, -20}};
// With radius 3.5 the rim spans x -30 to -23, so it is flush with the wall's outer edge and covers
// the wall's whole top.
const Vec kLeftRim{-26.5, 14};
constexpr double RIM_RADIUS = 3.5;
// Ends at y 0, well below the rims at 14, so a ball has to be inside the basket to touch it. Its
// sides reach into the walls (-21 against the inner edge at -19 on the bottom), which leaves no
// gap between them.
const std::vector<Vec> kCatch = {{-21, -20}, {21, -20}, {23.5, 0}, {-23.5, 0}};

// Flipping x alone would reverse the winding of the polygon, so the points are also taken
// backwards. The last point of the left wall, (-25, -20), becomes the first of the right one, (25,
// -20).
std::vector<Vec> mirrored(const std::vector<Vec>& poly) {
    std::vector<Vec> out;
    for (auto it = poly.rbegin(); it != poly.rend(); ++it) out.push_back({-it->x, it->y});
    return out;
}

// Only the name depends on the index; the five baskets share one shape, so a change here affects
// them all.
Body basketBody(int index) {
    Body b;
    b.name = "basket0" + std::to_string(index);
    Fixture walls;
    // Both walls fit in one fixture because they have the same material; the rims need their own
    // for the stronger bounce.
    walls.polygons = {kLeftWall, mirrored(kLeftWall)};
    walls.restitution = 0.4;
    Fixture rimL, rimR;
    rimL.circle = rimR.circle = true;
    rimL.centre = kLeftRim;
    rimR.centre = {-kLeftRim.x, kLeftRim.y};
    rimL.radius = rimR.radius = RIM_RADIUS;
    rimL.restitution = rimR.restitution = 0.8;
    rimL.friction = rimR.friction = 0.1;
    Fixture inside;
    inside.polygons = {kCatch};
    inside.group = BASKET_CATCH_GROUP;
    // No bounce and full friction make a caught ball settle. The floor is not a sensor, so it also
    // holds the ball up.
    inside.restitution = 0;
    inside.friction = 1;
    b.fixtures = {walls, rimL, rimR, inside};
    return b;
}

// A ninja is a round body of radius 15 a little below the sprite's centre.
constexpr double NINJA_W = 36, NINJA_H = 40;
// Also used by drawNinja, so moving the body moves the picture with it.
const Vec kNinjaCentre{0, -3};
constexpr double NINJA_RADIUS = 15;

// One body serves all the ninja pictures, which are drawn with the same centre and radius and
// differ in colour.
Body ninjaBody() {
    Body b;
    b.name = "ninja";
    Fixture round;
    round.circle = true;
    round.centre = kNinjaCentre;
    round.radius = NINJA_RADIUS;
    round.restitution = 0.6;
    round.friction = 0.2;
    b.fixtures = {round};
    return b;
}

// --- the shape document -----------------------------------------------------------

std::string num(double v) {
    // Default stream formatting gives up to six significant digits and no trailing zeros: 2 is
    // written as "2" and -26.5 as "-26.5".
    std::ostringstream s;
    s << v;
    return s.str();
}

// Builds the XML by hand and in list order. Nothing is escaped, so body names must not contain
// characters such as '&' or '<'.
std::string shapeDocument(const std::vector<Body>& bodies) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    o << "  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>1</integer>\n";
    o << "    <key>ptm_ratio</key><real>" << num(PTM_RATIO) << "</real>\n  </dict>\n";
    o << "  <key>bodies</key>\n  <dict>\n";
    for (const Body& b : bodies) {
        o << "    <key>" << b.name << "</key>\n    <dict>\n";
        o << "      <key>anchorpoint</key><dict><key>x</key><real>" << num(b.anchorX) << "</real><key>y</key><real>"
          << num(b.anchorY) << "</real></dict>\n";
        o << "      <key>fixtures</key>\n      <array>\n";
        for (const Fixture& f : b.fixtures) {
            o << "        <dict>\n";
            o << "          <key>filter_groupIndex</key><integer>" << f.group << "</integer>\n";
            o << "          <key>friction</key><real>" << num(f.friction) << "</real>\n";
            o << "          <key>density</key><real>" << num(f.density) << "</real>\n";
            o << "          <key>restitution</key><real>" << num(f.restitution) << "</real>\n";
            o << "          <key>isSensor</key>" << (f.sensor ? "<true/>" : "<false/>") << "\n";
            // The type string and the data after it belong together: a circle has one radius and
            // position, a polygon fixture an array of point arrays.
            if (f.circle) {
                o << "          <key>fixture_type</key><string>CIRCLE</string>\n";
                o << "          <key>circle</key><dict><key>radius</key><real>" << num(f.radius)
                  << "</real><key>position</key><dict><key>x</key><real>" << num(f.centre.x)
                  << "</real><key>y</key><real>" << num(f.centre.y) << "</real></dict></dict>\n";
            } else {
                o << "          <key>fixture_type</key><string>POLYGON</string>\n";
                o << "          <key>polygons</key>\n          <array>\n";
                for (const auto& poly : f.polygons) {
                    o << "            <array>\n";
                    for (const Vec& v : poly)
                        o << "              <dict><key>x</key><real>" << num(v.x) << "</real><key>y</key><real>"
                          << num(v.y) << "</real></dict>\n";
                    o << "            </array>\n";
                }
                o << "          </array>\n";
            }
            o << "        </dict>\n";
        }
        o << "      </array>\n    </dict>\n";
    }
    o << "  </dict>\n</dict>\n</plist>\n";
    return o.str();
}

// --- atlases ----------------------------------------------------------------------

using artkit::AtlasPiece;

bool writeText(const std::string& path, const std::string& text) { return artkit::writeTextFile(path, text); }

// Design units around a cell's centre to image pixels.
struct Cell {
    // Design coordinates start at the cell's centre with y up, pixels at its top left with y down.
    // In the first basket cell (120 x 88), px(-30) is (-30 + 30) * 2 = 0 and py(14) is (22 - 14) *
    // 2 = 16.
    double ox, oy, w, h;  // pixel origin and size of the cell
    double px(double x) const { return ox + (x + w / (2 * SCALE)) * SCALE; }
    double py(double y) const { return oy + (h / (2 * SCALE) - y) * SCALE; }
};

// Replaces the current path and leaves the new one for the caller to fill, stroke or clip.
void polyPath(cairo_t* cr, const Cell& c, const std::vector<Vec>& poly) {
    cairo_new_path(cr);
    for (size_t i = 0; i < poly.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, c.px(poly[i].x), c.py(poly[i].y));
        else
            cairo_line_to(cr, c.px(poly[i].x), c.py(poly[i].y));
    }
    cairo_close_path(cr);
}

artkit::Color basketTone(int index) {
    // The grades are symmetric: 0 and 4 are wicker, 1 and 3 blue, 2 gold. The index must be 0 to
    // 4, as it is not checked.
    static const int grade[5] = {1, 2, 3, 2, 1};
    switch (grade[index]) {
    case 3:
        return artkit::hex(0xe8a21c);  // gold: the richest basket in the middle
    case 2:
        return artkit::hex(0x2f8fd0);  // blue
    default:
        return artkit::hex(0xb8672e);  // wicker
    }
}

// The bowl: the walls' outer edges joined across the bottom.
std::vector<Vec> bowlOutline() { return {{-30, 14}, {30, 14}, {25, -20}, {-25, -20}}; }

// Painted from back to front: bowl, weave, rim strip, then the knobs, so a later part covers an
// earlier one and the order matters.
void drawBasketFront(cairo_t* cr, const Cell& c, int index) {
    const artkit::Color tone = basketTone(index);
    // Starts at y 10, four units below the top of the walls, which leaves room for the rim strip.
    // The sides keep the outer corners of the collision walls.
    const std::vector<Vec> bowl = {{-30, 10}, {30, 10}, {25, -20}, {-25, -20}};
    polyPath(cr, c, bowl);
    artkit::fillVertical(cr, c.py(10), c.py(-20), {{0, artkit::lighten(tone, 0.25)}, {1, artkit::darken(tone, 0.25)}},
                         true);
    artkit::setSource(cr, artkit::darken(tone, 0.45));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Weave: horizontal bands and short slanted strokes.
    cairo_save(cr);
    // The stroke used up the path, so it is laid again to serve as the clip. The clip holds the
    // weave inside the bowl, and the restore below lifts it before the rim is drawn.
    polyPath(cr, c, bowl);
    cairo_clip(cr);
    artkit::setSource(cr, artkit::withAlpha(artkit::darken(tone, 0.4), 0.55));
    cairo_set_line_width(cr, 1.5);
    // Bands at 4, -2, -8 and -14. They run to 31 on both sides, past the bowl's edge, and the clip
    // trims them.
    for (double y = 4; y > -20; y -= 6) {
        cairo_move_to(cr, c.px(-31), c.py(y));
        cairo_line_to(cr, c.px(31), c.py(y));
        cairo_stroke(cr);
    }
    for (double x = -28; x < 30; x += 5) {
        cairo_move_to(cr, c.px(x), c.py(10));
        // The factor follows the narrowing of the bowl, from 30 to 25 units at the edge: a strand
        // at -28 on top ends at about -23.5.
        cairo_line_to(cr, c.px(x * 0.84), c.py(-20));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The front of the rim and its two bouncy knobs.
    artkit::pillPath(cr, c.px(-30), c.py(14) - 3, 60 * SCALE, 7 * SCALE - 6);
    artkit::fillVertical(cr, c.py(14) - 3, c.py(14) + 8,
                         {{0, artkit::lighten(tone, 0.5)}, {1, artkit::darken(tone, 0.1)}}, true);
    artkit::setSource(cr, artkit::darken(tone, 0.45));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (double side : {-1.0, 1.0}) {
        // Position and radius come from the collision rims, so the knob seen is the circle a ball
        // bounces off. kLeftRim.x is negative, so side -1 gives -26.5 and side 1 gives 26.5.
        const double cx = c.px(side * -kLeftRim.x), cy = c.py(kLeftRim.y);
        artkit::circlePath(cr, cx, cy, RIM_RADIUS * SCALE);
        // The light centre sits two pixels up and to the left, which makes the knob look round.
        artkit::fillRadial(cr, cx - 2, cy - 2, 0, cx, cy, RIM_RADIUS * SCALE,
                           {{0, artkit::lighten(tone, 0.7)}, {1, artkit::darken(tone, 0.2)}});
    }
}

// Fills the same cell size as the front and uses the same tone, so the two frames line up when
// placed at one position.
void drawBasketBack(cairo_t* cr, const Cell& c, int index) {
    const artkit::Color tone = basketTone(index);
    // The inside seen through the opening, darker, and the back of the rim.
    polyPath(cr, c, bowlOutline());
    artkit::fillVertical(cr, c.py(14), c.py(-20), {{0, artkit::darken(tone, 0.55)}, {1, artkit::darken(tone, 0.35)}},
                         true);
    artkit::setSource(cr, artkit::darken(tone, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Centred on the upper edge, the ellipse reaches y 18; the cell goes up to 22, so the line is
    // not cut off.
    artkit::ellipsePath(cr, c.px(0), c.py(14), 29 * SCALE, 4 * SCALE);
    artkit::setSource(cr, artkit::darken(tone, 0.15));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A round ninja: dark suit, a coloured headband, big eyes; `phase` 0..3
// squashes and stretches the body.
void drawNinja(cairo_t* cr, const Cell& c, artkit::Color suit, artkit::Color band, int phase) {
    // The height is the inverse of the width, which keeps the area: phase 1 is 1.08 wide and about
    // 0.93 high. The phase indexes this table and must be 0 to 3.
    static const double squash[4] = {1.0, 1.08, 0.94, 1.03};
    const double sx = squash[phase], sy = 1.0 / squash[phase];
    const double cx = c.px(kNinjaCentre.x), cy = c.py(kNinjaCentre.y);
    const double r = NINJA_RADIUS * SCALE;
    // The shadow is drawn before the transform, so it keeps its size and place while the body
    // changes shape.
    artkit::ellipsePath(cr, cx, cy + r * 0.95, r * 0.8, r * 0.18);
    artkit::setSource(cr, artkit::withAlpha(artkit::hex(0x000000), 0.25));
    cairo_fill(cr);
    cairo_save(cr);
    // Shifts the body so that its lowest point stays put. With r 30 and sy 0.926 the centre drops
    // 2.2 pixels and the bottom is at 2.2 + 27.8 = 30 below cy, as in phase 0.
    cairo_translate(cr, cx, cy + r * (1 - sy));
    cairo_scale(cr, sx, sy);
    // From here to the restore the origin is the body's centre and y points down, so negative
    // values are above it.
    artkit::circlePath(cr, 0, 0, r);
    artkit::fillRadial(cr, -r * 0.35, -r * 0.4, 0, 0, 0, r,
                       {{0, artkit::lighten(suit, 0.35)}, {0.7, suit}, {1, artkit::darken(suit, 0.35)}});
    artkit::circlePath(cr, 0, 0, r);
    artkit::setSource(cr, artkit::darken(suit, 0.5));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Face opening and eyes.
    artkit::pillPath(cr, -r * 0.62, -r * 0.42, r * 1.24, r * 0.52);
    artkit::setSource(cr, artkit::hex(0xffe0c4));
    cairo_fill(cr);
    for (double side : {-1.0, 1.0}) {
        artkit::ellipsePath(cr, side * r * 0.27, -r * 0.16, r * 0.13, r * 0.17);
        artkit::setSource(cr, artkit::hex(0x2a1a10));
        cairo_fill(cr);
        // The glint is shifted left in both eyes, not mirrored, so the light seems to come from
        // one side.
        artkit::circlePath(cr, side * r * 0.27 - r * 0.04, -r * 0.22, r * 0.05);
        artkit::setSource(cr, artkit::hex(0xffffff));
        cairo_fill(cr);
    }
    // Headband with its knot.
    cairo_rectangle(cr, -r * 0.98, -r * 0.66, r * 1.96, r * 0.2);
    artkit::setSource(cr, band);
    cairo_fill(cr);
    cairo_move_to(cr, r * 0.9, -r * 0.56);
    // The two loose corners of the knot sink by 0.6 for each phase, to 1.8 in the last, while the
    // corner at the head stays fixed; this makes the band flutter.
    cairo_line_to(cr, r * 1.25, -r * 0.85 + phase * 0.6);
    cairo_line_to(cr, r * 1.2, -r * 0.4 + phase * 0.6);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    // Drawn after the restore, so the gloss is not squashed with the body.
    artkit::drawSphereGloss(cr, cx, cy, r * 0.9);
}

// The sheet has five columns and two rows, 600 x 176 pixels, with the fronts above and the backs
// below.
bool writeBaskets(const std::string& dir) {
    const int cw = static_cast<int>(BASKET_W * SCALE), ch = static_cast<int>(BASKET_H * SCALE);
    artkit::Canvas canvas(cw * 5, ch * 2);
    std::vector<AtlasPiece> pieces;
    for (int i = 0; i < 5; ++i) {
        const Cell front{double(i * cw), 0, double(cw), double(ch)};
        const Cell back{double(i * cw), double(ch), double(cw), double(ch)};
        drawBasketFront(canvas.cr(), front, i);
        drawBasketBack(canvas.cr(), back, i);
        // The rectangles must repeat the cells drawn above: the atlas document knows the frames
        // only from these numbers.
        pieces.push_back({"basket0" + std::to_string(i) + ".png", i * cw, 0, cw, ch});
        pieces.push_back({"basket1" + std::to_string(i) + ".png", i * cw, ch, cw, ch});
    }
    // The picture is saved first; if that fails, no document is written for it.
    return canvas.savePng(dir + "/basket.png") &&
           writeText(dir + "/basket.plist", artkit::atlasDocument("basket.png", pieces));
}

// The frame prefix is separate from the atlas name because the special atlas needs an extra 0:
// "ninja3" gives "ninja30.png", "ninja_special0" gives "ninja_special00.png".
bool writeNinjaAtlas(const std::string& dir, const std::string& atlas, const std::string& framePrefix,
                     artkit::Color suit, artkit::Color band) {
    const int cw = static_cast<int>(NINJA_W * SCALE), ch = static_cast<int>(NINJA_H * SCALE);
    // Four phases side by side, 72 x 80 pixels each, make a sheet of 288 x 80.
    artkit::Canvas canvas(cw * 4, ch);
    std::vector<AtlasPiece> pieces;
    for (int phase = 0; phase < 4; ++phase) {
        drawNinja(canvas.cr(), Cell{double(phase * cw), 0, double(cw), double(ch)}, suit, band, phase);
        pieces.push_back({framePrefix + std::to_string(phase) + ".png", phase * cw, 0, cw, ch});
    }
    return canvas.savePng(dir + "/" + atlas + ".png") &&
           writeText(dir + "/" + atlas + ".plist", artkit::atlasDocument(atlas + ".png", pieces));
}

}  // namespace

// Exits with 2 for wrong arguments, 1 when something could not be written and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shapegen <out dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<Body> bodies;
    for (int i = 0; i < 5; ++i) bodies.push_back(basketBody(i));
    bodies.push_back(ninjaBody());
    // The first failure stops the run: the baskets are skipped if the shape document fails, and
    // the ninja steps below test `ok`. Files written before it stay in place.
    bool ok = writeText(dir + "/shapes.plist", shapeDocument(bodies)) && writeBaskets(dir);
    // One headband colour per stage picture (0..8), a gold suit for the special ninja.
    static const uint32_t bands[9] = {0xe53935, 0x1e88e5, 0x43a047, 0xfb8c00, 0x8e24aa,
                                      0x00acc1, 0xd81b60, 0x7cb342, 0xfdd835};
    for (int n = 0; n < 9 && ok; ++n) {
        const std::string name = "ninja" + std::to_string(n);
        // The same dark suit for all nine, so the headband alone tells the stages apart.
        ok = writeNinjaAtlas(dir, name, name, artkit::hex(0x34344a), artkit::hex(bands[n]));
    }
    ok = ok && writeNinjaAtlas(dir, "ninja_special", "ninja_special0", artkit::hex(0xd9a020), artkit::hex(0xc62828));
    if (!ok) {
        std::fprintf(stderr, "shapegen: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
