/*
 * Keeps the node tree, its transforms and its stage state, and draws it. `addChild` and
 * `detachChild` carry the changes of parent: they move the reference held by the list, set the
 * parent pointer and send enter or exit when the parent is running. Handlers called on the way may
 * edit the tree, so loops that call them work on retained copies of the child list and check the
 * parent again. Actions and timers live in two shared services keyed by the node, and `m_running`
 * decides whether they start paused. `visit` composes transform and opacity from the parent
 * downwards.
 */
#include "engine/nodes/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/scheduler/Scheduler.h"

namespace eng {
namespace {
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Z order decides first and arrival only breaks ties: Z 0 with arrival 5 comes before Z 1 with
// arrival 2.
bool drawsBefore(const Node* a, const Node* b, unsigned arrivalA, unsigned arrivalB) {
    return a->getZOrder() != b->getZOrder() ? a->getZOrder() < b->getZOrder() : arrivalA < arrivalB;
}
}  // namespace

Node* Node::create() {
    auto* node = new Node();
    node->autorelease();
    return node;
}

Node::Node() {
    // Built before the first node, these services are destroyed after the
    // last one at exit, so a late destructor never reaches a dead service.
    Scheduler::shared();
    ActionManager::shared();
}

Node::~Node() {
    // Actions retain their target, so none can run here any more; timers and
    // pause marks are keyed by address and must not outlive the node.
    Scheduler::shared().unscheduleAllForTarget(this);
    Scheduler::shared().resumeTarget(this);
    std::vector<Node*> children;
    // The list is emptied before any release, so code run by a dying child finds no half-released
    // list here. A child retained elsewhere lives on with a null parent.
    children.swap(m_children);
    for (Node* child : children) {
        child->m_parent = nullptr;
        child->release();
    }
    releaseAndNull(m_userObject);
}

// --- tree -------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->m_zOrder : 0); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->m_tag : -1); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node: addChild with a null child ignored");
        return;
    }
    if (child == this) {
        log("Node: a node cannot be its own child");
        return;
    }
    // Climbs from this node to the root. Finding the child there means it is an ancestor, and
    // linking it below would make the upward walks of this file endless.
    for (const Node* n = this; n; n = n->m_parent)
        if (n == child) {
            log("Node: addChild would make a cycle, ignored");
            return;
        }
    // Leaving the old parent drops that list's reference, which may be the last one, so this one
    // bridges the move.
    child->retain();
    if (child->m_parent) {
        log("Node: child %p already has a parent, moved", static_cast<void*>(child));
        // No cleanup on a move: actions and timers stay with the child. If the old parent is
        // running, the child exits there and may enter again below.
        child->m_parent->detachChild(child, false);
    }
    child->m_tag = tag;
    insertChild(child, zOrder);
    child->m_parent = this;
    child->release();  // the list holds its own reference now
    // Entering comes last, when list and parent pointer are both set, so the child's handler sees
    // a complete tree.
    if (m_running && !child->m_running) child->onEnter();
}

void Node::insertChild(Node* child, int zOrder) {
    child->retain();
    child->m_zOrder = zOrder;
    // The stamp must be set before the search below, which compares it. With Z orders 0, 0, 1 in
    // the list, a new child of Z 0 lands at index 2.
    child->m_arrival = m_nextArrival++;
    // The newest arrival goes after every child of the same Z.
    auto at = std::upper_bound(m_children.begin(), m_children.end(), child, [](const Node* a, const Node* b) {
        return drawsBefore(a, b, a->m_arrival, b->m_arrival);
    });
    m_children.insert(at, child);
}

