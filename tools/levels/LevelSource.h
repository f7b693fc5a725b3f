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
#include "ContainerWriter.h"

namespace levels {

constexpr int FIELD_COLUMNS = 10;
constexpr double BUBBLE_DIAMETER = BubbleGeometry::DIAMETER;
constexpr double ROW_PITCH = BubbleGeometry::ROW_PITCH;
// Editor coordinates of the first bubble of the top row: the level-play
// screen maps (x, y) to (x + 2, H - 30 - (y - 1000)), so the top row's centre
// lands one radius below the ceiling line and x on the first column.
constexpr double FIRST_X = BubbleGeometry::RADIUS;
constexpr double FIRST_Y = 1000 + BubbleGeometry::RADIUS;

// Bubble code of a field character, -1 for an empty cell, -2 for a character
// with no meaning.
inline int codeForChar(char c) {
    if (c == '.') return -1;
    if (c >= '0' && c <= '5') return c - '0';
    if (c >= 'a' && c <= 'f') return 13 + (c - 'a');  // virus of colour c - 'a'
    if (c >= 'u' && c <= 'z') return 20 + (c - 'u');  // extra bubbles of colour c - 'u'
    switch (c) {
        case 'I': return 7;   // ice
        case 'F': return 8;   // fog
        case 'P': return 9;   // pulse
        case 'B': return 10;  // bomb
        case 'R': return 11;  // rainbow
        case 'C': return 12;  // coin
        case 'S': return 19;  // spider
        default: return -2;
    }
}

struct Bubble {
    int row = 0, column = 0, code = 0;
};

// Items the level start dialog offers when a source names none: add
// bubbles, bomb bubble, pulse bubble.
constexpr int DEFAULT_ITEM_CODE = 12;

struct Level {
    int bubbleCount = 0;
    int targetScore = 0;
    int itemCode = DEFAULT_ITEM_CODE;  // three decimal digits, one item id 0..6 per slot
    std::vector<Bubble> bubbles;
    int rows = 0;
};

inline int editorX(int row, int column) {
    return static_cast<int>(std::lround(FIRST_X + BUBBLE_DIAMETER * column + (row % 2 ? BUBBLE_DIAMETER / 2 : 0)));
}
inline int editorY(int row) { return static_cast<int>(std::lround(FIRST_Y + ROW_PITCH * row)); }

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
    if (!(words >> value) || value < 0 || value > 1000000) return "expected '" + key + " <number>'";
    if (key == "bubbles") {
        level.bubbleCount = static_cast<int>(value);
        haveBubbles = true;
    } else if (key == "target") {
        level.targetScore = static_cast<int>(value);
        haveTarget = true;
    } else if (key == "items") {
        if (value > 666) return "an item code has three digits";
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
inline std::string fieldRow(const std::string& cells, Level& level) {
    if (static_cast<int>(cells.size()) > FIELD_COLUMNS) return "more than 10 cells in a row";
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
        const char cell = cells[static_cast<size_t>(column)];
        const int code = codeForChar(cell);
        if (code == -2) return std::string("unknown cell '") + cell + "'";
        if (code >= 0) level.bubbles.push_back({level.rows, column, code});
    }
    ++level.rows;
    return "";
}

// Parses a level source. False with `error` set ("line N: ...") when the text
// is not a valid level.
inline bool parseLevel(const std::string& text, Level& level, std::string& error) {
    level = Level();
    std::istringstream in(text);
    std::string line;
    bool inField = false, haveBubbles = false, haveTarget = false;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::string compact;
        for (char c : line)
            if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
        if (compact.empty()) continue;
        const std::string problem =
            inField ? fieldRow(compact, level) : headerLine(line, level, inField, haveBubbles, haveTarget);
        if (!problem.empty()) {
            error = "line " + std::to_string(lineNo) + ": " + problem;
            return false;
        }
    }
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

// The level's actor table: one bubble record (kind 1, action = bubble code,
// Z order 0, no parameters) per cell, top row first.
inline std::vector<ActorRecord> levelRecords(const Level& level) {
    std::vector<ActorRecord> records;
    for (const Bubble& b : level.bubbles) {
        ActorRecord r;
        r.type = 1;
        r.action = b.code;
        r.x = editorX(b.row, b.column);
        r.y = editorY(b.row);
        records.push_back(r);
    }
    return records;
}

}  // namespace levels
