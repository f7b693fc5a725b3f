#pragma once
// A level source as the editor holds it: the header values and the cells of
// the field, and every line of the text it was read from, so that writing it
// back changes only what was edited (an unchanged source is written byte for
// byte as it was read). Reading never fails: what the compiler would refuse
// is kept and reported as a problem on its line or cell.
#include <string>
#include <vector>

#include "../levels/LevelRules.h"

namespace editor {

struct Header {
    int bubbles = 0;
    int target = 0;
    int itemCode = levels::DEFAULT_ITEM_CODE;
    int minColours = levels::MIN_COLOURS, maxColours = levels::MAX_COLOURS;
    bool operator==(const Header& o) const {
        return bubbles == o.bubbles && target == o.target && itemCode == o.itemCode && minColours == o.minColours &&
               maxColours == o.maxColours;
    }
    bool operator!=(const Header& o) const { return !(*this == o); }
};

// One bubble of the field as the source writes it (`cell` is its character,
// possibly one the compiler does not know).
struct SourceCell {
    int row = 0, column = 0;
    char cell = '0';
    bool operator==(const SourceCell& o) const { return row == o.row && column == o.column && cell == o.cell; }
};

class LevelDocument {
public:
    // A new level: the budget and target a designer starts from, no bubbles.
    static constexpr int NEW_BUBBLES = 30, NEW_TARGET = 5000;
    static LevelDocument blank();

    void read(const std::string& text);
    std::string write() const;

    Header header;
    std::vector<SourceCell> cells;  // top row first, then any placed one

    // The character on (row, column), '.' for an empty cell (the first one
    // when a cell holds two).
    char cellAt(int row, int column) const;
    // Puts `cell` on (row, column), replacing what was there; '.' empties it.
    // False when nothing changed.
    bool setCell(int row, int column, char cell);

    // The level the compiler would build from write() (known codes only).
    levels::Level level() const;
    // What the compiler would refuse: the lines it cannot read, unknown codes
    // on their cells, then the design rules (levelProblems).
    std::vector<levels::Problem> problems(bool playable = true) const;

private:
    enum class Role { Other, Bubbles, Target, Items, Colours, Field, Row, Place };
    struct Line {
        std::string text;  // as read, with its line end
        Role role = Role::Other;
        int row = -1;          // Role::Row: the field row it holds
        std::string rowCells;  // Role::Row: its cells, spaces removed
    };
    // The field as write() lays it out: the rows' cells and the bubbles that
    // need a "place" line (a second bubble of a cell, a cell off the rows).
    struct Layout {
        std::vector<std::string> rows;
        std::vector<SourceCell> placed;
    };
    Layout layout() const;
    std::string headerLine(const Line& line, Role role) const;
    static std::string rowText(int row, const std::string& cells);

    std::string m_text;  // as read
    std::vector<Line> m_lines;
    Header m_readHeader;
    std::vector<SourceCell> m_readCells;
    bool m_hasKey[8] = {};  // by Role: the source has that header line
    std::vector<levels::Problem> m_readProblems;
};

// The cell characters the level source knows, in the order of their codes.
const std::vector<char>& cellKinds();

}  // namespace editor
