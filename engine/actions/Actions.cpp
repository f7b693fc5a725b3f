// The concrete actions, except frame animation and progress (Animate.cpp and
// ProgressActions.cpp), which depend on sprites and progress timers.
#include "engine/actions/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/nodes/Node.h"

namespace eng {
namespace {
// Hands a fresh action to autorelease and returns it with its concrete type, so a create function
// can be a single expression. A caller that wants to keep the result must retain it, as the
// composites do in their constructors.
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Exactly `to` at t = 1; eased t may leave 0..1 (overshoot) on the way.
float lerp(float from, float to, float t) { return t == 1.0f ? to : from + (to - from) * t; }

// Copies the pointers, not the actions, and takes one reference per entry, which releaseAll gives
// back in the owner's destructor. Nulls are dropped, so {a, null, b} becomes {a, b} and the result
// may be shorter than the input or empty. An action listed twice is retained twice, which keeps
// the releases balanced.
std::vector<FiniteTimeAction*> retainedCopies(const std::vector<FiniteTimeAction*>& actions, const char* owner) {
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            log("%s: null action left out", owner);
            continue;
        }
        a->retain();
        kept.push_back(a);
    }
    return kept;
}

// Clones in list order for Sequence and Spawn. The vector takes no references; the new composite
// retains the clones when it is built. The cast relies on a part's clone being a finite action
// too, so a new action class has to override clone to match.
std::vector<FiniteTimeAction*> clonesOf(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : actions) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return copies;
}

// Clears the list after the releases so that no dangling pointers stay in it.
void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}
}  // namespace

// --- move ------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Point& position) { return autoreleased(new MoveTo(duration, position)); }

// Reads the position at start rather than in create, because the node may have moved in between,
// for example under an earlier part of a Sequence. The target must not be null.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_delta = m_end - m_start;
}

void MoveTo::update(float t) {
    // The last step writes m_end itself, since m_start + m_delta can miss it by float rounding.
    if (m_target) m_target->setPosition(t == 1.0f ? m_end : m_start + m_delta * t);
}

Action* MoveTo::clone() const { return MoveTo::create(m_duration, m_end); }

MoveBy* MoveBy::create(float duration, const Point& delta) { return autoreleased(new MoveBy(duration, delta)); }

// Bypasses MoveTo's start, which would derive the delta from m_end; here the end follows from the
// delta. The start position is read afresh, so repeats add up: three rounds of (10, 0) from x = 0
// end at x = 30.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_delta = m_by;
    m_end = m_start + m_by;
}

// Built from m_by, because m_end is an absolute position tied to the last start.
Action* MoveBy::clone() const { return MoveBy::create(m_duration, m_by); }

// --- scale ---------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return autoreleased(new ScaleTo(duration, sx, sy)); }

// Reads the two axes separately, so a node at 2 by 1 that goes to 1 by 1 shrinks in x and holds y.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(lerp(m_startX, m_endX, t));
    m_target->setScaleY(lerp(m_startY, m_endY, t));
}

Action* ScaleTo::clone() const { return ScaleTo::create(m_duration, m_endX, m_endY); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleBy* ScaleBy::create(float duration, float sx, float sy) { return autoreleased(new ScaleBy(duration, sx, sy)); }

// The base start has to run first, as it reads the scale that the ends are computed from. A node
// at scale 2 with factor 1.5 ends at 3; started again from there, it ends at 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

Action* ScaleBy::clone() const { return ScaleBy::create(m_duration, m_byX, m_byY); }

// --- rotate ------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) { return autoreleased(new RotateTo(duration, degrees)); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Turn the short way round.
    m_start = std::fmod(target->getRotation(), 360.0f);
    // Going from 350 to 10 gives -340 here; the correction below adds 360, so the node turns
    // forward by 20 instead of back by 340.
    m_delta = std::fmod(m_end, 360.0f) - m_start;
    if (m_delta > 180) m_delta -= 360;
    if (m_delta < -180) m_delta += 360;
}

