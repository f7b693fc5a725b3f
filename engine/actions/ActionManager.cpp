/*
 * Runs the actions of all nodes and holds a reference to each action and its target while they are
 * listed. update() steps m_running in order; additions made meanwhile wait in m_added, and
 * removals only mark their entry. Once the loop is over, the waiting entries are merged and the
 * marked ones released. Outside an update both take effect at once, and lookups search both lists.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/RemovalMarks.h"
#include "engine/nodes/Node.h"

namespace eng {

ActionManager& ActionManager::shared() {
    static ActionManager instance;
    return instance;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    for (auto* list : {&m_running, &m_added})
        for (const auto& r : *list)
            if (r.action == action && !r.removed) {
                log("ActionManager: action %p already runs, not added again", static_cast<void*>(action));
                return;
            }
    // The manager holds both while the action runs, so a node removed by its
    // own action (RemoveSelf, a callback) lives until the step is over.
    action->retain();
    target->retain();
    action->startWithTarget(target);
    Running entry{action, target, paused, false};
    // An action added during an update gets its first step in the next one.
    if (m_updating)
        m_added.push_back(entry);
    else
        m_running.push_back(entry);
}

// While an update runs, the marked entry stays in its list and keeps its references, so an action
// can remove itself or its neighbours from inside step().
void ActionManager::removeAllActionsFromTarget(Node* target) {
    bool marked = markRemoved(m_running, m_added, [&](const Running& r) { return r.target == target; });
    if (marked && !m_updating) releaseRemoved();
}

void ActionManager::removeAction(Action* action) {
    bool marked = markRemoved(m_running, m_added, [&](const Running& r) { return r.action == action; });
    if (marked && !m_updating) releaseRemoved();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto* list : {&m_running, &m_added})
        for (auto& r : *list)
            if (!r.removed && r.target == target && r.action->getTag() == tag) {
                // Only the first match goes; further actions with the same tag on this node keep
                // running.
                r.removed = true;
                if (!m_updating) releaseRemoved();
                return;
            }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    for (const auto* list : {&m_running, &m_added})
        for (const auto& r : *list)
            if (!r.removed && r.target == target && r.action->getTag() == tag) return r.action;
    return nullptr;
}

// Paused actions and those still waiting in m_added count too; entries marked as removed do not.
unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    unsigned count = 0;
    for (const auto* list : {&m_running, &m_added})
        for (const auto& r : *list)
            if (!r.removed && r.target == target) ++count;
    return count;
}

// This reaches only the actions already listed. One added later follows the `paused` argument of
// addAction(), even if its node was paused here.
void ActionManager::pauseTarget(Node* target) {
    for (auto* list : {&m_running, &m_added})
        for (auto& r : *list)
            if (r.target == target) r.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (auto* list : {&m_running, &m_added})
        for (auto& r : *list)
            if (r.target == target) r.paused = false;
}

void ActionManager::removeAllActions() {
    markRemoved(m_running, m_added, [](const Running&) { return true; });
    if (!m_updating) releaseRemoved();
}

void ActionManager::update(float dt) {
    // A step that calls back into update() is ignored, so no action is stepped twice in one pass.
    if (m_updating) return;
    m_updating = true;
    // m_running does not grow while updating (additions wait in m_added).
    for (size_t i = 0; i < m_running.size(); ++i) {
        if (m_running[i].removed || m_running[i].paused) continue;
        Action* action = m_running[i].action;
        action->step(dt);
        // The entry is looked up again because step() may have marked it. A finished action is
        // only marked here, which keeps the indexes of the loop valid.
        if (!m_running[i].removed && action->isDone()) m_running[i].removed = true;
    }
    // Cleared before the release below, so that calls coming back from stop() or a destructor act
    // on the lists directly.
    m_updating = false;
    for (auto& r : m_added) m_running.push_back(r);
    m_added.clear();
    releaseRemoved();
}

void ActionManager::releaseRemoved() {
    // Take the removed entries out first: stopping an action or releasing a
    // node may come back into the manager (a node's destructor, a callback).
    std::vector<Running> finished;
    for (auto* list : {&m_running, &m_added}) {
        // The stable partition keeps the remaining actions in their order of running: A, B
        // (removed), C becomes A, C with B split off.
        auto split = std::stable_partition(list->begin(), list->end(), [](const Running& r) { return !r.removed; });
        finished.insert(finished.end(), split, list->end());
        list->erase(split, list->end());
    }
    for (auto& r : finished) {
        // The action lets go of its target before either is released, and the target goes last, so
        // the node outlives the manager's hold on the action.
        r.action->stop();
        r.action->release();
        r.target->release();
    }
}

}  // namespace eng
