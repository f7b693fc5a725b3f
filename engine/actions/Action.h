#pragma once
// Timed actions that change a node over time. An action runs on one target
// node through the action manager; it is retained while it runs.
//
// Interval actions map elapsed time to progress t in 0..1 and call
// `update(t)`; the final step always calls update(1) exactly once, so chains
// of actions end on their exact targets. Instant actions do their work in
// one step.
//
// Every step adds its dt to the elapsed time before updating, so an action of
// duration d run at 1/60 s steps finishes in the step where the summed time
// reaches d (a 1 s action: the 60th step). Zero-duration interval actions
// finish in their first step.
#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { m_target = target; }
    virtual void stop() { m_target = nullptr; }
    virtual bool isDone() const = 0;
    // dt: seconds since the last step.
    virtual void step(float dt) = 0;
    // t: progress 0..1.
    virtual void update(float t) {}
    Node* getTarget() const { return m_target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // A fresh action that does the same; used by Sequence/Repeat to restart.
    virtual Action* clone() const = 0;

protected:
    Node* m_target = nullptr;
    int m_tag = -1;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }

protected:
    float m_duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return m_done; }
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(m_elapsed); }
    // Slack for sums of float frame times that land a hair below a duration.
    static constexpr double kTimeSlack = 1e-6;

protected:
    explicit ActionInterval(float duration);
    double m_elapsed = 0;  // double: 60 steps of 1/60 s sum to a whole second
    bool m_started = false;
    bool m_done = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;

protected:
    bool m_done = false;
};

}  // namespace eng