void RotateTo::update(float t) {
    // In that 350 to 10 turn the rotation climbs towards 370, then the last step writes 10, which
    // is the same heading. m_end is written as given, not reduced to one turn.
    if (m_target) m_target->setRotation(t == 1.0f ? m_end : m_start + m_delta * t);
}

Action* RotateTo::clone() const { return RotateTo::create(m_duration, m_end); }

RotateBy* RotateBy::create(float duration, float degrees) { return autoreleased(new RotateBy(duration, degrees)); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

// The angle is not reduced to one turn, so 720 makes two full turns and a repeated action keeps
// adding to the node's rotation.
void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_by * t);
}

Action* RotateBy::clone() const { return RotateBy::create(m_duration, m_by); }

// --- fade ----------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    // Interpolates in float because the difference is negative when fading out. The clamp below
    // matters for eased t: an overshoot past 255 or under 0 would not fit in uint8_t. Rounding
    // makes halfway from 0 to 255, which is 127.5, come out as 128.
    const float value = lerp(static_cast<float>(m_start), static_cast<float>(m_end), t);
    m_target->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

Action* FadeTo::clone() const { return FadeTo::create(m_duration, m_end); }

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }
Action* FadeIn::clone() const { return FadeIn::create(m_duration); }
FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }
Action* FadeOut::clone() const { return FadeOut::create(m_duration); }

// --- bezier paths ------------------------------------------------------------------------------

namespace {
// One coordinate of a cubic Bezier curve; the four weights sum to 1. At t = 0.5 they are 1/8, 3/8,
// 3/8 and 1/8, so the curve is pulled towards b and c without generally passing through them.
float cubic(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}
// The same with one control value; at t = 0.5 the weights are 1/4, 1/2 and 1/4.
float quadratic(float a, float b, float c, float t) {
    const float u = 1 - t;
    return u * u * a + 2 * u * t * b + t * t * c;
}
}  // namespace

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierTo(duration, config, false));
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void BezierTo::update(float t) {
    if (!m_target) return;
    // The offset is added on each update and m_config stays as given. A relative path can
    // therefore start again from wherever the node is, and a clone gets the original points.
    const Point offset = m_relative ? m_start : Point();
    const Point p1 = m_config.controlPoint1 + offset;
    const Point p2 = m_config.controlPoint2 + offset;
    const Point end = m_config.endPosition + offset;
    if (t == 1.0f) {
        m_target->setPosition(end);
        return;
    }
    m_target->setPosition(Point(cubic(m_start.x, p1.x, p2.x, end.x, t), cubic(m_start.y, p1.y, p2.y, end.y, t)));
}

Action* BezierTo::clone() const { return BezierTo::create(m_duration, m_config); }

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierBy(duration, config));
}

// Needed because BezierTo's clone would build an absolute path from the relative points.
Action* BezierBy::clone() const { return BezierBy::create(m_duration, m_config); }

QuadBezierTo* QuadBezierTo::create(float duration, const Point& control, const Point& end) {
    return autoreleased(new QuadBezierTo(duration, control, end));
}

void QuadBezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void QuadBezierTo::update(float t) {
    if (!m_target) return;
    // Ends on the stored point rather than on a computed one, as the other moves do.
    if (t == 1.0f) {
        m_target->setPosition(m_end);
        return;
    }
    m_target->setPosition(
        Point(quadratic(m_start.x, m_control.x, m_end.x, t), quadratic(m_start.y, m_control.y, m_end.y, t)));
}

Action* QuadBezierTo::clone() const { return QuadBezierTo::create(m_duration, m_control, m_end); }

// --- delay --------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }
Action* DelayTime::clone() const { return DelayTime::create(m_duration); }

// --- sequence ------------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(actions));
}

// Starts from a duration of 0 because the sum is known only after the nulls are gone. The parts'
// durations are read here once, so they must not change afterwards.
Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0) {
    m_actions = retainedCopies(actions, "Sequence");
    double total = 0;
    for (FiniteTimeAction* a : m_actions) {
        total += a->getDuration();
        // Summed in double, then rounded to float just as m_duration is, so the last end equals
        // m_duration. Durations 1, 3 and 0 give ends 1, 4 and 4.
        m_ends.push_back(static_cast<float>(total));
    }
    m_duration = static_cast<float>(total);
}

