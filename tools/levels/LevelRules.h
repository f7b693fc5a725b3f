#pragma once
// The design rules a level source must keep, in one place for the level
// compiler, the map compiler and the level editor: every bubble on the grid,
// one bubble per cell, every bubble hanging from the ceiling through its
// neighbours, the colour count within the level's range, a budget and a
// target above 0, enough bubbles on the ceiling, and a block the game reads.
#include <string>
#include <vector>

#include "LevelSource.h"

namespace levels {

struct Cell {
    int row = 0, column = 0;
    bool operator==(const Cell& o) const { return row == o.row && column == o.column; }
};

struct Problem {
    std::string message;      // "row 3, column 5: not connected to the ceiling"
    std::vector<Cell> cells;  // the cells it concerns; empty: the level as a whole
};

// Every problem of a parsed level, in the order the compiler reports them.
// `playable`: a level of the game, whose ceiling must not collapse before the
// first shot (test levels may start that way).
std::vector<Problem> levelProblems(const Level& level, bool playable = true);

// The first problem ("row 3, column 5: ..."), empty for a sound level.
std::string checkLevel(const Level& level, bool playable = true);

// Reads, parses and checks the level source at `path`; false with `error`
// set to what is wrong ("<path>: row 3, column 5: ...").
bool loadCheckedLevel(const std::string& path, Level& level, std::string& error, bool playable = true);

}  // namespace levels
