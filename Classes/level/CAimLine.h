#pragma once
// The aim of the level-play screen: how a touch turns into an aim direction,
// and the dotted line from the loaded bubble along it, reflected once off a
// side wall when allowed, that ends where the bubble would join the cluster.
// Pure geometry over the play field, so the screen draws what tests check.
#include <vector>

#include "engine/base/Geometry.h"

class CPlayField;

class CAimLine {
public:
    static constexpr int DOTS = 5;
    static constexpr int LONG_AIM_DOTS = 25;

    // What a touch does to the aim.
    enum class Change { Show, Hide, Keep };
    // The aim rule: a touch steeper than 15 degrees above the firing point
    // (and not more than FIRE_OFF_Y below it) shows the line along the new
    // `direction`; a touch lower than that hides it; anything else keeps it.
    static Change aimForTouch(const eng::Point& touch, eng::Point& direction);

    struct Dot {
        eng::Point at;
        float scale;
    };
    struct Trace {
        std::vector<Dot> dots;
        bool hit = false;      // the line ends at a free cell next to the cluster
        eng::Point cell;       // that cell (where the shot would settle)
        bool bounced = false;  // the line reflected off a side wall
    };
    // The dots of the line from `from` along the unit `direction` on `field`:
    // at most `dots` passes, one wall bounce when `mayBounce`. `phase`
    // (0..4) picks the thicker dots.
    static Trace trace(const CPlayField& field, const eng::Point& from, const eng::Point& direction, int dots,
                       bool mayBounce, int phase);
};
