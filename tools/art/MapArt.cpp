// World-map art: the three map pictures (themed lands with a trail along the
// level path, read from the map pages), level badges, path dots, stage
// covers, map decorations (palms, cacti, wisps), the bird, sand and mark
// frame atlases, and the pieces of the map's bars, settings panel, notice
// and stage award.
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ArtTool.h"
#include "../levels/MapSource.h"

using namespace artkit;

namespace art {
namespace {

// Marker and dot coordinates come from the map page in page units, and pictures are sized as units
// times this factor: 640 x 960 units become 1280 x 1920 px. trailPoints and writeMapPicture must
// use the same factor, or the trail would slide off the picture's scale.
constexpr double S = 2.0;  // content scale: page units to pixels
constexpr double PI = 3.14159265358979;

using Piece = AtlasPiece;

// --- the lands ----------------------------------------------------------------------------

enum class Land { Meadow, Seaside, Forest, Desert, Snow, NightCity, Volcano, SkyCastle, Space, Twilight };

// Colours are packed as 0xRRGGBB. Where two bands meet, the upper land's bottom colour touches the
// lower land's top colour, and seam mixes exactly that pair.
struct LandStyle {
    uint32_t top, bottom;  // ground gradient, top to bottom of the band
    // One trail runs through the whole picture, so writeMapPicture takes this colour from the
    // first land in its list and not from each band.
    uint32_t trail;        // the trail's fill
};

// The switch has no default, so a compiler that checks enum switches can warn when a new land has
// no colours.
LandStyle landStyle(Land land) {
    switch (land) {
    case Land::Meadow:
        return {0x9fd66a, 0x7cc25a, 0xf3dfa6};
    case Land::Seaside:
        return {0xf2dfa4, 0xe8cf8a, 0xfff2cc};
    case Land::Forest:
        return {0x5f9f57, 0x4d8a4a, 0xe0c98e};
    case Land::Desert:
        return {0xf0cf82, 0xe2b768, 0xfbe7b4};
    case Land::Snow:
        return {0xeef6ff, 0xd6e6f6, 0xffffff};
    case Land::NightCity:
        return {0x5a5f9a, 0x474b82, 0xd8d2f0};
    case Land::Volcano:
        return {0xb26a4a, 0x94503a, 0xf2c894};
    case Land::SkyCastle:
        return {0xe9c98e, 0xd9b676, 0xfff0cc};
    case Land::Space:
        return {0x8a6a9a, 0x6e527e, 0xf3dcb0};
    case Land::Twilight:
        return {0x8e7fd0, 0x6f86c8, 0xfbe9c8};
    }
    // Reached only by a value outside the enumerators; it repeats the meadow's colours so that the
    // function still returns a usable style.
    return {0x9fd66a, 0x7cc25a, 0xf3dfa6};
}

// Draws back to front: a shadow disc pushed to the lower right, the crown lit from the upper left,
// then the rim. (x, y) is the centre of the crown, not a foot on the ground, and the circle is
// laid again for the rim because the fill uses up the path.
void roundTree(cairo_t* cr, double x, double y, double r, uint32_t leaf) {
    circlePath(cr, x + r * 0.25, y + r * 0.35, r);
    setSource(cr, withAlpha(hex(0x000000), 0.18));
    cairo_fill(cr);
    circlePath(cr, x, y, r);
    fillRadial(cr, x - r * 0.4, y - r * 0.45, r * 0.1, x, y, r, {{0, lighten(hex(leaf), 0.35)}, {1, hex(leaf)}});
    circlePath(cr, x, y, r);
    setSource(cr, darken(hex(leaf), 0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// y is the foot and h the height up to the tip. Tiers are painted from the top one down, so each
// lower tier overlaps the one above it. The trailing true on the fill keeps the triangle for the
// outline stroke.
void pineTree(cairo_t* cr, double x, double y, double h) {
    for (int tier = 0; tier < 3; ++tier) {
        const double w = h * (0.55 - tier * 0.12), top = y - h + tier * h * 0.22, base = top + h * 0.5;
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + w / 2, base);
        cairo_line_to(cr, x - w / 2, base);
        cairo_close_path(cr);
        fillVertical(cr, top, base, {{0, hex(0x5f9f8a)}, {1, hex(0x2f6f5a)}}, true);
        setSource(cr, hex(0x24584a));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The snow cap goes on last, over the finished tiers. It is 0.16 h wide on each side at its
    // base, where the top tier is about 0.24 h wide, so it stays inside the green. The three
    // points need no closing line, since a cairo fill closes open shapes itself.
    cairo_move_to(cr, x - h * 0.16, y - h * 0.56);
    cairo_line_to(cr, x, y - h);
    cairo_line_to(cr, x + h * 0.16, y - h * 0.56);
    setSource(cr, withAlpha(hex(0xffffff), 0.85));
    cairo_fill(cr);
}

// x is the middle of the house and y its ground line. Sizes follow from w: for w = 36 the walls
// are 28.8 px high and the roof's tip is 46.8 px above the ground. The roof overhangs the walls by
// 0.12 w on each side.
void house(cairo_t* cr, double x, double y, double w, uint32_t wall, bool lit) {
    const double h = w * 0.8;
    roundedRectPath(cr, x - w / 2, y - h, w, h, 3);
    fillVertical(cr, y - h, y, {{0, lighten(hex(wall), 0.15)}, {1, hex(wall)}});
    cairo_move_to(cr, x - w * 0.62, y - h);
    cairo_line_to(cr, x, y - h - w * 0.5);
    cairo_line_to(cr, x + w * 0.62, y - h);
    cairo_close_path(cr);
    setSource(cr, hex(0x8a3f4a));
    cairo_fill(cr);
    for (int i = 0; i < 2; ++i) {
        cairo_rectangle(cr, x - w * 0.3 + i * w * 0.36, y - h * 0.7, w * 0.22, w * 0.22);
        setSource(cr, lit ? hex(0xffe27a) : hex(0x9fd0f0));
        cairo_fill(cr);
    }
}

// Moves the origin to the plant's foot before rotating, so sway, an angle in radians, tips the
// whole cactus about the ground point. Save and restore keep that transform from reaching later
// drawing.
void cactus(cairo_t* cr, double x, double y, double h, double sway) {
    const double w = h * 0.22;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, sway);
    // (lx, ly) is the middle of the limb's lower end and the limb grows upward from it. A corner
    // radius of half the width gives fully round ends.
    auto limb = [&](double lx, double ly, double lw, double lh) {
        roundedRectPath(cr, lx - lw / 2, ly - lh, lw, lh, lw / 2);
        fillVertical(cr, ly - lh, ly, {{0, hex(0x7fc06a)}, {1, hex(0x4f9050)}}, true);
        setSource(cr, hex(0x2f6a3a));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    };
    limb(-w * 1.1, -h * 0.35, w * 0.8, h * 0.35);
    limb(w * 1.1, -h * 0.45, w * 0.8, h * 0.3);
    limb(0, 0, w, h);
    cairo_restore(cr);
}

// Here sway bends rather than rotates: the two foot points stay at -6 and 6 while the trunk's top
// moves sideways by sway * 30 px. A sway of 0.12 shifts the top by 3.6 px.
void palm(cairo_t* cr, double x, double y, double h, double sway) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_new_path(cr);
    cairo_move_to(cr, -6, 0);
    cairo_curve_to(cr, -4 + sway * 10, -h * 0.4, sway * 25, -h * 0.7, sway * 30, -h * 0.82);
    cairo_line_to(cr, sway * 30 + 7, -h * 0.82);
    cairo_curve_to(cr, sway * 25 + 6, -h * 0.7, 6 + sway * 10, -h * 0.4, 6, 0);
    cairo_close_path(cr);
    fillVertical(cr, -h, 0, {{0, hex(0xb07a4a)}, {1, hex(0x7a5030)}});
    // The crown has to follow the same sway * 30 offset as the trunk's top, or the leaves would
    // come loose from it when the palm bends. The added 3 px puts it near the middle of the 7 px
    // wide top.
    const double cx = sway * 30 + 3, cy = -h * 0.84;
    for (int i = 0; i < 6; ++i) {
        // The six leaves fan out evenly around straight up, from -1.375 to 1.375 radians at rest.
        // The 0.12 h added to each tip makes them droop: the middle tips end about 0.17 h above
        // the crown, the outermost about 0.06 h below it.
        const double a = -PI / 2 + (i - 2.5) * 0.55 + sway * 0.6;
        const double ex = cx + std::cos(a) * h * 0.42, ey = cy + std::sin(a) * h * 0.3 + h * 0.12;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_curve_to(cr, cx + std::cos(a) * h * 0.2, cy + std::sin(a) * h * 0.25 - 14, ex, ey - 10, ex, ey);
        cairo_curve_to(cr, ex - 6, ey - 2, cx + std::cos(a) * h * 0.15, cy + std::sin(a) * h * 0.12, cx, cy + 6);
        cairo_close_path(cr);
        setSource(cr, i % 2 ? hex(0x4fa050) : hex(0x3f8a44));
        cairo_fill_preserve(cr);
        setSource(cr, hex(0x2a6030));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void sparkle(cairo_t* cr, double x, double y, double r, double alpha) {
    setSource(cr, withAlpha(hex(0xffffff), alpha));
    starPath(cr, x, y, r, r * 0.3, 4);
    cairo_fill(cr);
}

// Scatters the land's own features over (0, top)..(w, top + h), leaving
// the trail's neighbourhood clear.
void landDetails(cairo_t* cr, Land land, double w, double top, double h, uint32_t seed,
                 const std::vector<std::pair<double, double>>& trail) {
    // The draws come from one running sequence, so adding or removing a single n.range call moves
    // the features placed after it.
    Noise n(seed);
    // Measures to the trail's points, not to the lines between them, which works because
    // trailPoints sets them close together. With an empty trail it returns false and features may
    // land anywhere in the band.
    auto nearTrail = [&](double x, double y, double r) {
        for (const auto& p : trail)
            if (std::hypot(p.first - x, p.second - y) < r) return true;
        return false;
    };
    // One attempt per 9000 square pixels: a 1280 x 320 band gives 409600 / 9000, cut down to 45.
    // These are attempts, so fewer features appear where the trail or the sea rejects some.
    const int count = static_cast<int>(w * h / 9000);
    for (int i = 0; i < count; ++i) {
        const double x = n.range(10, w - 10), y = n.range(top + 20, top + h - 10);
        // Drawn before the trail test on purpose of order: each attempt uses up three numbers
        // whether it is kept or not, so a moved trail removes or restores features without
        // shifting the others.
        const double size = n.range(0.7, 1.3);
        // The clearance grows with the feature, from about 41 px at size 0.7 to 75 px at 1.3,
        // while the trail with its shadow reaches 20 px from its centre line. It is measured from
        // the anchor point, so a tall palm or pine can still reach up over the trail's course.
        if (nearTrail(x, y, 58 * size)) continue;
        switch (land) {
        case Land::Meadow:
            if (i % 3 == 0)
                roundTree(cr, x, y, 22 * size, 0x4f9a52);
            else {
                circlePath(cr, x, y, 4 * size);
                setSource(cr, i % 2 ? hex(0xfff6a0) : hex(0xffb0c8));
                cairo_fill(cr);
            }
            break;
        case Land::Seaside:
            // The break leaves the switch, so this attempt draws nothing. The shore that landBand
            // paints swings 24 px around 0.3 w; at w = 1280 it reaches at most 408 px, just short
            // of this limit of 409.6.
            if (x < w * 0.32) break;  // the sea
            if (i % 4 == 0)
                palm(cr, x, y, 70 * size, 0.1);
            else {
                ellipsePath(cr, x, y, 7 * size, 4 * size);
                setSource(cr, withAlpha(hex(0xc9a870), 0.6));
                cairo_fill(cr);
            }
            break;
        case Land::Forest:
            // The attempt number sets the base radius to 20, 30 or 40 px before scaling, and its
            // parity picks the leaf colour, so the wood mixes sizes and greens.
            roundTree(cr, x, y, (20 + 10 * (i % 3)) * size, i % 2 ? 0x3f7f45 : 0x2f6a3c);
            break;
        // Both lands share these features and differ in their ground colours alone.
        case Land::Desert:
        case Land::SkyCastle:
            if (i % 5 == 0)
                cactus(cr, x, y, 50 * size, 0);
            else {
                cairo_new_path(cr);
                // The arc's centre lies 30 px below the point and its radius is 40 px, both
                // scaled. With y growing downward, the angles 1.2 PI to 1.8 PI cover the top of
                // that circle, which leaves a low ridge whose crest is 10 px above the point.
                cairo_arc(cr, x, y + 30 * size, 40 * size, PI * 1.2, PI * 1.8);
                setSource(cr, withAlpha(hex(0xa87a3a), 0.35));
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
            break;
        case Land::Snow:
            if (i % 2 == 0)
                pineTree(cr, x, y, 64 * size);
            else
                sparkle(cr, x, y, 8 * size, 0.9);
            break;
        case Land::NightCity:
            // Inside this branch i is even, so i % 4 is 0 or 2 and the houses alternate between
            // the two wall colours.
            if (i % 2 == 0)
                house(cr, x, y, 36 * size, i % 4 ? 0x8a86c0 : 0x6f9ac8, true);
            else
                sparkle(cr, x, y, 5 * size, 0.7);
            break;
        case Land::Volcano:
            // A third of the attempts become glowing streaks that run down to the right by a fixed
            // 36 x 44 px, with only their thickness scaled. The others become dark rocks.
            if (i % 3 == 0) {
                cairo_new_path(cr);
                cairo_move_to(cr, x, y);
                cairo_curve_to(cr, x + 20, y + 10, x + 10, y + 30, x + 36, y + 44);
                setSource(cr, hex(0xff9a3a));
                cairo_set_line_width(cr, 5 * size);
                cairo_stroke(cr);
            } else {
                ellipsePath(cr, x, y, 16 * size, 11 * size);
                fillVertical(cr, y - 11, y + 11, {{0, hex(0x7a4a3a)}, {1, hex(0x4a2a22)}});
            }
            break;
        case Land::Space:
        case Land::Twilight:
            // One attempt in four makes a large star of 11 px, the others 5 px, before scaling.
            sparkle(cr, x, y, (i % 4 ? 5 : 11) * size, 0.85);
            break;
        }
    }
}

// Paints in layers: ground, mottling, then the sea or the planet, and the scattered features on
// top. Nothing is clipped to the band. As the bands are drawn from the bottom up, whatever spills
// over the upper edge is covered by the next band's ground, while spill over the lower edge stays
// on the band below.
void landBand(cairo_t* cr, Land land, double w, double top, double h, uint32_t seed,
              const std::vector<std::pair<double, double>>& trail) {
    const LandStyle st = landStyle(land);
    cairo_rectangle(cr, 0, top, w, h);
    fillVertical(cr, top, top + h, {{0, hex(st.top)}, {1, hex(st.bottom)}});
    // Soft mottling so the ground does not look flat.
    Noise n(seed + 17);
    // Uses its own seed, 17 away from the one landDetails gets, so blotches and features do not
    // follow the same numbers. Light and dark blotches alternate at 0.12 opacity, which lets
    // overlaps build up softly.
    for (int i = 0; i < static_cast<int>(w * h / 6000); ++i) {
        ellipsePath(cr, n.range(0, w), n.range(top, top + h), n.range(30, 90), n.range(16, 40), n.range(0, PI));
        setSource(cr, withAlpha(i % 2 ? lighten(hex(st.top), 0.3) : darken(hex(st.bottom), 0.15), 0.12));
        cairo_fill(cr);
    }
    if (land == Land::Seaside) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, top);
        // Traces the shore in 10 px steps as a sine around 0.3 w; one full wave takes about 251 px
        // (2 PI * 40). The lines after the loop return along the left edge, so the shape holds the
        // water and not the beach.
        for (double y = top; y <= top + h; y += 10) cairo_line_to(cr, w * 0.3 + std::sin(y / 40) * 24, y);
        cairo_line_to(cr, 0, top + h);
        cairo_close_path(cr);
        fillVertical(cr, top, top + h, {{0, hex(0x5fc4e8)}, {1, hex(0x3fa0d8)}});
        // Ten wave crests share the band's height, 32 px apart in a 320 px band. Their centres
        // step through x = 60, 100 and 140, well inside the shore at the full map width. The new
        // path on each turn stops cairo from joining one arc to the last.
        for (int i = 0; i < 10; ++i) {
            const double y = top + 20 + i * h / 10;
            cairo_new_path(cr);
            cairo_arc(cr, 60 + (i % 3) * 40, y, 14, PI * 1.1, PI * 1.9);
            setSource(cr, withAlpha(hex(0xffffff), 0.6));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
    }
    if (land == Land::Space || land == Land::Twilight) {
        // The planet's place is fixed by the band's size and does not look at the trail, which is
        // drawn later and passes over it.
        circlePath(cr, w * 0.82, top + h * 0.3, 40);
        fillRadial(cr, w * 0.8, top + h * 0.27, 5, w * 0.82, top + h * 0.3, 40,
                   {{0, hex(0xffe0a0)}, {1, hex(land == Land::Space ? 0xd07a4a : 0xc0a0f0)}});
    }
    landDetails(cr, land, w, top, h, seed, trail);
}

// Blends the seam between two bands.
void seam(cairo_t* cr, double w, double y, uint32_t above, uint32_t below) {
    // Must run after both bands are painted. The strip is transparent at its ends and an even mix
    // of the two ground colours on the border itself, so it hides the hard edge and fades out 40
    // px away. Features within the strip are tinted too.
    cairo_rectangle(cr, 0, y - 40, w, 80);
    fillVertical(
        cr, y - 40, y + 40,
        {{0, withAlpha(hex(above), 0)}, {0.5, mix(hex(above), hex(below), 0.5)}, {1, withAlpha(hex(below), 0)}});
}

// The trail, in pixels: every marker and the dots between them, in order.
std::vector<std::pair<double, double>> trailPoints(const levels::MapPage& page) {
    // The map sorts markers by id, so the trail follows rising ids whatever the order in the page.
    // If an id occurs twice, the later marker wins. The pointers refer into page, which must stay
    // unchanged while they are used.
    std::map<int, const levels::MapMarker*> byId;
    for (const auto& m : page.markers) byId[m.id] = &m;
    // Keyed by the starting marker, so a marker has one outgoing path at most; a later path from
    // the same start replaces the earlier one.
    std::map<int, const levels::MapPath*> from;
    for (const auto& p : page.paths) from[p.from] = &p;
    std::vector<std::pair<double, double>> points;
    for (const auto& entry : byId) {
        const levels::MapMarker& a = *entry.second;
        points.emplace_back(a.x * S, a.y * S);
        auto path = from.find(a.id);
        // A marker with no path, or whose path leads to an id that is not on the page, adds just
        // its own point. drawTrail then joins it to the next id with a straight line. This test
        // also guards the byId.at call below, which would throw on a missing id.
        if (path == from.end() || !byId.count(path->second->to)) continue;
        const levels::MapPath& p = *path->second;
        // Four points per dot keep the curve smooth.
        const int steps = (p.dots + 1) * 4;
        // Works on a copy so the page keeps its own dot count. With 5 dots there are 6 gaps and 24
        // steps, so the copy gets 23 dots and k runs from 1 to 23. The end marker is not added
        // here: the next turn of the outer loop adds the next higher id, so a path should lead
        // there.
        levels::MapPath fine = p;
        fine.dots = steps - 1;
        for (int k = 1; k < steps; ++k) {
            int x = 0, y = 0;
            // dotPosition gives whole page units; at a scale of 2 the points therefore fall on
            // even pixels.
            levels::dotPosition(a, *byId.at(p.to), fine, k, x, y);
            points.emplace_back(x * S, y * S);
        }
    }
    return points;
}

// Strokes one line three times, from wide to narrow: shadow 40, rim 34, fill 28. Each pass leaves
// 3 px of the one before visible on either side, so the order and the steps in width matter
// together. Fewer than two points draw nothing, which is how a page without markers passes
// through.
void drawTrail(cairo_t* cr, const std::vector<std::pair<double, double>>& points, uint32_t fill) {
    if (points.size() < 2) return;
    // Rebuilt for each pass because cairo_stroke clears the path.
    auto path = [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, points[0].first, points[0].second);
        for (size_t i = 1; i < points.size(); ++i) cairo_line_to(c, points[i].first, points[i].second);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    path(cr);
    setSource(cr, withAlpha(hex(0x000000), 0.16));
    cairo_set_line_width(cr, 40);
    cairo_stroke(cr);
    path(cr);
    setSource(cr, darken(hex(fill), 0.35));
    cairo_set_line_width(cr, 34);
    cairo_stroke(cr);
    path(cr);
    setSource(cr, hex(fill));
    cairo_set_line_width(cr, 28);
    cairo_stroke(cr);
}

// A page that cannot be read or parsed does not stop the tool: it prints a message and returns the
// page as it stands, and the lands are drawn anyway. The test short-circuits, so parsing is not
// tried when reading failed. The index is part of the file name, starting at page0.txt.
levels::MapPage readPage(int index) {
    levels::MapPage page;
    std::string text, error;
    const std::string file = std::string(GD_MAP_SOURCE_DIR) + "/page" + std::to_string(index) + ".txt";
    if (!levels::readTextFile(file, text) || !levels::parseMap(text, page, error))
        std::fprintf(stderr, "gd_art: %s: %s (the map is drawn without its trail)\n", file.c_str(), error.c_str());
    return page;
}

// The order matters: all bands first, then the seams over their borders, then the trail in one
// piece across everything. The list of lands must not be empty, since its size is a divisor and
// its first entry colours the trail.
void writeMapPicture(Output& out, int pageIndex, const std::vector<Land>& lands, const char* name, const char* what) {
    const levels::MapPage page = readPage(pageIndex);
    // Index 2 is the small page of 320 x 480 units; other indexes get 640 x 960.
    const double w = (pageIndex == 2 ? 320 : 640) * S, h = (pageIndex == 2 ? 480 : 960) * S;
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = canvas.cr();
    const std::vector<std::pair<double, double>> trail = trailPoints(page);
    // The lands share the height equally. Six lands on 1920 px give bands of 320 px, the first
    // from y = 1600 to 1920 and the second from 1280 to 1600.
    const double band = h / lands.size();
    // Bands run from the bottom (the first stage) up.
    for (size_t i = 0; i < lands.size(); ++i)
        landBand(cr, lands[i], w, h - band * (i + 1), band, 4000 + pageIndex * 100 + static_cast<uint32_t>(i), trail);
    // One seam fewer than there are lands, so a single land gets none. For i = 0 with six lands
    // the seam lies at y = 1600, with the second land above it and the first below.
    for (size_t i = 0; i + 1 < lands.size(); ++i)
        seam(cr, w, h - band * (i + 1), landStyle(lands[i + 1]).bottom, landStyle(lands[i]).top);
    drawTrail(cr, trail, landStyle(lands.front()).trail);
    out.jpg(canvas, name, what);
}

// --- bank textures ------------------------------------------------------------------------------

// Level badges: open looks green, blue, gold; the same three locked (grey).
void writeMarkers(Output& out) {
    Canvas canvas(480, 80);
    cairo_t* cr = canvas.cr();
    const uint32_t tones[3][2] = {{0x7fdc5a, 0x3a9a2a}, {0x6ac0ff, 0x2a78d0}, {0xffd45a, 0xd08a10}};
    for (int look = 0; look < 6; ++look) {
        // Each badge sits in an 80 px cell. With its rim it spans y = 6 to 70, which leaves room
        // above for the star and below for the shadow.
        const double cx = look * 80 + 40, cy = 38, r = 30;
        const bool locked = look >= 3;
        Color light = hex(tones[look % 3][0]), dark = hex(tones[look % 3][1]);
        // Locking replaces the two tones but not look, so a locked badge still keeps the star of
        // its open twin three cells to the left.
        if (locked) {
            light = hex(0xc8c8cc);
            dark = hex(0x8a8a92);
        }
        softShadow(
            cr, [&](cairo_t* c) { circlePath(c, cx, cy, r); }, 2, 3, 4);
        circlePath(cr, cx, cy, r);
        fillRadial(cr, cx - 10, cy - 12, 3, cx, cy, r, {{0, lighten(light, 0.4)}, {0.7, light}, {1, dark}});
        circlePath(cr, cx, cy, r);
        setSource(cr, darken(dark, 0.3));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        circlePath(cr, cx, cy, r - 7);
        setSource(cr, withAlpha(hex(0xffffff), 0.35));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        ellipsePath(cr, cx - 10, cy - 14, 10, 5, -0.5);
        setSource(cr, withAlpha(hex(0xffffff), 0.6));
        cairo_fill(cr);
        if (look % 3 == 2) {  // the stage's last level wears a crown of points
            // The star's upper point reaches y = 1 (8 + 2 for its centre, less the radius of 9),
            // so a larger star would be cut off by the picture's edge.
            starPath(cr, cx, cy - r + 2, 9, 4, 5);
            setSource(cr, locked ? hex(0xa0a0a8) : hex(0xfff0a0));
            cairo_fill(cr);
        }
        if (locked) {  // a small padlock at the lower right
            const double lx = cx + 18, ly = cy + 16;
            cairo_new_path(cr);
            // The shackle is the upper half of a circle, as PI to 2 PI runs over the top with y
            // growing downward. It comes before the body so that the body covers its open ends.
            cairo_arc(cr, lx, ly - 5, 5, PI, 2 * PI);
            setSource(cr, hex(0x5a5a62));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            roundedRectPath(cr, lx - 8, ly - 5, 16, 12, 3);
            fillVertical(cr, ly - 5, ly + 7, {{0, hex(0xf0c860)}, {1, hex(0xb08020)}});
        }
    }
    out.png(canvas, "map_item.png", "level badges (bank 4): 80 x 80 cells, open green/blue/gold, then locked");
}

void writeDot(Output& out) {
    Canvas canvas(28, 28);
    cairo_t* cr = canvas.cr();
    // The radius of 10 and half of the 3 px rim reach 11.5 px from the centre, leaving 2.5 px
    // clear on each side.
    circlePath(cr, 14, 14, 10);
    fillRadial(cr, 11, 10, 1, 14, 14, 10, {{0, hex(0xffffff)}, {1, hex(0xffd27a)}});
    circlePath(cr, 14, 14, 10);
    setSource(cr, hex(0x8a4b1f));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    out.png(canvas, "point.png", "path dot (bank 7)");
}

// Cloud banks over locked stages, one tint per stage. The picture covers
// its band of 160 units (320 px) and reaches kCoverFeather px beyond it
// above and below, where puffs bulge out and fade to nothing; the bank
// draws it that far up, so stacked covers overlap and leave no seam.
constexpr int kCoverWidth = 1280, kCoverBand = 320, kCoverFeather = 64;

// The cloud's shape as an alpha mask: opaque over the band (a little beyond
// its edges, so two covers meeting there hide the map between them), with
// puffs of cloud along both edges and every edge feathered.
cairo_surface_t* coverMask(Noise& n, std::vector<std::array<double, 3>>& puffs) {
    const int height = kCoverBand + 2 * kCoverFeather;
    // An A8 surface stores opacity alone, so the colour set below has no effect. The caller owns
    // the returned surface and has to destroy it.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kCoverWidth, height);
    cairo_t* mc = cairo_create(mask);
    // The solid part reaches 10 px past the band above and below, so two stacked covers are both
    // solid over a 20 px strip before the blur. It also runs 40 px past the left and right edges,
    // so no vertical border falls inside the picture.
    cairo_rectangle(mc, -40, kCoverFeather - 10, kCoverWidth + 80, kCoverBand + 20);
    for (int edge = 0; edge < 2; ++edge) {
        for (double x = n.range(-30, 10); x < kCoverWidth + 40; x += n.range(60, 100)) {
            const double r = n.range(34, 62);
            const double bulge = n.range(14, 40);  // how far the puff reaches past the band
            // Places each puff by its outer rim: bulge says how far that rim passes the band,
            // whatever the radius. With r = 50 and bulge = 30 the top puff's centre is at y = 84
            // and its rim at 34. As bulge stays within 40, at least 24 px remain for the blur to
            // fade out.
            const double y = edge == 0 ? kCoverFeather - bulge + r : kCoverFeather + kCoverBand + bulge - r;
            // Handed back so that writeCovers can shade a puff exactly where the mask has one.
            puffs.push_back({x, y, r});
            // Starts a separate shape; otherwise cairo would draw a line from the last point to
            // this arc.
            cairo_new_sub_path(mc);
            cairo_arc(mc, x, y, r, 0, 2 * PI);
        }
    }
    // The rectangle and the arcs run in the same direction, so the winding rule merges overlaps
    // into one solid shape. The even-odd rule would punch holes where puffs cross the band or each
    // other.
    cairo_set_fill_rule(mc, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(mc, 0, 0, 0, 0.96);
    cairo_fill(mc);
    cairo_destroy(mc);
    blurAlphaSurface(mask, 16);
    return mask;
}

void writeCovers(Output& out) {
    const uint32_t tints[5] = {0xf4f8ff, 0xf6f2ff, 0xf2fff6, 0xfff8ee, 0xf0f4fa};
    const int height = kCoverBand + 2 * kCoverFeather;
    for (int k = 0; k < 5; ++k) {
        // Each cover has its own seed. coverMask draws from this generator first and the inner
        // puffs continue the same sequence, so a change to its draws also rearranges the inside of
        // the cloud.
        Noise n(700 + k);
        const Color tint = hex(tints[k]);
        std::vector<std::array<double, 3>> puffs;
        cairo_surface_t* mask = coverMask(n, puffs);

        // The cloud's colours, everywhere; the mask then cuts its shape.
        cairo_surface_t* paint = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCoverWidth, height);
        cairo_t* pc = cairo_create(paint);
        cairo_rectangle(pc, 0, 0, kCoverWidth, height);
        fillVertical(pc, 0, height, {{0, hex(0xffffff)}, {0.5, tint}, {1, darken(tint, 0.08)}});
        // Rounded puffs inside the bank, lit from the top left.
        for (int i = 0; i < 26; ++i)
            puffs.push_back({n.range(0, kCoverWidth), n.range(kCoverFeather + 50, kCoverFeather + kCoverBand - 50),
                             n.range(40, 80)});
        // The list starts with the edge puffs from the mask, followed by the 26 inner ones, so the
        // inner puffs are painted over the edge.
        for (const auto& puff : puffs) {
            const double x = puff[0], y = puff[1], r = puff[2];
            circlePath(pc, x, y, r);
            fillRadial(pc, x - r * 0.3, y - r * 0.4, 2, x, y, r,
                       {{0, hex(0xffffff)}, {0.8, withAlpha(tint, 0.85)}, {1, withAlpha(darken(tint, 0.08), 0.3)}});
        }
        // Faint flat streaks, at most a quarter opaque, that break up the round puffs; their
        // centres keep 50 px inside the band.
        for (int i = 0; i < 10; ++i) {
            ellipsePath(pc, n.range(0, kCoverWidth), n.range(kCoverFeather + 50, kCoverFeather + kCoverBand - 50),
                        n.range(60, 140), n.range(18, 30));
            setSource(pc, withAlpha(hex(0xc8d4e8), 0.25));
            cairo_fill(pc);
        }
        cairo_destroy(pc);

        Canvas canvas(kCoverWidth, height);
        cairo_t* cr = canvas.cr();
        cairo_set_source_surface(cr, paint, 0, 0);
        // Paints the colours through the mask, so the mask's opacity alone decides the outline;
        // the paint surface is filled edge to edge. The padlocks are drawn afterwards and are not
        // thinned by it.
        cairo_mask_surface(cr, mask, 0, 0);
        // cairo counts references, so these calls give up our own hold even if the context still
        // has the paint surface as its source.
        cairo_surface_destroy(paint);
        cairo_surface_destroy(mask);

        // A padlock in the middle of each half of the band: the screen shows
        // half the map's width, so one whole padlock is in view wherever
        // the map is scrolled (one in the middle sat on the screen's edge).
        // A little below the band's middle, so that the top bar's speech
        // bubble never hides the padlock of the stage above the screen.
        for (const double cx : {kCoverWidth / 4.0, kCoverWidth * 3 / 4.0}) {
            const double cy = kCoverFeather + kCoverBand * 0.62;
            cairo_new_path(cr);
            // The shackle goes first and the body, whose top edge is 2 px above the arc's ends,
            // then hides them.
            cairo_arc(cr, cx, cy - 14, 22, PI, 2 * PI);
            setSource(cr, hex(0x7a7a88));
            cairo_set_line_width(cr, 9);
            cairo_stroke(cr);
            softShadow(cr, [&](cairo_t* c) { roundedRectPath(c, cx - 34, cy - 16, 68, 54, 10); });
            roundedRectPath(cr, cx - 34, cy - 16, 68, 54, 10);
            fillVertical(cr, cy - 16, cy + 38, {{0, hex(0xffd870)}, {1, hex(0xc88a20)}}, true);
            setSource(cr, hex(0x8a5a10));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            circlePath(cr, cx, cy + 6, 7);
            setSource(cr, hex(0x6a4008));
            cairo_fill(cr);
        }
        out.png(canvas, "stage_block" + std::to_string(k + 1) + ".png",
                "cloud cover over a locked stage (bank 8): a 320 px band, feathered 64 px beyond it above and below");
    }
}

// Bank 5: a palm (action 0) and a cactus (action 1), four sway steps each.
void writeMapActors(Output& out) {
    Canvas canvas(480, 320);
    for (int i = 0; i < 4; ++i) {
        // The steps are 0, 0.12, 0 and -0.12, so the fourth leads smoothly back to the first. The
        // palm bends by this amount, while the cactus takes half as an angle: 0.06 radians move
        // the top of its 110 px trunk by about 6.6 px.
        const double sway = std::sin(i * PI / 2) * 0.12;
        palm(canvas.cr(), i * 120 + 50, 155, 140, sway);
        cactus(canvas.cr(), i * 120 + 60, 315, 110, sway * 0.5);
    }
    out.png(canvas, "map_actors.png", "second map decorations (bank 5): palm row, cactus row, 120 x 160 cells");
}

// Bank 6: glimmering wisps, gold (action 0) and lilac (action 1), six glow steps.
void writeWisps(Output& out) {
    Canvas canvas(384, 128);
    cairo_t* cr = canvas.cr();
    const uint32_t tones[2] = {0xfff0a0, 0xe0c8ff};
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 6; ++i) {
            const double cx = i * 64 + 32, cy = row * 64 + 32;
            // Rises from 14 to about 23.5 and falls back to 14 over the six steps. With the 8 px
            // added below, the halo reaches 31.5 px, just inside the 32 px half cell; a larger
            // swing would run into the neighbouring frames.
            const double glowR = 14 + 10 * std::sin(i * PI / 5);
            circlePath(cr, cx, cy, glowR + 8);
            fillRadial(cr, cx, cy, 1, cx, cy, glowR + 8,
                       {{0, withAlpha(hex(tones[row]), 0.9)}, {1, withAlpha(hex(tones[row]), 0)}});
            // The star's size steps through 8, 10 and 12 twice per loop, out of pace with the
            // halo, which makes it glimmer.
            sparkle(cr, cx, cy, 8 + i % 3 * 2, 0.95);
        }
    out.png(canvas, "ghost_light.png", "glimmering wisps (bank 6): 64 x 64 cells, two rows of six");
}

// --- frame atlases --------------------------------------------------------------------------------

void writeBirds(Output& out) {
    Canvas canvas(360, 48);
    cairo_t* cr = canvas.cr();
    std::vector<Piece> pieces;
    for (int i = 0; i < 6; ++i) {
        // One full wing beat: flap goes 14, 7, -7, -14, -7, 7. A positive value raises the tips,
        // which move between y = 12 and y = 40 in the 48 px frame.
        const double cx = i * 60 + 30, cy = 26, flap = std::cos(i * PI / 3) * 14;
        ellipsePath(cr, cx, cy, 11, 7);
        fillVertical(cr, cy - 7, cy + 7, {{0, hex(0xffffff)}, {1, hex(0xd8e0ea)}});
        // side mirrors one wing to both sides. The outline stays open at the root, so the fill
        // closes the shape but the stroke draws no line where the wing meets the body.
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * 4, cy - 2);
            cairo_curve_to(cr, cx + side * 12, cy - 4 - flap, cx + side * 20, cy - 2 - flap, cx + side * 27, cy - flap);
            cairo_curve_to(cr, cx + side * 18, cy + 2 - flap * 0.4, cx + side * 10, cy + 2, cx + side * 4, cy + 2);
            setSource(cr, hex(0xf4f6fa));
            cairo_fill_preserve(cr);
            setSource(cr, hex(0x6a7488));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        cairo_move_to(cr, cx + 11, cy - 1);
        cairo_line_to(cr, cx + 17, cy + 1);
        cairo_line_to(cr, cx + 11, cy + 3);
        setSource(cr, hex(0xffa030));
        cairo_fill(cr);
        // The name and the rectangle must match the cell drawn in this turn: 60 px steps across,
        // full height.
        pieces.push_back({"birdFly" + std::to_string(i) + ".png", i * 60, 0, 60, 48});
    }
    out.atlas(canvas, "birdFly", pieces, "bird flying over the first map, six flaps");
}

void writeSand(Output& out) {
    Canvas canvas(1200, 160);
    cairo_t* cr = canvas.cr();
    std::vector<Piece> pieces;
    for (int i = 0; i < 5; ++i) {
        Noise n(900 + i);
        // The cloud grows from 0.4 to 1.0 of its full spread in steps of 0.15. Its opacity holds
        // at 0.7 for three steps, then drops to 0.48 and 0.26.
        const double ox = i * 240, grow = 0.4 + i * 0.15, fade = i < 3 ? 0.7 : 0.7 - (i - 2) * 0.22;
        for (int k = 0; k < 40; ++k) {
            // Specks spread up and to the left from a fixed point near the cell's lower right
            // corner, within 88 x 48 px in the first step and 220 x 120 px in the last.
            const double x = ox + 230 - n.range(0, 220 * grow), y = 150 - n.range(0, 120 * grow);
            ellipsePath(cr, x, y, n.range(6, 18) * grow, n.range(3, 7), -0.3);
            setSource(cr, withAlpha(hex(k % 3 ? 0xe8c27a : 0xc8964a), fade * n.range(0.3, 0.8)));
            cairo_fill(cr);
        }
        pieces.push_back({"sand" + std::to_string(i) + ".png", i * 240, 0, 240, 160});
    }
    out.atlas(canvas, "sand", pieces, "sand gust on the second map, five steps");
}

void writeMark(Output& out) {
    Canvas canvas(264, 44);
    cairo_t* cr = canvas.cr();
    std::vector<Piece> pieces;
    for (int i = 0; i < 6; ++i) {
        // The radius goes 15, 17.6, 17.6, 15, 12.4, 12.4, so the sixth frame leads back to the
        // first. The largest disc with its rim reaches about 19 px and stays inside the 22 px half
        // cell.
        const double cx = i * 44 + 22, cy = 22, r = 15 + 3 * std::sin(i * PI / 3);
        circlePath(cr, cx, cy, r);
        fillRadial(cr, cx - 4, cy - 5, 1, cx, cy, r, {{0, hex(0xff8a8a)}, {1, hex(0xd8283a)}});
        circlePath(cr, cx, cy, r);
        setSource(cr, hex(0xffffff));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        TextStyle t;
        // Tied to the radius so that the sign swells and shrinks with the disc.
        t.size = r * 1.3;
        t.shadow = false;
        drawTextCentered(cr, "!", cx, cy, t);
        pieces.push_back({"mark" + std::to_string(i) + ".png", i * 44, 0, 44, 44});
    }
    out.atlas(canvas, "mark", pieces, "new-stages mark on the monthly button, six pulses");
}

// --- bars, panel and popups --------------------------------------------------------------------------

void writeBars(Output& out) {
    {
        Canvas canvas(640, 92);
        cairo_t* cr = canvas.cr();
        // The shape starts outside the canvas at the left, top and right, so its side and top
        // outlines are cut away and the lower edge at y = 80 remains. Of the 26 px corners, the
        // last 6 px show at each side.
        roundedRectPath(cr, -20, -30, 680, 110, 26);
        fillVertical(cr, 0, 80, {{0, hex(0xc98a4a)}, {1, hex(0x9a5a2a)}}, true);
        setSource(cr, hex(0x6a3a14));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_rectangle(cr, 0, 4, 640, 3);
        setSource(cr, withAlpha(hex(0xffffff), 0.25));
        cairo_fill(cr);
        out.png(canvas, "map_top_bar.png", "map top bar (wood), 640 x 92 with a rounded lower edge");
    }
    {
        Canvas canvas(640, 56);
        cairo_t* cr = canvas.cr();
        // The counterpart of the top bar: this shape runs off the canvas at the sides and below,
        // so just the upper edge at y = 6 keeps its outline.
        roundedRectPath(cr, -20, 6, 680, 80, 22);
        fillVertical(cr, 6, 56, {{0, hex(0xc98a4a)}, {1, hex(0x8a4b1f)}}, true);
        setSource(cr, hex(0x6a3a14));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        out.png(canvas, "map_bottom_bar.png", "map bottom bar (wood), 640 x 56");
    }
    {
        Canvas canvas(176, 56);
        cairo_t* cr = canvas.cr();
        pillPath(cr, 4, 6, 164, 42);
        fillVertical(cr, 6, 48, {{0, hex(0x5a3418)}, {1, hex(0x7a4a24)}}, true);
        setSource(cr, hex(0x3a200c));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        out.png(canvas, "map_counter.png", "counter well of the map top bar: dark pill 164 x 42 at (4, 6)");
    }
    {
        Canvas canvas(52, 52);
        ButtonStyle b;
        b.color = ButtonColor::Green;
        b.shape = ButtonShape::RoundedSquare;
        b.label = "+";
        b.fontSize = 34;
        drawButton(canvas.cr(), 2, 2, 42, 42, b);
        out.png(canvas, "map_btn_plus.png", "small plus button beside a counter");
    }
}

// Draws the button and then lets icon paint over it, given the centre to draw around. Passing the
// same icon with pressed false and true yields a matching pair.
void iconButton(Output& out, const std::string& name, ButtonColor color, bool pressed,
                const std::function<void(cairo_t*, double, double)>& icon, const std::string& what) {
    Canvas canvas(96, 100);
    ButtonStyle b;
    b.color = color;
    b.shape = ButtonShape::RoundedSquare;
    b.pressed = pressed;
    drawButton(canvas.cr(), 4, 4, 82, 84, b);
    // The icon moves down 4 px when pressed, so that it appears to sink with the button.
    icon(canvas.cr(), 45, pressed ? 48 : 44);
    out.png(canvas, name, what);
}

void writeButtons(Output& out) {
    // The upper and lower edges zigzag by the same 6 px, which reads as a sheet folded into three
    // panels of 16 px.
    auto mapIcon = [](cairo_t* cr, double cx, double cy) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 24, cy - 16);
        cairo_line_to(cr, cx - 8, cy - 22);
        cairo_line_to(cr, cx + 8, cy - 16);
        cairo_line_to(cr, cx + 24, cy - 22);
        cairo_line_to(cr, cx + 24, cy + 18);
        cairo_line_to(cr, cx + 8, cy + 24);
        cairo_line_to(cr, cx - 8, cy + 18);
        cairo_line_to(cr, cx - 24, cy + 24);
        cairo_close_path(cr);
        setSource(cr, hex(0xfff2c8));
        cairo_fill_preserve(cr);
        setSource(cr, hex(0x8a4b1f));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - 14, cy + 8);
        cairo_curve_to(cr, cx - 4, cy - 8, cx + 4, cy + 10, cx + 14, cy - 8);
        setSource(cr, hex(0xd8283a));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    };
    auto calendarIcon = [](cairo_t* cr, double cx, double cy) {
        roundedRectPath(cr, cx - 22, cy - 18, 44, 42, 6);
        setSource(cr, hex(0xffffff));
        cairo_fill_preserve(cr);
        setSource(cr, hex(0x8a4b1f));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The red header is painted after the outline and so covers the inner half of the page's
        // upper border.
        cairo_rectangle(cr, cx - 22, cy - 18, 44, 12);
        setSource(cr, hex(0xd8283a));
        cairo_fill(cr);
        starPath(cr, cx, cy + 9, 12, 5, 5);
        setSource(cr, hex(0xffc020));
        cairo_fill(cr);
    };
    auto gearIcon = [](cairo_t* cr, double cx, double cy) {
        cairo_new_path(cr);
        for (int i = 0; i < 16; ++i) {
            // Sixteen points alternate between radius 22 and 16, which gives eight teeth. After
            // the new path, the first cairo_line_to has no current point and simply starts the
            // shape there.
            const double a = i * PI / 8, r = i % 2 ? 16 : 22;
            cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
        }
        cairo_close_path(cr);
        setSource(cr, hex(0xffffff));
        cairo_fill(cr);
        // The hub is painted in blue, not cut out, so the colour stays the same whatever lies
        // behind the icon.
        circlePath(cr, cx, cy, 7);
        setSource(cr, hex(0x2a78d0));
        cairo_fill(cr);
    };
    auto giftIcon = [](cairo_t* cr, double cx, double cy) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - 22);
        cairo_line_to(cr, cx + 20, cy - 6);
        cairo_line_to(cr, cx, cy + 24);
        cairo_line_to(cr, cx - 20, cy - 6);
        cairo_close_path(cr);
        fillVertical(cr, cy - 22, cy + 24, {{0, hex(0xa0f0ff)}, {1, hex(0x2aa0d0)}}, true);
        setSource(cr, hex(0x1a5a80));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        TextStyle t;
        t.size = 18;
        t.outlineWidth = 2;
        t.outline = hex(0x1a5a80);
        drawTextCentered(cr, "+", cx + 22, cy + 18, t);
    };
    // Each button is written twice, and the pressed flag has to agree with the file name's suffix;
    // nothing checks that they match.
    iconButton(out, "map_btn_change.png", ButtonColor::Orange, false, mapIcon, "map-change button (orange, map)");
    iconButton(out, "map_btn_change_pressed.png", ButtonColor::Orange, true, mapIcon, "map-change button, pressed");
    iconButton(out, "map_btn_monthly.png", ButtonColor::Purple, false, calendarIcon, "monthly map button (calendar)");
    iconButton(out, "map_btn_monthly_pressed.png", ButtonColor::Purple, true, calendarIcon, "monthly button, pressed");
    iconButton(out, "map_btn_gear.png", ButtonColor::Blue, false, gearIcon, "settings tab (gear)");
    iconButton(out, "map_btn_gear_pressed.png", ButtonColor::Blue, true, gearIcon, "settings tab, pressed");
    iconButton(out, "map_btn_free.png", ButtonColor::Green, false, giftIcon, "free gems button (gem with a plus)");
    iconButton(out, "map_btn_free_pressed.png", ButtonColor::Green, true, giftIcon, "free gems button, pressed");
}

