/*
 * Searches a grid of centres for a rectangle and picks the one that overlaps the fewest circles,
 * taking the nearest to a preferred point on a tie. place() scores its candidates with covered(),
 * which runs the circle test on each obstacle. Nothing is kept between calls, so the caller must
 * pass the last position back in to hold a frame still.
 */
#include "level/TipPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TipPlacement {

namespace {

constexpr float STEP_X = 8;
constexpr float STEP_Y = 6;

bool overlaps(const eng::Point& centre, const eng::Size& size, const Obstacle& o) {
    // The nearest point of the rectangle to the circle's centre.
    const float halfW = size.width / 2, halfH = size.height / 2;
    const float nx = std::clamp(o.centre.x, centre.x - halfW, centre.x + halfW);
    const float ny = std::clamp(o.centre.y, centre.y - halfH, centre.y + halfH);
    const float dx = o.centre.x - nx, dy = o.centre.y - ny;
    // Comparing squares spares a square root, and the strict test leaves a circle that just
    // touches the edge uncovered.
    return dx * dx + dy * dy < o.radius * o.radius;
}

}  // namespace

int covered(const eng::Point& centre, const eng::Size& size, const std::vector<Obstacle>& obstacles) {
    int count = 0;
    for (const Obstacle& o : obstacles)
        if (overlaps(centre, size, o)) ++count;
    return count;
}

eng::Point place(const Area& area, const eng::Size& size, const std::vector<Obstacle>& obstacles,
                 const eng::Point* current) {
    const float halfW = size.width / 2, halfH = size.height / 2;
    const float minX = area.sideMargin + halfW, maxX = area.width - area.sideMargin - halfW;
    // A frame taller than the band would put maxY below minY, which std::clamp does not allow;
    // max() keeps one row to try.
    const float minY = area.bottom + halfH, maxY = std::max(minY, area.top - halfH);
    const auto inside = [&](const eng::Point& p) {
        return p.x >= minX - 0.5f && p.x <= maxX + 0.5f && p.y >= minY - 0.5f && p.y <= maxY + 0.5f;
    };
    if (current && inside(*current) && covered(*current, size, obstacles) == 0) return *current;

    const eng::Point preferred(area.width / 2,
                               std::clamp((area.bottom + std::min(area.clusterBottom, area.top)) / 2, minY, maxY));
    eng::Point best = preferred;
    int bestCovered = std::numeric_limits<int>::max();
    float bestDistance = std::numeric_limits<float>::max();
    const auto consider = [&](const eng::Point& p) {
        const int count = covered(p, size, obstacles);
        const float distance = p.distance(preferred);
        if (count < bestCovered || (count == bestCovered && distance < bestDistance)) {
            best = p;
            bestCovered = count;
            bestDistance = distance;
        }
    };
    consider(preferred);
    for (float y = minY; y <= maxY + 0.01f; y += STEP_Y) {
        consider(eng::Point(area.width / 2, y));
        for (float x = minX; x <= maxX + 0.01f; x += STEP_X) consider(eng::Point(x, y));
        // The steps can stop short of the right limit: from 52 to 265 the last x is 260, so 265 is
        // tried on its own.
        consider(eng::Point(maxX, y));
    }
    return best;
}

}  // namespace TipPlacement
