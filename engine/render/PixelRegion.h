#pragma once
// The part of a frame that changed, as a few rectangles of pixels that do not
// overlap. A label counting at the top and a bubble moving at the bottom are
// two small rectangles, not one box spanning everything in between. Boxes
// that overlap are merged (each pixel is drawn again once); since every box
// is a pass over the frame's draws, so are boxes whose joint box adds only a
// few pixels (a row of twinkling stars is one box), and the two that cost
// least to join when there are more than a handful.
#include <cstddef>
#include <vector>

namespace eng {

// A rectangle of pixels from the top left of the target, x1 and y1 past its edge.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    bool operator==(const PixelBox& other) const;
};

PixelBox intersect(const PixelBox& a, const PixelBox& b);  // empty when they do not meet
PixelBox unite(const PixelBox& a, const PixelBox& b);      // the bounding box of both
bool contains(const PixelBox& outer, const PixelBox& inner);
bool overlaps(const PixelBox& a, const PixelBox& b);

class PixelRegion {
public:
    static constexpr size_t kMaxBoxes = 8;
    // Redrawing this many pixels more costs about what a pass over the draws does.
    static constexpr long kJoinSlackPixels = 4096;

    void clear() { m_boxes.clear(); }
    // Adds a box; it merges with every box it overlaps or is cheap to join,
    // and two boxes are merged when a box more would pass kMaxBoxes.
    void add(const PixelBox& box);
    // Every box cut to `bounds` (boxes left empty go).
    void clipTo(const PixelBox& bounds);

    const std::vector<PixelBox>& boxes() const { return m_boxes; }
    bool empty() const { return m_boxes.empty(); }
    long area() const;
    // The box holding all of it (empty for an empty region).
    PixelBox bounds() const;

private:
    void mergeCheapestPair();

    std::vector<PixelBox> m_boxes;
};

}  // namespace eng
