#pragma once
// Where a tip's frame goes on the level screen so that it hides nothing the
// player aims with: no bubble of the cluster, no dot of the aim line, not
// the pointer it shows. It prefers the free band between the lowest bubbles
// and the launcher, centred; a place below the top bar is taken when the
// lower band is crowded and the top is free; a place that is still free is
// kept, so the tip moves only when the aim line or the cluster reaches it.
#include <vector>

#include "engine/base/Geometry.h"

namespace TipPlacement {

// Something the tip must not cover: a circle in design units.
struct Obstacle {
    eng::Point centre;
    float radius;
};

struct Area {
    float width = 320;          // the screen's width
    float bottom = 0;           // the lowest y the tip may reach (above the launcher)
    float top = 480;            // the highest y (under the top bar)
    float clusterBottom = 480;  // the lowest bubble's lower edge
    float sideMargin = 2;
};

// The centre for a tip of `size`. `current` is where it is now (or null for
// a new tip). Among the places that cover the fewest obstacles, the one
// nearest the middle of the lower band wins, unless the current one is free.
eng::Point place(const Area& area, const eng::Size& size, const std::vector<Obstacle>& obstacles,
                 const eng::Point* current = nullptr);

// How many obstacles a tip of `size` centred at `centre` covers.
int covered(const eng::Point& centre, const eng::Size& size, const std::vector<Obstacle>& obstacles);

}  // namespace TipPlacement
