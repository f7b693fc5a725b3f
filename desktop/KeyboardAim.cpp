/*
 * Turns aiming commands into touch phases sent to one sink. m_down records whether the imagined
 * finger is on the screen, which decides whether a turn begins or moves a touch and whether firing
 * must begin one first. Each touch begun here is thus ended or cancelled before another begins.
 */
#include "desktop/KeyboardAim.h"

#include <algorithm>
#include <cmath>

#include "data/BubbleGeometry.h"

namespace {

namespace BG = BubbleGeometry;

eng::Point point(const BG::FieldPoint& p) { return eng::Point(static_cast<float>(p.x), static_cast<float>(p.y)); }

// Below the launcher by more than the level's 30 units: a finger lifted
// there fires nothing.
eng::Point belowLauncher() { return point(BG::FIRING_POINT) - eng::Point(0, 70); }

}  // namespace

eng::Point KeyboardAim::aimPoint(int degrees) {
    // At 90 degrees the point lies 120 units straight above the firing point; at the lower limit
    // of 16 it is still about 33 units higher.
    const double radians = degrees * M_PI / 180.0;
    return point(BG::FIRING_POINT) +
           eng::Point(static_cast<float>(std::cos(radians) * kReach), static_cast<float>(std::sin(radians) * kReach));
}

void KeyboardAim::turn(int degrees) {
    // From 18 degrees, a turn of -5 stops at 16.
    m_angle = std::clamp(m_angle + degrees, kMinAngle, kMaxAngle);
    m_sink(m_down ? TouchPhase::Moved : TouchPhase::Began, aimPoint(m_angle));
    m_down = true;
}

void KeyboardAim::fire() {
    const eng::Point at = aimPoint(m_angle);
    if (!m_down) m_sink(TouchPhase::Began, at);
    m_sink(TouchPhase::Ended, at);
    m_down = false;
}

void KeyboardAim::swap() {
    liftWithoutFiring();
    const eng::Point swapPicture = point(BG::COUNTER_POINT);
    m_sink(TouchPhase::Began, swapPicture);
    m_sink(TouchPhase::Ended, swapPicture);
}

void KeyboardAim::reset() {
    if (m_down) m_sink(TouchPhase::Cancelled, belowLauncher());
    m_down = false;
    m_angle = kStartAngle;
}

void KeyboardAim::liftWithoutFiring() {
    if (!m_down) return;
    m_sink(TouchPhase::Moved, belowLauncher());
    m_sink(TouchPhase::Ended, belowLauncher());
    m_down = false;
}
