/*
 * Does the rectangle arithmetic behind partial redraws and keeps the list of changed boxes short.
 * A box given to the region swallows the stored boxes it overlaps or can cheaply join, and is
 * stored only once nothing more joins it. If the list is then too long, the cheapest pair is taken
 * out and sent through the same path again. Clipping only shrinks boxes, so it needs no merging.
 */
#include "engine/render/PixelRegion.h"

#include <algorithm>

namespace eng {

bool PixelBox::operator==(const PixelBox& other) const {
    return x0 == other.x0 && y0 == other.y0 && x1 == other.x1 && y1 == other.y1;
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    PixelBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.empty() ? PixelBox{} : r;
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    // An empty box must not count: uniting a default box with one at 100,100 would otherwise
    // stretch the result back to 0,0.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool contains(const PixelBox& outer, const PixelBox& inner) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

bool overlaps(const PixelBox& a, const PixelBox& b) { return !intersect(a, b).empty(); }

void PixelRegion::add(const PixelBox& box) {
    if (box.empty()) return;
    PixelBox merged = box;
    auto joins = [](const PixelBox& a, const PixelBox& b) {
        // The slack is the area neither box covers. Two 100x20 boxes 20 rows apart unite to
        // 100x60: 6000 - 4000 = 2000 extra pixels, under 4096, so they join.
        return overlaps(a, b) || unite(a, b).area() - a.area() - b.area() <= kJoinSlackPixels;
    };
    // A merged box may reach boxes the new one did not: merge until none joins.
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = 0; i < m_boxes.size();) {
            if (joins(m_boxes[i], merged)) {
                merged = unite(merged, m_boxes[i]);
                m_boxes.erase(m_boxes.begin() + static_cast<long>(i));
                grown = true;
            } else {
                ++i;
            }
        }
    }
    m_boxes.push_back(merged);
    if (m_boxes.size() > kMaxBoxes) mergeCheapestPair();
}

void PixelRegion::mergeCheapestPair() {
    size_t bestA = 0, bestB = 1;
    long bestCost = -1;
    for (size_t a = 0; a < m_boxes.size(); ++a) {
        for (size_t b = a + 1; b < m_boxes.size(); ++b) {
            const long cost = unite(m_boxes[a], m_boxes[b]).area() - m_boxes[a].area() - m_boxes[b].area();
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestA = a;
                bestB = b;
            }
        }
    }
    const PixelBox joined = unite(m_boxes[bestA], m_boxes[bestB]);
    m_boxes.erase(m_boxes.begin() + static_cast<long>(bestB));
    // `bestB` is the larger index, so it is erased first; the other order would shift it by one.
    m_boxes.erase(m_boxes.begin() + static_cast<long>(bestA));
    add(joined);  // the joined box may now overlap others
}

void PixelRegion::clipTo(const PixelBox& bounds) {
    std::vector<PixelBox> kept;
    for (const PixelBox& box : m_boxes) {
        const PixelBox cut = intersect(box, bounds);
        if (!cut.empty()) kept.push_back(cut);
    }
    m_boxes = std::move(kept);
}

long PixelRegion::area() const {
    long total = 0;
    for (const PixelBox& box : m_boxes) total += box.area();
    return total;
}

PixelBox PixelRegion::bounds() const {
    PixelBox all;
    for (const PixelBox& box : m_boxes) all = unite(all, box);
    return all;
}

}  // namespace eng
