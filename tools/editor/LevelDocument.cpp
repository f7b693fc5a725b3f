/*
 * Reads a level source into header values and a list of cells, and writes it back with as little
 * change as possible. read() gives each line a role and keeps its text, together with a copy of
 * the header and cells as they were read. write() compares the present values with that copy, then
 * walks the same lines and replaces those whose content differs. layout() decides which bubbles
 * fit into field rows and which need a "place" line, and both write() and level() go through it,
 * so the built level follows the written text.
 */
#include "LevelDocument.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace editor {

namespace {

std::string withoutComment(const std::string& text) {
    std::string content = text.substr(0, text.find('#'));
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.pop_back();
    return content;
}

bool blankText(const std::string& s) { return s.find_first_not_of(" \t\n\v\f\r") == std::string::npos; }

// A row may be written "1 2 . 3" or "12.3"; both become "12.3", so a character's index is its
// column.
std::string compact(const std::string& s) {
    std::string out;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

std::string lineEnd(const std::string& text) {
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) return "\r\n";
    return !text.empty() && text.back() == '\n' ? "\n" : "";
}

// Makes a short row comparable with a full one: "12" counts as the same as "12" followed by dots.
// A row longer than the field is not cut, so it never equals a row of layout(), which has exactly
// FIELD_COLUMNS cells.
std::string padded(std::string cells) {
    if (cells.size() < static_cast<size_t>(levels::FIELD_COLUMNS))
        cells.resize(static_cast<size_t>(levels::FIELD_COLUMNS), '.');
    return cells;
}

bool before(const SourceCell& a, int row, int column) { return a.row < row || (a.row == row && a.column < column); }

}  // namespace

const std::vector<char>& cellKinds() {
    static const std::vector<char> kinds = [] {
        std::vector<char> out;
        for (int c = 33; c < 127; ++c)
            if (levels::codeForChar(static_cast<char>(c)) >= 0) out.push_back(static_cast<char>(c));
        std::stable_sort(out.begin(), out.end(),
                         [](char a, char b) { return levels::codeForChar(a) < levels::codeForChar(b); });
        return out;
    }();
    return kinds;
}

LevelDocument LevelDocument::blank() {
    LevelDocument doc;
    doc.read("");
    doc.header.bubbles = NEW_BUBBLES;
    doc.header.target = NEW_TARGET;
    return doc;
}

// Does not stop at a bad line: it notes the problem, leaves the role as Other and goes on, so
// write() copies that line unchanged. Blank and comment lines also stay Other and take no row
// number, even inside the field.
void LevelDocument::read(const std::string& text) {
    *this = LevelDocument();
    m_text = text;
    levels::Level parsed;
    bool inField = false, haveBubbles = false, haveTarget = false;
    int rowIndex = 0;
    size_t start = 0;
    for (int lineNo = 1; start < text.size(); ++lineNo) {
        const size_t end = text.find('\n', start);
        Line line;
        line.text = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        start = end == std::string::npos ? text.size() : end + 1;
        const std::string content = withoutComment(line.text);
        const std::string cellsOf = compact(content);
        auto problem = [&](const std::string& what) {
            m_readProblems.push_back({"line " + std::to_string(lineNo) + ": " + what, {}});
        };
        if (blankText(content)) {
        } else if (cellsOf.compare(0, 5, "place") == 0) {
            // Tested ahead of the row case, since inside the field such a line would otherwise be
            // taken for a row of cells.
            std::istringstream words(content);
            std::string key, cell;
            long row = 0, column = 0;
            if (!inField)
                problem("'place' belongs after 'field'");
            else if (!(words >> key >> row >> column >> cell) || cell.size() != 1)
                problem("expected 'place <row> <column> <cell>'");
            else {
                // Far off the grid is off the grid: the numbers are kept small.
                const int r = static_cast<int>(std::clamp(row, -1L, long(levels::MAX_ROWS) + 1)) - 1;
                // The source counts from 1 and the cells from 0: "place 3 2 5" gives row 2, column
                // 1. A 0 becomes -1 and a number past the limit becomes the limit itself, both
                // outside the grid but small enough for int.
                const int c = static_cast<int>(std::clamp(column, -1L, long(levels::FIELD_COLUMNS) + 1)) - 1;
                // A '.' must not enter `cells`, because layout() reads '.' as a free spot and
                // would treat the cell as empty.
                if (cell[0] == '.') {
                    problem(levels::unknownCodeProblem(r, c, '.'));
                } else {
                    line.role = Role::Place;
                    cells.push_back({r, c, cell[0]});
                }
            }
        } else if (inField) {
            line.role = Role::Row;
            line.row = rowIndex++;
            line.rowCells = cellsOf;
            for (size_t column = 0; column < cellsOf.size(); ++column)
                if (cellsOf[column] != '.') cells.push_back({line.row, static_cast<int>(column), cellsOf[column]});
        } else {
            const std::string what = levels::headerLine(content, parsed, inField, haveBubbles, haveTarget);
            std::istringstream words(content);
            std::string key;
            words >> key;
            if (!what.empty())
                problem(what);
            else if (key == "field")
                line.role = Role::Field;
            else
                line.role = key == "bubbles"  ? Role::Bubbles
                            : key == "target" ? Role::Target
                            : key == "items"  ? Role::Items
                                              : Role::Colours;
            m_hasKey[static_cast<int>(line.role)] = true;
        }
        m_lines.push_back(line);
    }
    header.bubbles = parsed.bubbleCount;
    header.target = parsed.targetScore;
    header.itemCode = parsed.itemCode;
    header.minColours = parsed.minColours;
    header.maxColours = parsed.maxColours;
    // The state write() compares with; an edit that is later reversed matches it again and gives
    // the read text back.
    m_readHeader = header;
    m_readCells = cells;
}