void writePopups(Output& out) {
    {
        Canvas canvas(220, 372);
        PanelStyle p;
        p.radius = 20;
        drawPanel(canvas.cr(), 4, 4, 204, 356, p);
        out.png(canvas, "map_setting_panel.png", "settings panel body 204 x 356 at (4, 4)");
    }
    {
        Canvas canvas(236, 96);
        cairo_t* cr = canvas.cr();
        // Kept as a function because the outline is needed twice, once for the shadow and once for
        // the bubble, and the two must have the same shape.
        auto bubble = [](cairo_t* c) {
            roundedRectPath(c, 6, 6, 216, 62, 28);
            cairo_move_to(c, 180, 66);
            cairo_line_to(c, 206, 90);
            cairo_line_to(c, 160, 66);
        };
        softShadow(cr, bubble);
        bubble(cr);
        setSource(cr, hex(0xffffff));
        cairo_fill_preserve(cr);
        setSource(cr, hex(0x8a4b1f));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        out.png(canvas, "map_words.png", "speech bubble beside the monthly button, tail at the lower right");
    }
    {
        Canvas canvas(480, 480);
        cairo_t* cr = canvas.cr();
        for (int i = 0; i < 16; ++i) {
            // Rays start every PI / 8 and are PI / 16 wide, so rays and gaps are equal at 11.25
            // degrees. The picture therefore looks the same after a turn of 22.5 degrees.
            const double a0 = i * PI / 8, a1 = a0 + PI / 16;
            cairo_move_to(cr, 240, 240);
            cairo_arc(cr, 240, 240, 236, a0, a1);
            cairo_close_path(cr);
        }
        // Fills the sixteen wedges as one path. The gradient reaches zero opacity at radius 236,
        // where the wedges end, so the rays have no hard tips.
        fillRadial(cr, 240, 240, 10, 240, 240, 236,
                   {{0, withAlpha(hex(0xfff4b0), 0.95)}, {1, withAlpha(hex(0xffd040), 0)}});
        out.png(canvas, "award_shine.png", "turning shine behind the stage award picture");
    }
}

}  // namespace

// The writers share nothing but out, so each can be changed or called without the others. In the
// map calls, the lands are listed from the bottom of the picture up, and the index selects both
// the page file and the picture's size.
void writeMapArt(Output& out) {
    writeMapPicture(out, 0, {Land::Meadow, Land::Seaside, Land::Forest, Land::Desert, Land::Snow, Land::NightCity},
                    "map_bg01.jpg", "first map (levels 1..48), 1280 x 1920, the trail along the level path");
    writeMapPicture(out, 1, {Land::Volcano, Land::SkyCastle, Land::Space}, "map_bg02.jpg",
                    "second map (levels 49..72), desert lands, 1280 x 1920");
    writeMapPicture(out, 2, {Land::Twilight}, "map_bg03.jpg", "monthly map, 640 x 960");
    writeMarkers(out);
    writeDot(out);
    writeCovers(out);
    writeMapActors(out);
    writeWisps(out);
    writeBirds(out);
    writeSand(out);
    writeMark(out);
    writeBars(out);
    writeButtons(out);
    writePopups(out);
}

}  // namespace art
