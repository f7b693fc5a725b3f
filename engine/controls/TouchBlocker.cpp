/*
 * Keeps one process-wide list of nodes that block touches and answers whether one of them lies
 * above a given node at a point. A query drops blockers that are off the stage, hidden or out of
 * reach, then compares tree paths to see which node is drawn later. The list holds plain pointers
 * and retains nothing, so a blocker must be removed before it is destroyed.
 */
#include "engine/controls/TouchBlocker.h"

#include <algorithm>
#include <vector>

#include "engine/nodes/Node.h"

namespace eng {

namespace {

struct Blocker {
    Node* node;
    TouchBlockers::Reach reach;
};

std::vector<Blocker>& blockers() {
    static std::vector<Blocker> list;
    return list;
}

// Tested in the node's own space, so its position and scale are already undone; points on the
// edges count as inside.
bool boxContains(const Node* node, const Point& worldPoint) {
    Point local = node->convertToNodeSpace(worldPoint);
    const Size& size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

std::vector<const Node*> pathFromRoot(const Node* node) {
    std::vector<const Node*> path;
    for (const Node* n = node; n; n = n->getParent()) path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
}

long indexInParent(const Node* child) {
    const Node* parent = child->getParent();
    if (!parent) return 0;
    const auto& children = parent->getChildren();
    auto it = std::find(children.begin(), children.end(), child);
    return it == children.end() ? 0 : static_cast<long>(it - children.begin());
}

// Negative when a is drawn before b, positive when after, 0 when one
// contains the other or they are in different trees.
int compareDrawOrder(const Node* a, const Node* b) {
    if (a == b) return 0;
    std::vector<const Node*> pa = pathFromRoot(a), pb = pathFromRoot(b);
    if (pa.empty() || pb.empty() || pa[0] != pb[0]) return 0;
    size_t i = 0;
    while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
    if (i == pa.size() || i == pb.size()) return 0;  // one contains the other
    const Node* ca = pa[i];
    const Node* cb = pb[i];
    // The two nodes themselves don't matter here, only their ancestors just below the shared
    // parent: under siblings with z orders 1 and 2, a child with z order 100 in the first is still
    // below everything in the second.
    if (ca->getZOrder() != cb->getZOrder()) return ca->getZOrder() < cb->getZOrder() ? -1 : 1;
    long ia = indexInParent(ca), ib = indexInParent(cb);
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

}  // namespace

void TouchBlockers::add(Node* blocker, Reach reach) {
    if (!blocker) return;
    // Adding a known node only changes its reach, so a single entry exists per node.
    for (Blocker& known : blockers()) {
        if (known.node == blocker) {
            known.reach = reach;
            return;
        }
    }
    blockers().push_back({blocker, reach});
}

void TouchBlockers::remove(Node* blocker) {
    auto& list = blockers();
    list.erase(std::remove_if(list.begin(), list.end(), [blocker](const Blocker& b) { return b.node == blocker; }),
               list.end());
}

bool isVisibleInTree(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool TouchBlockers::covers(const Node* node, const Point& worldPoint) {
    for (const Blocker& blocker : blockers()) {
        const Node* b = blocker.node;
        if (b == node || !b->isRunning() || !isVisibleInTree(b)) continue;
        if (blocker.reach == Reach::OwnBox && !boxContains(b, worldPoint)) continue;
        // An ancestor compares as 0, so controls inside a blocker stay usable.
        if (compareDrawOrder(b, node) > 0) return true;
    }
    return false;
}

}  // namespace eng
