#pragma once
// Readable level sources (assets/levels/*.txt, format in docs/formats.md)
// and their actor tables. Header-only so that the tests read sources exactly
// as the level compiler does.
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../Classes/actors/BubbleGeometry.h"
#include "../../Classes/data/LevelLimits.h"
#include "ContainerWriter.h"
#include "SourceLines.h"

namespace levels {

using LevelLimits::FIELD_COLUMNS;
constexpr double BUBBLE_DIAMETER = BubbleGeometry::DIAMETER;
constexpr double ROW_PITCH = BubbleGeometry::ROW_PITCH;
using LevelLimits::FIRST_X;
using LevelLimits::FIRST_Y;

// Bubble code of a field character, -1 for an empty cell, -2 for a character
// with no meaning.
inline int codeForChar(char c) {
    if (c == '.') return -1;
    if (c >= '0' && c <= '5') return c - '0';
    if (c >= 'a' && c <= 'f') return 13 + (c - 'a');  // virus of colour c - 'a'
    if (c >= 'u' && c <= 'z') return 20 + (c - 'u');  // extra bubbles of colour c - 'u'
    switch (c) {
    case 'I':
        return 7;  // ice
    case 'F':
        return 8;  // fog
    case 'P':
        return 9;  // pulse
    case 'B':
        return 10;  // bomb
    case 'R':
        return 11;  // rainbow
    case 'C':
        return 12;  // coin
    case 'S':
        return 19;  // spider
    default:
        return -2;
    }
}

struct Bubble {
    int row = 0, column = 0, code = 0;
    int line = 0;  // source line it came from
};

using LevelLimits::MAX_ROWS;
using LevelLimits::rowCells;
// The ceiling collapses once four or fewer bubbles hang from it, so a level
// starts with more.
constexpr int MIN_TOP_ROW = 5;

// The colour of a bubble code (colours, viruses and extra bubbles), -1 for
// a special bubble without a colour.
inline int colourOf(int code) {
    if (code >= 0 && code <= 5) return code;
    if (code >= 13 && code <= 18) return code - 13;
    if (code >= 20 && code <= 25) return code - 20;
    return -1;
}

// Items the level start dialog offers when a source names none: add
// bubbles, bomb bubble, pulse bubble.
constexpr int DEFAULT_ITEM_CODE = 12;

struct Level {
    int bubbleCount = 0;
    int targetScore = 0;
    int itemCode = DEFAULT_ITEM_CODE;  // three decimal digits, one item id 0..6 per slot
    // How many colours the level may use (a design guard against a stray colour).
    int minColours = 1, maxColours = 6;
    std::vector<Bubble> bubbles;
    int rows = 0;
};

// "row 3, column 5" (counted from 1, as a designer reads the field).
inline std::string cellName(int row, int column) {
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

using LevelLimits::editorX;
using LevelLimits::editorY;

// A line before "field": "bubbles <n>", "target <n>" or "items <code>" (or "field" itself,
// which sets `inField`). Returns what is wrong with it, empty when accepted.
inline std::string headerLine(const std::string& line, Level& level, bool& inField, bool& haveBubbles,
                              bool& haveTarget) {
    std::istringstream words(line);
    std::string key;
    long value = 0;
    words >> key;
    if (key == "field") {
        inField = true;
        return "";
    }
    if (!(words >> value) || value < -1000000 || value > 1000000) return "expected '" + key + " <number>'";
    if (key == "colours") {
        long most = 0;
        if (!(words >> most) || value < 1 || most < value || most > 6)
            return "expected 'colours <least> <most>' within 1..6";
        level.minColours = static_cast<int>(value);
        level.maxColours = static_cast<int>(most);
        return "";
    }
    if (key == "bubbles") {
        level.bubbleCount = static_cast<int>(value);
        haveBubbles = true;
    } else if (key == "target") {
        level.targetScore = static_cast<int>(value);
        haveTarget = true;
    } else if (key == "items") {
        if (value < 0 || value > 666) return "an item code has three digits";
        for (long code = value; code > 0; code /= 10)
            if (code % 10 > 6) return "every digit of an item code is an item id 0..6";
        level.itemCode = static_cast<int>(value);
    } else {
        return "unknown key '" + key + "'";
    }
    return "";
}

// One row of the field, spaces removed. Returns what is wrong with it,
// empty when accepted.
inline std::string fieldRow(const std::string& cells, Level& level, int lineNo) {
    if (static_cast<int>(cells.size()) > FIELD_COLUMNS) return "more than 10 cells in a row";
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
        const char cell = cells[static_cast<size_t>(column)];
        const int code = codeForChar(cell);
        if (code == -2) return cellName(level.rows, column) + ": unknown code '" + cell + "'";
        if (code >= 0) level.bubbles.push_back({level.rows, column, code, lineNo});
    }
    ++level.rows;
    return "";
}

// "place <row> <column> <cell>" (row and column from 1): one more bubble on
// a cell of the field drawn so far, e.g. a single special bubble.
inline std::string placeLine(const std::string& line, Level& level, int lineNo) {
    std::istringstream words(line);
    std::string key, cell;
    int row = 0, column = 0;
    if (!(words >> key >> row >> column >> cell) || cell.size() != 1) return "expected 'place <row> <column> <cell>'";
    const int code = codeForChar(cell[0]);
    if (code < 0) return cellName(row - 1, column - 1) + ": unknown code '" + cell + "'";
    level.bubbles.push_back({row - 1, column - 1, code, lineNo});
    if (row > level.rows) level.rows = row;
    return "";
}

// Parses a level source. False with `error` set ("line N: ...") when the text
// is not a valid level.
inline bool parseLevel(const std::string& text, Level& level, std::string& error) {
    level = Level();
    bool inField = false, haveBubbles = false, haveTarget = false;
    if (!forEachSourceLine(text, error, [&](const std::string& line, int lineNo) -> std::string {
            std::string compact;
            for (char c : line)
                if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
            const bool place = compact.compare(0, 5, "place") == 0;
            return place     ? (inField ? placeLine(line, level, lineNo) : "'place' belongs after 'field'")
                   : inField ? fieldRow(compact, level, lineNo)
                             : headerLine(line, level, inField, haveBubbles, haveTarget);
        }))
        return false;
    if (!haveBubbles || !haveTarget || !inField) {
        error = "a level needs 'bubbles', 'target' and a 'field'";
        return false;
    }
    if (level.bubbles.empty()) {
        error = "the field holds no bubble";
        return false;
    }
    return true;
}

// The design checks the compiler makes on a parsed level: every bubble on
// the grid, one bubble per cell, every bubble hanging from the ceiling
// through its neighbours, the colour count within the level's range, a
// budget and a target above 0. Returns the first problem ("row 3, column 5:
// ..."), empty for a sound level.
// `playable`: a level of the game, whose ceiling must not collapse before the
// first shot (test levels may start that way).
inline std::string checkLevel(const Level& level, bool playable = true) {
    if (!LevelLimits::budgetAllowed(level.bubbleCount))
        return "the bubble budget must lie in 1.." + std::to_string(LevelLimits::MAX_BUBBLE_BUDGET);
    if (!LevelLimits::targetAllowed(level.targetScore))
        return "the target score must lie in 1.." + std::to_string(LevelLimits::MAX_TARGET_SCORE);
    if (static_cast<int>(level.bubbles.size()) > LevelLimits::MAX_RECORDS)
        return "more than " + std::to_string(LevelLimits::MAX_RECORDS) + " bubbles";
    int topRow = 0;
    for (const Bubble& b : level.bubbles) topRow += b.row == 0 ? 1 : 0;
    if (playable && topRow < MIN_TOP_ROW)
        return "row 1: " + std::to_string(topRow) + " bubbles hang from the ceiling, a level needs at least " +
               std::to_string(MIN_TOP_ROW) + " (fewer bring the ceiling down at once)";
    std::vector<std::vector<int>> cells(MAX_ROWS, std::vector<int>(FIELD_COLUMNS, -1));
    for (size_t i = 0; i < level.bubbles.size(); ++i) {
        const Bubble& b = level.bubbles[i];
        if (b.row < 0 || b.row >= MAX_ROWS || b.column < 0 || b.column >= rowCells(b.row))
            return cellName(b.row, b.column) +
                   ": off the grid (rows 1, 3, 5 ... hold 10 cells, rows 2, 4 ... hold 9, at most " +
                   std::to_string(MAX_ROWS) + " rows)";
        if (!LevelLimits::isBubbleCode(b.code))
            return cellName(b.row, b.column) + ": bubble code " + std::to_string(b.code) + " means nothing";
        int& cell = cells[static_cast<size_t>(b.row)][static_cast<size_t>(b.column)];
        if (cell >= 0) return cellName(b.row, b.column) + ": two bubbles in one cell";
        cell = static_cast<int>(i);
    }
    // Hanging: a walk from the top row over the six neighbours of each cell.
    std::vector<std::vector<bool>> held(MAX_ROWS, std::vector<bool>(FIELD_COLUMNS, false));
    std::vector<std::pair<int, int>> open;
    for (int column = 0; column < FIELD_COLUMNS; ++column)
        if (cells[0][static_cast<size_t>(column)] >= 0) {
            held[0][static_cast<size_t>(column)] = true;
            open.push_back({0, column});
        }
    while (!open.empty()) {
        const auto [row, column] = open.back();
        open.pop_back();
        const int shift = row % 2;  // odd rows: the neighbours above and below are columns c and c + 1
        const int near[6][2] = {{0, -1}, {0, 1}, {-1, shift - 1}, {-1, shift}, {1, shift - 1}, {1, shift}};
        for (const auto& d : near) {
            const int r = row + d[0], c = column + d[1];
            if (r < 0 || r >= MAX_ROWS || c < 0 || c >= FIELD_COLUMNS) continue;
            if (cells[static_cast<size_t>(r)][static_cast<size_t>(c)] < 0 ||
                held[static_cast<size_t>(r)][static_cast<size_t>(c)])
                continue;
            held[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
            open.push_back({r, c});
        }
    }
    for (const Bubble& b : level.bubbles)
        if (!held[static_cast<size_t>(b.row)][static_cast<size_t>(b.column)])
            return cellName(b.row, b.column) + ": not connected to the ceiling";
    bool used[6] = {};
    int colours = 0;
    for (const Bubble& b : level.bubbles) {
        const int colour = colourOf(b.code);
        if (colour >= 0 && !used[colour]) {
            used[colour] = true;
            ++colours;
            if (colours > level.maxColours)
                return cellName(b.row, b.column) + ": colour " + std::to_string(colour) + " makes " +
                       std::to_string(colours) + " colours, the level allows " + std::to_string(level.minColours) +
                       ".." + std::to_string(level.maxColours);
        }
    }
    if (colours < level.minColours)
        return std::to_string(colours) + " colours, the level needs " + std::to_string(level.minColours) + ".." +
               std::to_string(level.maxColours);
    return "";
}

// Reads, parses and checks the level source at `path`; false with `error`
// set to what is wrong ("<path>: row 3, column 5: ...").
inline bool loadCheckedLevel(const std::string& path, Level& level, std::string& error, bool playable = true) {
    std::string text, problem;
    if (!readTextFile(path, text)) {
        error = path + ": cannot read";
        return false;
    }
    if (!parseLevel(text, level, problem) || !(problem = checkLevel(level, playable)).empty()) {
        error = path + ": " + problem;
        return false;
    }
    return true;
}

// The level's actor table: one bubble record (kind 1, action = bubble code,
// Z order 0, no parameters) per cell, top row first.
inline std::vector<ActorRecord> levelRecords(const Level& level) {
    std::vector<ActorRecord> records;
    for (const Bubble& b : level.bubbles) {
        ActorRecord r;
        r.type = LevelLimits::BUBBLE_KIND;
        r.action = b.code;
        r.x = editorX(b.row, b.column);
        r.y = editorY(b.row);
        records.push_back(r);
    }
    return records;
}

}  // namespace levels
