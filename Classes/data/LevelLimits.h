#pragma once
// What a level block and a map marker may hold: the level and map compilers
// (tools/levels) refuse a source beyond these limits, and the game refuses a
// container that holds more, so a damaged or hand-made file cannot give a
// level that never ends. Plain numbers only, so that tools without the
// engine use them (the include is relative for the same reason).
#include <cmath>

#include "BubbleGeometry.h"

namespace LevelLimits {

// Records in one block of a container, a level or a map page.
constexpr int MAX_RECORDS = 800;

// The record kind of a bubble in a level block.
constexpr int BUBBLE_KIND = 1;

// The record kind of a level marker in a map page, and its parameters: the
// level id, its first path dot, the target score, the bubble budget and the
// items offered.
constexpr int MARKER_KIND = 4;
constexpr int MARKER_PARAMS = 5;

// --- the field's lattice -------------------------------------------------------
constexpr int FIELD_COLUMNS = 10;
// Deepest field a level may hold (the cluster must still fit above the
// launcher once the top rows are cleared).
constexpr int MAX_ROWS = 30;
// Odd rows sit half a bubble to the right, so their last cell would overlap
// the right wall: they hold one cell fewer.
constexpr int rowCells(int row) { return row % 2 ? FIELD_COLUMNS - 1 : FIELD_COLUMNS; }

// Editor coordinates of the first bubble of the top row: the level-play
// screen maps (x, y) to (x + 2, H - 30 - (y - 1000)), so the top row's centre
// lands one radius below the ceiling line and x on the first column.
constexpr double FIRST_X = BubbleGeometry::RADIUS;
constexpr double FIRST_Y = 1000 + BubbleGeometry::RADIUS;

inline int editorX(int row, int column) {
    return static_cast<int>(
        std::lround(FIRST_X + BubbleGeometry::DIAMETER * column + (row % 2 ? BubbleGeometry::DIAMETER / 2 : 0)));
}
inline int editorY(int row) { return static_cast<int>(std::lround(FIRST_Y + BubbleGeometry::ROW_PITCH * row)); }

// The cell whose editor place is exactly (x, y); false when no cell of the
// field sits there.
inline bool latticeCell(int x, int y, int& row, int& column) {
    const long r = std::lround((y - FIRST_Y) / BubbleGeometry::ROW_PITCH);
    if (r < 0 || r >= MAX_ROWS || editorY(static_cast<int>(r)) != y) return false;
    const double shift = r % 2 ? BubbleGeometry::DIAMETER / 2 : 0;
    const long c = std::lround((x - FIRST_X - shift) / BubbleGeometry::DIAMETER);
    if (c < 0 || c >= rowCells(static_cast<int>(r)) || editorX(static_cast<int>(r), static_cast<int>(c)) != x)
        return false;
    row = static_cast<int>(r);
    column = static_cast<int>(c);
    return true;
}

// --- bubble codes --------------------------------------------------------------
// 0..5 colours, 7 ice, 8 fog, 9 pulse, 10 bomb, 11 rainbow, 12 coin, 13..18
// viruses, 19 spider, 20..25 extra bubbles; 6 and everything past 25 mean
// nothing.
constexpr int LAST_BUBBLE_CODE = 25;
constexpr bool isBubbleCode(int code) { return code >= 0 && code <= LAST_BUBBLE_CODE && code != 6; }

// --- what a level start hands the level ----------------------------------------
constexpr int MAX_BUBBLE_BUDGET = 999;     // bubbles a level starts with
constexpr int MAX_TARGET_SCORE = 1000000;  // a level's target score
constexpr bool budgetAllowed(long bubbles) { return bubbles >= 1 && bubbles <= MAX_BUBBLE_BUDGET; }
constexpr bool targetAllowed(long score) { return score >= 1 && score <= MAX_TARGET_SCORE; }

}  // namespace LevelLimits
