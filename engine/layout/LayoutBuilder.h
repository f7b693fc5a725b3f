#pragma once
// The second half of reading a layout document (see LayoutReader.h): a
// parsed document tree (LayoutParser.h) to engine nodes. The builder knows
// the node kinds and their keys, checks each value against its key, and asks
// the owner (when it is a SelectorResolver) for the buttons' handlers.
#include "engine/base/Geometry.h"
#include "engine/layout/LayoutParser.h"

namespace eng {

class Node;
class Ref;

// The autoreleased root node, or null with `error` naming the first fault and
// its place. `parentSize` is what the root's percentages refer to.
Node* buildLayout(const LayoutNode& root, Ref* owner, const Size& parentSize, LayoutError& error);

}  // namespace eng