// Where two bubbles share a cell, the first in `cells` takes the spot in the row and the later one
// is placed. Rows grow just as far as the lowest bubble inside the grid: one in row 4 makes rows 0
// to 4, and the empty ones above it are dots.
LevelDocument::Layout LevelDocument::layout() const {
    Layout out;
    for (const SourceCell& c : cells) {
        const bool inRows = c.row >= 0 && c.row < levels::MAX_ROWS && c.column >= 0 && c.column < levels::FIELD_COLUMNS;
        if (inRows && static_cast<int>(out.rows.size()) <= c.row)
            out.rows.resize(static_cast<size_t>(c.row) + 1, std::string(levels::FIELD_COLUMNS, '.'));
        if (inRows && out.rows[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)] == '.')
            out.rows[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)] = c.cell;
        else
            out.placed.push_back(c);
    }
    return out;
}

std::string LevelDocument::rowText(int row, const std::string& rowCells) {
    // Odd rows get a leading space, so row 1 with "12." becomes " 1 2 .".
    std::string out = row % 2 ? " " : "";
    for (size_t i = 0; i < rowCells.size(); ++i) {
        if (i) out += ' ';
        out += rowCells[i];
    }
    return out;
}

std::string LevelDocument::headerLine(const Line& line, Role role) const {
    std::string values, key;
    bool same = false;
    switch (role) {
    case Role::Bubbles:
        key = "bubbles", values = std::to_string(header.bubbles), same = header.bubbles == m_readHeader.bubbles;
        break;
    case Role::Target:
        key = "target", values = std::to_string(header.target), same = header.target == m_readHeader.target;
        break;
    case Role::Items:
        key = "items", values = std::to_string(header.itemCode), same = header.itemCode == m_readHeader.itemCode;
        break;
    default:
        key = "colours", values = std::to_string(header.minColours) + " " + std::to_string(header.maxColours);
        same = header.minColours == m_readHeader.minColours && header.maxColours == m_readHeader.maxColours;
        break;
    }
    if (same && !line.text.empty()) return line.text;
    // The values change; what follows them (spaces, a comment, the line end) stays.
    const std::string content = withoutComment(line.text);
    // Take "bubbles 30  # easy" with 35 bubbles: the last value ends at index 9, the tail is "  #
    // easy" with its line end, and the result is "bubbles 35  # easy".
    const size_t last = content.find_last_not_of(" \t\v\f\r");
    const std::string tail = line.text.empty() ? "\n" : line.text.substr(last == std::string::npos ? 0 : last + 1);
    return key + " " + values + tail;
}