Sequence::~Sequence() { releaseAll(m_actions); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part is started yet. The pair -1 and true makes the first update step to part 0 and start
    // it, so a part reads the node's state when its own turn comes.
    m_current = -1;
    m_currentFinished = true;
}

// Turns the overall fraction into time and hands the due part its own fraction. With durations 1
// and 3, t = 0.5 is time 2: part 0 is finished, then part 1, which spans 1 to 4, gets update(1/3).
// Finished parts are not reopened if an eased t falls back.
void Sequence::update(float t) {
    if (!m_target) return;
    const int count = static_cast<int>(m_actions.size());
    const double now = t >= 1.0f ? m_duration : static_cast<double>(t) * m_duration;
    // Walk forward: finish every action whose end has been reached (an
    // instant action right after one that just finished runs in the same
    // step), then move the one that is due.
    while (m_current < count) {
        if (m_currentFinished) {
            // Leaves m_current at count once the last part is done, so later updates skip the
            // loop. An empty list ends here at once.
            if (++m_current >= count) break;
            m_actions[m_current]->startWithTarget(m_target);
            m_currentFinished = false;
        }
        FiniteTimeAction* action = m_actions[m_current];
        const double start = m_current == 0 ? 0.0 : m_ends[m_current - 1];
        const double end = m_ends[m_current];
        // The slack lets a part finish when rounding leaves now just short of its end. At t >= 1
        // the remaining parts are finished regardless of their times, so a long frame skips none
        // of them.
        if (t >= 1.0f || now + kTimeSlack >= end) {
            // update(1) comes before stop so that the part reaches its end value while it still
            // has its target.
            action->update(1.0f);
            action->stop();
            m_currentFinished = true;
            if (!m_target) break;  // stopped from inside a callback
            continue;
        }
        const double length = end - start;
        action->update(static_cast<float>(length > 0 ? (now - start) / length : 1.0));
        break;
    }
}

// Stops the part in progress, if there is one; parts not yet reached were not started and are left
// alone. Moving m_current past the end also makes an update that is still in its loop quit when a
// callback stops the sequence.
void Sequence::stop() {
    if (m_current >= 0 && m_current < static_cast<int>(m_actions.size()) && !m_currentFinished)
        m_actions[m_current]->stop();
    m_currentFinished = true;
    m_current = static_cast<int>(m_actions.size());
    ActionInterval::stop();
}

// Copies the parts but not the progress; the new sequence adds up its own end times.
Action* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies = clonesOf(m_actions);
    return Sequence::create(copies);
}

// --- spawn ------------------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return autoreleased(new Spawn(actions)); }

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0) {
    m_actions = retainedCopies(actions, "Spawn");
    // Relies on m_duration being 0 from the base constructor, so an empty Spawn lasts 0.
    for (FiniteTimeAction* a : m_actions) m_duration = std::max(m_duration, a->getDuration());
}

Spawn::~Spawn() { releaseAll(m_actions); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Reset before the parts start, so the same Spawn can run again. The parts start together and
    // read the same node state; two that set the same property overwrite each other, and the later
    // one in the list wins.
    m_finished.assign(m_actions.size(), false);
    for (FiniteTimeAction* a : m_actions) a->startWithTarget(target);
}

// Scales time by the longest duration. With parts of 1 and 4, t = 0.5 is time 2: the first part is
// finished and the second gets update(0.5).
void Spawn::update(float t) {
    if (!m_target) return;
    const double now = t >= 1.0f ? m_duration : static_cast<double>(t) * m_duration;
    // m_target is tested on each pass because a part's callback may stop the whole Spawn.
    for (size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* a = m_actions[i];
        const double length = a->getDuration();
        if (t >= 1.0f || now + kTimeSlack >= length) {
            // Marked before update(1), so that if a callback in it stops the Spawn, Spawn::stop
            // passes over this part and the stop below is its only one.
            m_finished[i] = true;
            a->update(1.0f);
            a->stop();
        } else {
            // No division by zero here: a part of length 0 has already taken the branch above.
            a->update(static_cast<float>(now / length));
        }
    }
}

