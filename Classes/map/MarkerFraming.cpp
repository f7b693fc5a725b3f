/*
 * Picks the left edge of the map's view by trying candidate positions and ranking each one.
 * viewLeft builds the candidates and compares their ranks, while inside and cut classify one
 * marker's span against one position.
 */
#include "map/MarkerFraming.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace MarkerFraming {

namespace {

bool inside(const Span& s, float left, float width) { return s.low >= left && s.high <= left + width; }

// Partly in the view, partly out.
bool cut(const Span& s, float left, float width) {
    // Spans that only touch a side count as outside: with left 100, a marker from 80 to 100 is not
    // cut.
    const bool outside = s.high <= left || s.low >= left + width;
    return !inside(s, left, width) && !outside;
}

}  // namespace

float viewLeft(const std::vector<Span>& markers, const Span* focus, const View& view) {
    if (view.high < view.low) return view.wanted;  // a map narrower than the view: nothing to choose
    const float wanted = std::clamp(view.wanted, view.low, view.high);
    // Whole units, as the camera stands; the wanted place first.
    std::vector<float> candidates{wanted};
    // Rounding inward keeps the candidates within both limits and reach: wanted 10.4 with reach 2
    // tries 10.4, then 9 to 12.
    const int from = static_cast<int>(std::ceil(std::max(view.low, wanted - view.reach)));
    const int to = static_cast<int>(std::floor(std::min(view.high, wanted + view.reach)));
    for (int left = from; left <= to; ++left) candidates.push_back(static_cast<float>(left));
    float best = wanted;
    // Starts worse than any real rank, as cuts cannot exceed the number of markers.
    std::tuple<bool, int, float> bestRank{true, static_cast<int>(markers.size()) + 1, 0.0f};
    for (float left : candidates) {
        int cuts = 0;
        for (const Span& s : markers) cuts += cut(s, left, view.width);
        const bool focusNotWhole = focus && !inside(*focus, left, view.width);
        // Compared left to right: a whole focus outweighs any number of cuts, and distance only
        // breaks ties.
        const std::tuple<bool, int, float> rank{focusNotWhole, cuts, std::fabs(left - wanted)};
        if (rank < bestRank) {
            bestRank = rank;
            best = left;
        }
    }
    return best;
}

}  // namespace MarkerFraming