std::string LevelDocument::write() const {
    if (header == m_readHeader && cells == m_readCells) return m_text;
    const Layout field = layout();
    size_t lastFieldLine = m_lines.size();
    int readRows = 0;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].role == Role::Row || m_lines[i].role == Role::Field) {
            lastFieldLine = i;
            readRows += m_lines[i].role == Role::Row ? 1 : 0;
        }
    std::string out;
    auto missingHeaders = [&] {
        const Line none;
        if (!m_hasKey[static_cast<int>(Role::Bubbles)]) out += headerLine(none, Role::Bubbles);
        if (!m_hasKey[static_cast<int>(Role::Target)]) out += headerLine(none, Role::Target);
        if (!m_hasKey[static_cast<int>(Role::Items)] && header.itemCode != levels::DEFAULT_ITEM_CODE)
            out += headerLine(none, Role::Items);
        if (!m_hasKey[static_cast<int>(Role::Colours)] &&
            (header.minColours != levels::MIN_COLOURS || header.maxColours != levels::MAX_COLOURS))
            out += headerLine(none, Role::Colours);
    };
    auto restOfField = [&] {
        // A last line without a newline would otherwise run into the first row or "place" added
        // after it.
        if (!out.empty() && out.back() != '\n') out += '\n';
        for (size_t r = static_cast<size_t>(readRows); r < field.rows.size(); ++r)
            out += rowText(static_cast<int>(r), field.rows[r]) + "\n";
        for (const SourceCell& c : field.placed)
            out += "place " + std::to_string(c.row + 1) + " " + std::to_string(c.column + 1) + " " + c.cell + "\n";
    };
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        switch (line.role) {
        case Role::Other:
            out += line.text;
            break;
        case Role::Field:
            // Header lines must come before "field", since read() takes what follows it for rows.
            missingHeaders();
            out += line.text;
            break;
        case Role::Row: {
            const size_t r = static_cast<size_t>(line.row);
            // `now` is empty when the layout has no such row. A line that was all dots then stays
            // as it is, and one that held bubbles is dropped; this shifts no row of the layout,
            // because those all lie above it.
            const std::string now = r < field.rows.size() ? field.rows[r] : std::string();
            if (padded(line.rowCells) == padded(now))
                out += line.text;
            else if (r < field.rows.size())
                out += rowText(line.row, now) + lineEnd(line.text);
            break;
        }
        // Old "place" lines are dropped, as restOfField() writes the placed bubbles anew from the
        // layout.
        case Role::Place:
            break;
        default:
            out += headerLine(line, line.role);
            break;
        }
        if (i == lastFieldLine) restOfField();
    }
    if (lastFieldLine == m_lines.size()) {
        if (!out.empty() && out.back() != '\n') out += '\n';
        missingHeaders();
        out += "field\n";
        restOfField();
    }
    return out;
}

char LevelDocument::cellAt(int row, int column) const {
    for (const SourceCell& c : cells)
        if (c.row == row && c.column == column) return c.cell;
    return '.';
}

bool LevelDocument::setCell(int row, int column, char cell) {
    auto at = [&](const SourceCell& c) { return c.row == row && c.column == column; };
    const auto first = std::find_if(cells.begin(), cells.end(), at);
    if (first == cells.end()) {
        if (cell == '.') return false;
        // The new cell goes in before the first one that does not sort before it: with cells at
        // (0,1) and (1,0), one at (0,5) lands between them.
        const auto place =
            std::find_if(cells.begin(), cells.end(), [&](const SourceCell& c) { return !before(c, row, column); });
        cells.insert(place, {row, column, cell});
        return true;
    }
    // Painting the same character on a cell that holds two bubbles still counts as a change,
    // because the second one is removed.
    const bool alone = std::count_if(cells.begin(), cells.end(), at) == 1;
    if (alone && first->cell == cell) return false;
    if (cell == '.') {
        cells.erase(std::remove_if(cells.begin(), cells.end(), at), cells.end());
        return true;
    }
    first->cell = cell;
    cells.erase(std::remove_if(first + 1, cells.end(), at), cells.end());
    return true;
}

levels::Level LevelDocument::level() const {
    levels::Level level;
    level.bubbleCount = header.bubbles;
    level.targetScore = header.target;
    level.itemCode = header.itemCode;
    level.minColours = header.minColours;
    level.maxColours = header.maxColours;
    const Layout field = layout();
    // An unknown character yields no bubble, but its row still counts towards level.rows. A placed
    // cell above the grid, such as row -2, cannot lower the count.
    auto add = [&](int row, int column, char cell) {
        const int code = levels::codeForChar(cell);
        if (code >= 0) level.bubbles.push_back({row, column, code, 0});
        level.rows = std::max(level.rows, row + 1);
    };
    for (size_t r = 0; r < field.rows.size(); ++r)
        for (size_t c = 0; c < field.rows[r].size(); ++c)
            if (field.rows[r][c] != '.') add(static_cast<int>(r), static_cast<int>(c), field.rows[r][c]);
    for (const SourceCell& c : field.placed) add(c.row, c.column, c.cell);
    return level;
}

// Problems of lines stay until the next read(), as write() keeps those lines. Unknown codes are
// reported on their cells here, because level() leaves them out and the rules would not see them.
std::vector<levels::Problem> LevelDocument::problems(bool playable) const {
    std::vector<levels::Problem> out = m_readProblems;
    for (const SourceCell& c : cells)
        if (levels::codeForChar(c.cell) < 0)
            out.push_back({levels::unknownCodeProblem(c.row, c.column, c.cell), {{c.row, c.column}}});
    const levels::Level built = level();
    if (built.bubbles.empty()) out.push_back({levels::NO_BUBBLE_PROBLEM, {}});
    const std::vector<levels::Problem> rules = levels::levelProblems(built, playable);
    out.insert(out.end(), rules.begin(), rules.end());
    return out;
}

}  // namespace editor