// Stops the parts still running. The size check covers a Spawn that was never started, whose
// m_finished is still empty.
void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (i < m_finished.size() && !m_finished[i]) {
            m_finished[i] = true;
            m_actions[i]->stop();
        }
    ActionInterval::stop();
}

Action* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies = clonesOf(m_actions);
    return Spawn::create(copies);
}

// --- repeat ---------------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: null action");
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

// The duration is fixed here from the inner action's, so 2 seconds repeated 3 times last 6. The
// inner action must not be null; create checks that first.
Repeat::Repeat(FiniteTimeAction* a, unsigned times)
    : ActionInterval(a->getDuration() * static_cast<float>(times)), m_inner(a), m_times(times) {
    m_inner->retain();
}

Repeat::~Repeat() { m_inner->release(); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_total = 0;
    // With times = 0 the inner action is neither started nor updated.
    m_innerRunning = m_times > 0;
    if (m_innerRunning) m_inner->startWithTarget(target);
}

// Works in rounds, not seconds: with 3 repetitions, t = 0.5 gives 1.5, so round one is finished
// and the inner action gets update(0.5). A long frame can complete several rounds in one call.
// kTimeSlack is thus a fraction of a round here.
void Repeat::update(float t) {
    if (!m_target) return;
    // Repetitions done so far, as a fraction.
    const double done = t >= 1.0f ? m_times : static_cast<double>(t) * m_times;
    while (m_total < m_times) {
        if (t >= 1.0f || done + kTimeSlack >= m_total + 1) {
            m_inner->update(1.0f);
            m_inner->stop();
            m_innerRunning = false;
            ++m_total;
            if (!m_target) break;  // stopped from inside a callback
            if (m_total < m_times) {
                // Restarting makes the inner action read the node's state again, which is what
                // lets a MoveBy carry on from where the last round ended.
                m_inner->startWithTarget(m_target);
                m_innerRunning = true;
            }
            continue;
        }
        m_inner->update(static_cast<float>(done - m_total));
        break;
    }
}

// Stops the inner action only if a round is open, then marks the rounds as used up so that the
// loop in update ends.
void Repeat::stop() {
    if (m_innerRunning) m_inner->stop();
    m_innerRunning = false;
    m_total = m_times;
    ActionInterval::stop();
}

Action* Repeat::clone() const { return Repeat::create(static_cast<FiniteTimeAction*>(m_inner->clone()), m_times); }

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: null action");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

RepeatForever::RepeatForever(ActionInterval* a) : m_inner(a) { m_inner->retain(); }