void Node::sortChildrenIfNeeded() {
    if (!m_childrenDirty) return;
    m_childrenDirty = false;
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const Node* a, const Node* b) { return drawsBefore(a, b, a->m_arrival, b->m_arrival); });
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    // A reordered child counts as the newest arrival at its new Z.
    child->m_zOrder = zOrder;
    // A fresh stamp moves the child even when its Z stays the same: with A and B both at Z 0,
    // `reorderChild(A, 0)` puts A after B, so A is drawn later. Sorting at once keeps the list
    // ordered for the binary search in `insertChild`.
    child->m_arrival = m_nextArrival++;
    m_childrenDirty = true;
    sortChildrenIfNeeded();
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    child->retain();  // keep it alive through its exit notification
    // Exit and cleanup run while the child is still linked, so its handlers can still reach the
    // parent.
    if (m_running && child->m_running) child->onExit();
    if (cleanup) child->cleanup();
    // The exit handlers may have changed the list.
    it = std::find(m_children.begin(), m_children.end(), child);
    // If a handler already removed the child, the list's reference went with it; releasing again
    // here would drop one that belongs to someone else.
    if (it != m_children.end()) {
        m_children.erase(it);
        child->m_parent = nullptr;
        child->release();
    }
    // Drops the guard reference. The child may be destroyed here, so callers must not use it
    // afterwards unless they hold their own.
    child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        log("Node: removeChildByTag(%d): no such child", tag);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Exit handlers may add or remove siblings, so the loop walks a retained copy. Children that
    // have left in the meantime are skipped, and those added during the loop stay.
    std::vector<Node*> children = m_children;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this) detachChild(child, cleanup);
        child->release();
    }
}

// Looks at direct children only and returns the first match in list order, thus the one with the
// lowest Z. Tags need not be unique, and -1 finds the first child left at the default tag.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children)
        if (child->m_tag == tag) return child;
    return nullptr;
}

// Works from the node downwards and leaves the tree linked. The children are copied and retained
// because an override of `cleanup` may change the list.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> children = m_children;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        child->cleanup();
        child->release();
    }
}

// --- properties -----------------------------------------------------------------

void Node::setPosition(const Point& p) { m_position = p; }
void Node::setAnchorPoint(const Point& anchor) { m_anchor = anchor; }
void Node::setContentSize(const Size& size) { m_contentSize = size; }
void Node::setScaleX(float s) { m_scaleX = s; }
void Node::setScaleY(float s) { m_scaleY = s; }
void Node::setRotation(float degrees) { m_rotation = degrees; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { m_ignoreAnchor = ignore; }

Point Node::getAnchorPointInPoints() const {
    // An anchor of (0.5, 0.5) on a 200 by 100 node gives (100, 50).
    return {m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
}

void Node::setUserObject(Ref* object) { assignRetained(m_userObject, object); }

// --- geometry -------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    // parent <- translate(position) * rotate * scale * translate(-anchor).
    // With the anchor ignored for positioning, position names the lower left
    // corner, while rotation and scale still turn about the anchor.
    const Point anchor = getAnchorPointInPoints();
    // `origin` is where the anchor point lands in the parent. With the anchor ignored, position
    // (10, 20) and an anchor at (100, 50) give (110, 70).
    Point origin = m_position;
    if (m_ignoreAnchor) origin = origin + anchor;
    const float radians = m_rotation * kDegreesToRadians;
    const float c = std::cos(radians), s = std::sin(radians);
    AffineTransform t;
    // Clockwise rotation with y up: (x, y) -> (x cos + y sin, -x sin + y cos).
    t.a = c * m_scaleX;
    t.b = -s * m_scaleX;
    t.c = s * m_scaleY;
    t.d = c * m_scaleY;
    // Chooses the translation that maps the anchor exactly onto `origin`. Continuing the numbers
    // above at scale 2 without rotation, tx = 110 - 200 = -90, and the anchor's x of 100 maps to
    // 200 - 90 = 110 again.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::parentToNodeTransform() const { return nodeToParentTransform().inverted(); }

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor's transform goes on the left, so it applies after those below it. This is the
    // same product `visit` builds from the top down.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Point Node::convertToNodeSpace(const Point& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Point Node::convertToWorldSpace(const Point& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Rect Node::boundingBox() const {
    // Covers this node's own content rectangle; children reaching beyond it do not enlarge the
    // box.
    return nodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// --- stage --------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their handlers enters at once
    // through `addChild`. The running check in the loop then keeps it from entering twice.
    // Overrides must call this base version, or the flag stays false and the subtree does not
    // enter.
    m_running = true;
    resumeSchedulerAndActions();
    std::vector<Node*> children = m_children;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this && !child->m_running) child->onEnter();
        child->release();
    }
}

