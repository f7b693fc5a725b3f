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

#include "../../Classes/data/BubbleGeometry.h"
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
// Most records a level block may hold.
constexpr size_t MAX_RECORDS = LevelLimits::MAX_RECORDS;
// Header numbers are read within +-this.
constexpr long MAX_HEADER_VALUE = 1000000;
// Item ids run 0..this (one decimal digit per slot of an item code).
constexpr int MAX_ITEM_ID = 6;
// The range a `colours` line may give.
constexpr int MIN_COLOURS = 1, MAX_COLOURS = 6;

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

// What is wrong with an item code (three decimal digits, one item id 0..6
// per slot), empty when it is sound.
inline std::string itemCodeProblem(long code) {
    if (code < 0 || code > MAX_ITEM_ID * 111) return "an item code has three digits";
    for (long rest = code; rest > 0; rest /= 10)
        if (rest % 10 > MAX_ITEM_ID)
            return "every digit of an item code is an item id 0.." + std::to_string(MAX_ITEM_ID);
    return "";
}

// What is wrong with a colour range, empty when it is sound.
inline std::string colourRangeProblem(long least, long most) {
    if (least < MIN_COLOURS || most < least || most > MAX_COLOURS)
        return "expected 'colours <least> <most>' within " + std::to_string(MIN_COLOURS) + ".." +
               std::to_string(MAX_COLOURS);
    return "";
}

// "row 3, column 5: unknown code 'Q'".
inline std::string unknownCodeProblem(int row, int column, char cell) {
    return cellName(row, column) + ": unknown code '" + std::string(1, cell) + "'";
}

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
    if (!(words >> value) || value < -MAX_HEADER_VALUE || value > MAX_HEADER_VALUE)
        return "expected '" + key + " <number>'";
    if (key == "colours") {
        long most = 0;
        if (!(words >> most) || !colourRangeProblem(value, most).empty()) return colourRangeProblem(value, most);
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
        if (!itemCodeProblem(value).empty()) return itemCodeProblem(value);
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
        if (code == -2) return unknownCodeProblem(level.rows, column, cell);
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
    if (code < 0) return unknownCodeProblem(row - 1, column - 1, cell[0]);
    level.bubbles.push_back({row - 1, column - 1, code, lineNo});
    if (row > level.rows) level.rows = row;
    return "";
}

constexpr const char* MISSING_PARTS_PROBLEM = "a level needs 'bubbles', 'target' and a 'field'";
constexpr const char* NO_BUBBLE_PROBLEM = "the field holds no bubble";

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
        error = MISSING_PARTS_PROBLEM;
        return false;
    }
    if (level.bubbles.empty()) {
        error = NO_BUBBLE_PROBLEM;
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
