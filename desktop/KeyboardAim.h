#pragma once
// Plays a level from the keyboard by making the touches a finger would, so
// the level sees (and a recording keeps) nothing but touches. Left and Right
// turn the aim by a degree (five with Shift) and hold a finger down on the
// aim; Space or Enter lifts it, which fires; Tab taps the swap picture,
// first sliding a held finger below the launcher, where lifting it does not
// fire. The aim keeps to the level's own rule: never flatter than 15
// degrees above the horizontal.
#include <functional>

#include "desktop/TouchRecording.h"
#include "engine/base/Geometry.h"

class KeyboardAim {
public:
    using TouchSink = std::function<void(TouchPhase phase, const eng::Point& design)>;

    // Degrees above the horizontal, to the right at 0: straight up to start,
    // and the limits the aim turns between.
    static constexpr int kStartAngle = 90;
    static constexpr int kMinAngle = 16;
    static constexpr int kMaxAngle = 180 - kMinAngle;
    // How far from the firing point the finger is put: far enough that even
    // the flattest aim lies more than 30 units above it.
    static constexpr float kReach = 120;

    explicit KeyboardAim(TouchSink sink) : m_sink(std::move(sink)) {}

    // Positive degrees turn left (anticlockwise), negative right.
    void turn(int degrees);
    void fire();
    void swap();
    // The level has gone: a finger still down is cancelled (below the
    // launcher, where it aims at nothing), and the aim starts upright again.
    void reset();

    int angle() const { return m_angle; }
    bool fingerDown() const { return m_down; }
    // Where the finger goes for an aim of `degrees`.
    static eng::Point aimPoint(int degrees);

private:
    void liftWithoutFiring();

    TouchSink m_sink;
    int m_angle = kStartAngle;
    bool m_down = false;
};