void Node::onExit() {
    std::vector<Node*> children = m_children;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this && child->m_running) child->onExit();
        child->release();
    }
    // The flag drops last: while the children exit, this node still counts as running, so a child
    // removed by a handler still gets its own exit through `detachChild`.
    pauseSchedulerAndActions();
    m_running = false;
}

// --- actions ----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument starts the action paused when the node is off the stage; `onEnter` resumes
    // it.
    ActionManager::shared().addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() { ActionManager::shared().removeAllActionsFromTarget(this); }
// Only the action is passed, not this node, unlike the removal by tag below.
void Node::stopAction(Action* action) { ActionManager::shared().removeAction(action); }
void Node::stopActionByTag(int tag) { ActionManager::shared().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return ActionManager::shared().getActionByTag(tag, const_cast<Node*>(this));
}
unsigned Node::numberOfRunningActions() const {
    return ActionManager::shared().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- scheduling -----------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    // The lambda holds a bare `this` and does not keep the node alive; the destructor's
    // unscheduling is what stops it from being called on a dead node.
    Scheduler::shared().scheduleUpdate(this, priority, [this](float dt) { update(dt); });
    if (!m_running) Scheduler::shared().pauseTarget(this);
}

void Node::unscheduleUpdate() { Scheduler::shared().unscheduleUpdate(this); }

void Node::schedule(const std::function<void(float)>& callback, const std::string& key, float interval, int repeat,
                    float delay) {
    Scheduler::shared().schedule(this, key, callback, interval, repeat, delay);
    // The pause covers the whole target, not just this timer, and lasts until `onEnter` or an
    // explicit resume.
    if (!m_running) Scheduler::shared().pauseTarget(this);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, const std::string& key, float delay) {
    // Interval 0 with repeat 0 means a single call once the delay has passed.
    schedule(callback, key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { Scheduler::shared().unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const { return Scheduler::shared().isScheduled(this, key); }

void Node::unscheduleAllSelectors() { Scheduler::shared().unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    // Timers and actions sit in separate services, so both must be paused together. A pause made
    // by hand does not outlast the next `onEnter`, which resumes without asking who paused.
    Scheduler::shared().pauseTarget(this);
    ActionManager::shared().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Scheduler::shared().resumeTarget(this);
    ActionManager::shared().resumeTarget(this);
}

// --- drawing ------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) {
    // A hidden node hides its whole subtree, since the children are reached only from here.
    if (!m_visible) return;
    sortChildrenIfNeeded();
    const AffineTransform transform = parentTransform.concat(nodeToParentTransform());
    // Opacity 128 under a parent opacity of 0.5 gives about 0.25. The children receive that value
    // if the node cascades, and 0.5 if it does not.
    const float opacity = parentOpacity * (static_cast<float>(m_opacity) / 255.0f);
    // What came from above always reaches the subtree; a cascading node adds
    // its own opacity to it.
    const float childOpacity = m_cascadeOpacity ? opacity : parentOpacity;

    // Shared by both loops, which relies on the list being sorted: with Z orders -1, 0, 2 the
    // first loop stops at index 1, the node draws itself, and the second loop goes on from there.
    size_t i = 0;
    // Index walk with a bounds check: drawing code must not edit the tree,
    // but if it does, this stays in range.
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) {
        Node* child = m_children[i];
        // Keeps the child alive until its own `visit` returns, even if drawing removes it from the
        // list.
        child->retain();
        child->visit(renderer, transform, childOpacity);
        child->release();
    }
    draw(renderer, transform, opacity);
    for (; i < m_children.size(); ++i) {
        Node* child = m_children[i];
        child->retain();
        child->visit(renderer, transform, childOpacity);
        child->release();
    }
}

}  // namespace eng
