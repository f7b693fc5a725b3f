/*
 * Moves, scales, turns, fades and otherwise animates a node over time, and combines such actions
 * into larger ones. An action gets its settings in create, reads the node's current state in
 * startWithTarget, and then sets the node from a progress value t in update. Composites and easing
 * wrappers retain their inner actions, start them, and pass on a converted t; RepeatForever passes
 * on time through step instead. Starting must come before updating, and clone copies the settings
 * without the progress.
 */
#pragma once
// The concrete actions. Every `create` returns an autoreleased action (null,
// with a log line, when a wrapper is given no action to wrap).
//
// Composite actions drive their parts with update(t) and give every part
// update(1) and stop() exactly once when its share of the time is over.
#include <functional>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

class Animation;
class SpriteFrame;

// Moves the node to an absolute position in a straight line, from wherever it is at start.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    MoveTo(float d, const Point& p) : ActionInterval(d), m_end(p) {}
    // m_start and m_delta are valid only after startWithTarget; m_end is fixed by the constructor
    // here but recomputed on each start by MoveBy.
    Point m_start, m_end, m_delta;
};

// Reuses MoveTo's update: its own start fills in the same three points from the relative distance.
class MoveBy : public MoveTo {
public:
    static MoveBy* create(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    Action* clone() const override;

private:
    MoveBy(float d, const Point& delta) : MoveTo(d, Point()), m_by(delta) {}
    // The distance as given to create. It is kept apart from m_end so that restarts and clones use
    // it unchanged.
    Point m_by;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), m_endX(sx), m_endY(sy) {}
    // The ends come from the constructor and the starts from the node. ScaleBy overwrites the ends
    // on each start.
    float m_startX = 1, m_startY = 1, m_endX, m_endY;
};

// Multiplies the scale the node has at start, so a factor of 1 leaves that axis as it is.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    Action* clone() const override;

private:
    // The factors also go to ScaleTo as ends, but those are replaced at start before update uses
    // them.
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), m_byX(sx), m_byY(sy) {}
    float m_byX, m_byY;
};

// Turns to an absolute angle in degrees; compare RotateBy, which keeps full turns.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    RotateTo(float d, float deg) : ActionInterval(d), m_end(deg) {}
    float m_start = 0, m_end, m_delta = 0;
};

// Not derived from RotateTo, whose start would shorten a turn of more than 180 degrees.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    RotateBy(float d, float deg) : ActionInterval(d), m_by(deg) {}
    float m_start = 0, m_by;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    FadeTo(float d, uint8_t o) : ActionInterval(d), m_end(o) {}
    // Overwritten by the node's opacity at start; 255 is just the value before that.
    uint8_t m_start = 255, m_end;
};

// Fades from the node's current opacity, not from 0, so a node that is already at 255 shows no
// change. Set the opacity to 0 first for a full fade.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);  // to 255
    Action* clone() const override;

private:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};

// Changes the opacity alone; the node is not hidden or removed at the end.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);  // to 0
    Action* clone() const override;

private:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

// Cubic bezier from the start position through two control points to the end.
struct BezierConfig {
    // Absolute positions for BezierTo, offsets from the start position for BezierBy.
    Point controlPoint1, controlPoint2, endPosition;
};

class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    BezierTo(float d, const BezierConfig& c, bool relative) : ActionInterval(d), m_config(c), m_relative(relative) {}
    BezierConfig m_config;
    bool m_relative;
    Point m_start;
};

// Control points and end relative to the start position.
class BezierBy : public BezierTo {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    Action* clone() const override;

private:
    BezierBy(float d, const BezierConfig& c) : BezierTo(d, c, true) {}
};

// Quadratic bezier: one control point.
class QuadBezierTo : public ActionInterval {
public:
    static QuadBezierTo* create(float duration, const Point& control, const Point& end);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    QuadBezierTo(float d, const Point& c, const Point& e) : ActionInterval(d), m_control(c), m_end(e) {}
    Point m_start, m_control, m_end;
};

// Changes nothing on the node. In a Sequence its duration pushes back the parts that follow.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    Action* clone() const override;

private:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

