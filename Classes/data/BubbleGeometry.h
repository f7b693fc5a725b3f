#pragma once
// The play field's geometry, in design units of the portrait screen
// (H = visible screen height, y grows upwards; the play rectangle's left
// edge is at x = 2). The game, its tests and the level tools all read it
// from here. Plain numbers only, so that tools without the engine use it.
namespace BubbleGeometry {

struct FieldPoint {
    double x, y;
};

// --- bubbles and their lattice ---------------------------------------------
constexpr double RADIUS = 14.4;
constexpr double DIAMETER = 28.8;
constexpr double DIAMETER_SQUARED = DIAMETER * DIAMETER;  // 829.44
constexpr double ROW_PITCH = 24.94153;                    // DIAMETER x sqrt(3) / 2
constexpr double LATTICE_STEP = 7.2;                      // resting bubbles' horizontal step
constexpr double NEIGHBOUR_DISTANCE = DIAMETER + 5;       // linked as neighbours within this
constexpr double LEFT_EDGE = 2;                           // the left wall; the right one is W - 2
constexpr double SIDE_LIMIT = LEFT_EDGE + RADIUS;         // a centre touching a side wall
constexpr double TOP_MARGIN = 30;                         // the top line is H - TOP_MARGIN
constexpr double LOW_LINE_ROWS = 8;                       // a shot below H - 30 - 8 rows moves the field up
constexpr double DOWN_LINE_ROWS = 6;                      // nothing below H - 30 - 6 rows: the field may move down
constexpr int MAX_ROW_SHIFT = 4;                          // rows the field may move up
constexpr double FIT_LINE_OFFSET = 194.04918;             // the load fits the field above H - this
constexpr float SHAKE_AMPLITUDE = 5;
constexpr float SHAKE_FALLOFF = 0.6f;  // amplitude lost per neighbour step
constexpr float SHAKE_SPEED = 0.1f;
constexpr float ROW_MOVE_STEP = 2.0f;  // a row move's step per frame

// --- the shot ----------------------------------------------------------------
constexpr double SHOT_SPEED = 18;          // metres per second (576 units)
constexpr double FINAL_FIRE_SPEED = 10.8;  // metres per second

// --- fixed places of the level-play screen -----------------------------------
constexpr FieldPoint FIRING_POINT = {160, 170};
constexpr FieldPoint WAITING_POINT = {160, 55};
constexpr FieldPoint LAUNCHER_POINT = {160, 100};
constexpr FieldPoint COUNTER_POINT = {159, 55};
constexpr FieldPoint DOG_POINT = {28, 180};
constexpr FieldPoint FINAL_FIRE_POINT = {160, 140};
constexpr FieldPoint BASKET_POINTS[5] = {{42, 60}, {106, 55}, {160, 57}, {217, 55}, {281, 60}};
// Two a side of the launcher: a ninja's picture and badge keep clear of the
// launcher character and of the aim line's dots at its flattest aim. Each x
// lies midway between two of the columns bubbles fall in (16.4 + 7.2 k): a
// bubble falling straight onto a ninja's crown would bounce there for good,
// and two ninjas of a side closer than these trap falling bubbles between
// them (the balance runs lose clears with either).
constexpr FieldPoint NINJA_PLACES[4] = {{48.8, 140}, {99.2, 126}, {221.6, 126}, {272, 130}};
constexpr double COUNTER_LABEL_DX = 25;   // the bubble counter right of the counter point
constexpr double COUNTER_EFFECT_DX = 50;  // +n / -n effects right of the counter point

inline double topLine(double screenHeight) { return screenHeight - TOP_MARGIN; }
inline double lowLine(double screenHeight) { return topLine(screenHeight) - LOW_LINE_ROWS * ROW_PITCH; }
inline double downLine(double screenHeight) { return topLine(screenHeight) - DOWN_LINE_ROWS * ROW_PITCH; }

}  // namespace BubbleGeometry
