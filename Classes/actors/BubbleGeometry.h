#pragma once
// The field's bubble geometry, in screen units (H = visible screen height;
// the play rectangle's left edge is at x = 2).
namespace BubbleGeometry {

constexpr double RADIUS = 14.4;
constexpr double DIAMETER = 28.8;
constexpr double ROW_PITCH = 24.94153;      // DIAMETER x sqrt(3) / 2
constexpr double LATTICE_STEP = 7.2;        // resting bubbles' horizontal step
constexpr double LEFT_EDGE = 2;
constexpr double TOP_MARGIN = 30;           // the top line is H - TOP_MARGIN
constexpr double LOW_LINE_ROWS = 8;         // a shot below H - 30 - 8 rows moves the field up
constexpr int MAX_ROW_SHIFT = 4;            // rows the field may move up
constexpr float SHAKE_AMPLITUDE = 5;
constexpr float SHAKE_FALLOFF = 0.6f;       // amplitude lost per neighbour step
constexpr float SHAKE_SPEED = 0.1f;

inline double lowLine(double screenHeight) {
    return screenHeight - TOP_MARGIN - LOW_LINE_ROWS * ROW_PITCH;
}

}  // namespace BubbleGeometry