// Runs actions one after another. An instant action placed last runs in the
// same step in which the one before it finishes.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... A>
    static Sequence* createWith(A*... actions) {
        // The braces convert the arguments to FiniteTimeAction pointers, so passing a
        // RepeatForever, which has no end, does not compile.
        return create({actions...});
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* clone() const override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    // Owned through one reference per entry, released in the destructor. It has the same length
    // and order as m_ends.
    std::vector<FiniteTimeAction*> m_actions;
    std::vector<double> m_ends;  // cumulative end time of each action
    // Index of the part in progress: -1 before the first one, the number of parts after the last
    // one or a stop.
    int m_current = -1;
    // True when the part at m_current needs no stop, which tells update to go on to the next one.
    bool m_currentFinished = true;
};

// Runs actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... A>
    static Spawn* createWith(A*... actions) {
        return create({actions...});
    }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* clone() const override;

private:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> m_actions;
    // One flag per part, sized at start; it keeps a part from being updated or stopped again after
    // its end.
    std::vector<bool> m_finished;
};

// Runs one action a fixed number of times by restarting the same object, so the inner action must
// be able to start again.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* clone() const override;

private:
    Repeat(FiniteTimeAction* a, unsigned times);
    FiniteTimeAction* m_inner;
    unsigned m_times;
    // Rounds completed since the start; stop sets it to m_times.
    unsigned m_total = 0;
    // True while a round is open, that is, between the inner action's start and its stop.
    bool m_innerRunning = false;
};

// Derives from Action rather than FiniteTimeAction because it has no duration, so it cannot be a
// part of a Sequence, Spawn or Repeat. It ends only by being stopped or removed.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    Action* clone() const override;

private:
    explicit RepeatForever(ActionInterval* a);
    // Retained for the life of this object and restarted for each round; it must not be shared
    // with another running action.
    ActionInterval* m_inner;
};

// Plays an animation's frames on a sprite. With the animation's "restore
// original frame" set, the sprite shows its previous frame again at the end.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* clone() const override;
    Animation* getAnimation() const { return m_animation; }

private:
    explicit Animate(Animation* animation);
    Animation* m_animation;
    SpriteFrame* m_originalFrame = nullptr;
    int m_lastIndex = -1;
};

// Percentage of a progress timer, 0..100.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void update(float t) override;
    Action* clone() const override;

protected:
    ProgressFromTo(float d, float from, float to) : ActionInterval(d), m_from(from), m_to(to) {}
    float m_from, m_to;
};

// Takes only the end value from the caller and inherits its update from ProgressFromTo.
class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float toPercent);
    void startWithTarget(Node* target) override;
    Action* clone() const override;

private:
    ProgressTo(float d, float to) : ProgressFromTo(d, 0, to) {}
};

// Easing wrappers.
class EaseAction : public ActionInterval {
public:
    enum class Curve { In, Out, InOut, BackOut, BounceOut, ElasticOut, SineInOut };
    // The default rate of 2 gives quadratic curves for In and InOut and a square root for Out; the
    // other curves ignore it.
    static EaseAction* create(ActionInterval* inner, Curve curve, float rate = 2.0f);
    ~EaseAction() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* clone() const override;

private:
    EaseAction(ActionInterval* inner, Curve curve, float rate);
    // Retained here. It should not be run separately as well, since both would drive the same
    // state.
    ActionInterval* m_inner;
    Curve m_curve;
    float m_rate;
};

// Calls a function once its turn in a Sequence comes. The callback may stop the composite it runs
// in, which is why composites test their target after updating a part.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    void update(float t) override;
    Action* clone() const override;

private:
    explicit CallFunc(std::function<void()> cb) : m_callback(std::move(cb)) {}
    // May be empty, in which case update does nothing. Objects it captures by pointer must outlive
    // the action.
    std::function<void()> m_callback;
};

// Callback that receives the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> callback);
    void update(float t) override;
    Action* clone() const override;

private:
    explicit CallFuncN(std::function<void(Node*)> cb) : m_callback(std::move(cb)) {}
    std::function<void(Node*)> m_callback;
};

// Sets visibility and leaves opacity alone, so a node faded to 0 stays unseen after it.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Action* clone() const override;
};

// The counterpart of Show; the node stays in its parent, unlike with RemoveSelf.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Action* clone() const override;
};

// Removes the target from its parent with cleanup.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float t) override;
    Action* clone() const override;
};

}  // namespace eng
