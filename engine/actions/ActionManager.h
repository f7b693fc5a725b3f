#pragma once
// Runs the actions of every node; the scheduler ticks it once per frame,
// before the per-frame updates and timers.
//
// While an action runs, the manager retains the action and its target node.
// A finished or removed action is stopped (`stop()`) and released at the end
// of the manager's update, or at once when removed outside an update.
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    static ActionManager& shared();

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAllActions();

    // Advances every unpaused action by dt; done actions are stopped and
    // released. Safe against actions added or removed from inside a step.
    void update(float dt);

private:
    void releaseRemoved();
    struct Running {
        Action* action;
        Node* target;
        bool paused;
        bool removed;
    };
    std::vector<Running> m_running;
    std::vector<Running> m_added;
    bool m_updating = false;
};

}  // namespace eng
