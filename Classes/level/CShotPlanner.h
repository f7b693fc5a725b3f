#pragma once
// Chooses a shot for a bubble of a given type on a play field: every aim
// direction the aim rules allow is traced with the aim line's own geometry
// (up to one wall bounce) to the cell where the bubble would settle, and the
// cell is judged by what the shot would pop and drop there (the group of the
// shot's type it joins, the bubbles that no longer hang from the ceiling)
// and by how close it brings the ceiling's collapse. No randomness: the same
// field gives the same plan.
#include <vector>

#include "engine/base/Geometry.h"

class CPlayField;

struct ShotPlan {
    bool valid = false;       // some direction reaches the cluster
    eng::Point direction;     // unit aim direction from the firing point
    eng::Point cell;          // where the bubble settles
    float value = 0;          // how good the shot is (higher is better)
    int pops = 0, drops = 0;  // what it would pop (with the shot) and drop
    int topRowPopped = 0;     // popped bubbles that hung from the ceiling
};

class CShotPlanner {
public:
    // Aim directions tried, left to right, between the aim rule's limits.
    static constexpr float FIRST_DEGREES = 16, LAST_DEGREES = 164, STEP_DEGREES = 0.6f;
    // How many top-row bubbles may remain for the ceiling to collapse.
    static constexpr int COLLAPSE_TOP_ROW = 4;

    // The best shot of a bubble of `shotType` on `field`; invalid when no
    // direction reaches the cluster.
    static ShotPlan best(const CPlayField& field, int shotType);
    // What a shot along `direction` would do.
    static ShotPlan evaluate(const CPlayField& field, const eng::Point& direction, int shotType);
    // The unit direction of `degrees` (0 = right, 90 = straight up).
    static eng::Point directionOf(float degrees);
};