RepeatForever::~RepeatForever() { m_inner->release(); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

// Drives the inner action by step, not update, so that it keeps its own clock and tells when it is
// done.
void RepeatForever::step(float dt) {
    if (!m_target) return;
    m_inner->step(dt);
    // Carry the time past the end into the next round; a zero-length inner
    // action runs once a step.
    for (int rounds = 0; m_target && m_inner->isDone() && rounds < 1000; ++rounds) {
        // Read before the restart, which begins a new count. If the inner action has run 1.2 of a
        // duration of 1, the 0.2 left over goes into the next round, so the loop does not drift
        // against real time. The limit of 1000 rounds bounds the work when a long frame meets a
        // very short action.
        const float over = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        // The stop may have ended this action too, and then there is no target to restart on.
        if (!m_target) return;
        m_inner->startWithTarget(m_target);
        if (over <= 0 || m_inner->getDuration() <= 0) break;
        m_inner->step(over);
    }
}

void RepeatForever::stop() {
    m_inner->stop();
    Action::stop();
}

Action* RepeatForever::clone() const { return RepeatForever::create(static_cast<ActionInterval*>(m_inner->clone())); }

// --- easing ---------------------------------------------------------------------------------------------------

EaseAction* EaseAction::create(ActionInterval* inner, Curve curve, float rate) {
    if (!inner) {
        log("EaseAction: null action");
        return nullptr;
    }
    return autoreleased(new EaseAction(inner, curve, rate));
}

// Takes over the inner action's duration, since easing bends the pace and not the length.
EaseAction::EaseAction(ActionInterval* inner, Curve curve, float rate)
    : ActionInterval(inner->getDuration()), m_inner(inner), m_curve(curve), m_rate(rate) {
    m_inner->retain();
}

EaseAction::~EaseAction() { m_inner->release(); }

// The inner action is started but not stepped; its progress comes from update alone.
void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas that meet at 1. The value first reaches 1 at t = 1/2.75, about 0.36, then dips to
// 0.75, 0.9375 and 0.984375 before it settles at 1.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Maps linear progress to eased progress. The ends are pinned to 0 and 1 because actions test for
// t == 1 to land on their end value, and ElasticOut's formula does not give exactly 1 there. In
// between, BackOut and ElasticOut go above 1. The rate matters to In, Out and InOut alone.
float eased(EaseAction::Curve curve, float rate, float t) {
    using Curve = EaseAction::Curve;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
    case Curve::In:
        return std::pow(t, rate);
    // With rate 2, t = 0.5 gives about 0.71 here, against 0.25 for In. The rate must not be 0, as
    // it is a divisor.
    case Curve::Out:
        return std::pow(t, 1.0f / rate);
    case Curve::InOut: {
        // Joins two halves at 0.5: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        const float u = t * 2;
        return u < 1 ? 0.5f * std::pow(u, rate) : 1.0f - 0.5f * std::pow(2.0f - u, rate);
    }
    case Curve::BackOut: {
        const float overshoot = 1.70158f;
        const float u = t - 1;
        // Passes the end and comes back: t = 0.5 already gives about 1.09.
        return u * u * ((overshoot + 1) * u + overshoot) + 1;
    }
    case Curve::BounceOut:
        return bounceOut(t);
    case Curve::ElasticOut: {
        const float period = 0.3f;
        // A sine wave around 1 that fades by half with each 0.1 of t. The quarter-period shift
        // makes the formula 0 at t = 0, so the motion starts without a jump.
        return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * 2 * kPi / period) + 1;
    }
    case Curve::SineInOut:
        return -0.5f * (std::cos(kPi * t) - 1);
    }
    return t;
}
}  // namespace

// Needs no target check of its own, as the inner action handles a missing target.
void EaseAction::update(float t) { m_inner->update(eased(m_curve, m_rate, t)); }

void EaseAction::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

Action* EaseAction::clone() const {
    return EaseAction::create(static_cast<ActionInterval*>(m_inner->clone()), m_curve, m_rate);
}

// --- instant actions ---------------------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> callback) { return autoreleased(new CallFunc(std::move(callback))); }

void CallFunc::update(float t) {
    // Calling an empty std::function would throw, so an action without a callback does nothing.
    if (m_callback) m_callback();
}

// Copies the function object: values captured by copy are duplicated, while captured pointers and
// references still lead to the same objects.
Action* CallFunc::clone() const { return CallFunc::create(m_callback); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
    return autoreleased(new CallFuncN(std::move(callback)));
}

void CallFuncN::update(float t) {
    if (m_callback) m_callback(m_target);
}

Action* CallFuncN::clone() const { return CallFuncN::create(m_callback); }

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float t) {
    if (m_target) m_target->setVisible(true);
}
Action* Show::clone() const { return Show::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float t) {
    if (m_target) m_target->setVisible(false);
}
Action* Hide::clone() const { return Hide::create(); }

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }
void RemoveSelf::update(float t) {
    // The removal may stop this action while it is running, so m_target is not used after the
    // call.
    if (m_target) m_target->removeFromParentAndCleanup(true);
}
Action* RemoveSelf::clone() const { return RemoveSelf::create(); }

}  // namespace eng
