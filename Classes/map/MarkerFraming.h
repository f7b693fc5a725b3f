#pragma once
// Where the map's view stands across so that the level markers are whole:
// the view's left edge nearest to where the map wants it (centred on a
// marker, say) at which the marker in focus lies wholly inside the window
// and the fewest markers are cut by the window's left and right sides.
// Pure geometry along one axis, in the camera's units.
#include <vector>

namespace MarkerFraming {

struct Span {
    float low, high;  // a marker's extent across
};

struct View {
    float wanted;     // the left edge the map would take
    float low, high;  // the camera's limits for the left edge (the map's extent)
    float width;      // the view's width
    float reach;      // how far from `wanted` the edge may move
};

// `focus` may be null (no marker in focus). When no place within the reach
// keeps every marker whole, the one that cuts the fewest is taken.
float viewLeft(const std::vector<Span>& markers, const Span* focus, const View& view);

}  // namespace MarkerFraming
