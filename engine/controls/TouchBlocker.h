#pragma once
// Touch blockers are nodes that claim and swallow touches (the catcher behind
// a modal panel). Controls register their touches ahead of ordinary layers,
// so without help a button drawn *below* a modal panel would still react to
// a touch on the panel. Controls therefore ask here whether a blocker drawn
// above them covers the touch.
//
// A blocker reaches either its own box or the whole window: the catcher of a
// modal panel takes every touch while the panel is up, wherever it lands.
#include "engine/base/Geometry.h"

namespace eng {

class Node;

class TouchBlockers {
public:
    enum class Reach { OwnBox, WholeWindow };

    static void add(Node* blocker, Reach reach = Reach::OwnBox);
    static void remove(Node* blocker);
    // True when a blocker on the stage and visible, drawn above `node`,
    // reaches the design-space point.
    static bool covers(const Node* node, const Point& worldPoint);
};

// True when the node and all its ancestors are visible.
bool isVisibleInTree(const Node* node);

}  // namespace eng
