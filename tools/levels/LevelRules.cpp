/*
 * Checks a parsed level against the design rules and collects each breach as a message with the
 * cells it concerns. levelProblems places the bubbles on a grid once, and the ceiling and hanging
 * checks read that grid, while the colour check works on the bubble list alone. checkLevel reduces
 * the list to its first message, and loadCheckedLevel puts reading and parsing in front of it.
 */
#include "LevelRules.h"

#include <utility>

namespace levels {

namespace {

using Grid = std::vector<std::vector<int>>;

bool onGrid(int row, int column) { return row >= 0 && row < MAX_ROWS && column >= 0 && column < rowCells(row); }

// The top row needs MIN_TOP_ROW bubbles; the problem points at its empty cells.
void checkTopRow(const Level& level, const Grid& cells, std::vector<Problem>& out) {
    int topRow = 0;
    for (const Bubble& b : level.bubbles) topRow += b.row == 0 ? 1 : 0;
    if (topRow >= MIN_TOP_ROW) return;
    Problem p{"row 1: " + std::to_string(topRow) + " bubbles hang from the ceiling, a level needs at least " +
                  std::to_string(MIN_TOP_ROW) + " (fewer bring the ceiling down at once)",
              {}};
    for (int column = 0; column < rowCells(0); ++column)
        if (cells[0][static_cast<size_t>(column)] < 0) p.cells.push_back({0, column});
    out.push_back(std::move(p));
}

// Places the bubbles on the grid; off-grid bubbles and second bubbles of a
// cell are problems and stay off it.
Grid placeOnGrid(const Level& level, std::vector<Problem>& out) {
    // A cell holds the index of its bubble in level.bubbles, -1 when empty. Each row gets
    // FIELD_COLUMNS entries, so the last entry of a 9-cell row stays -1.
    Grid cells(MAX_ROWS, std::vector<int>(FIELD_COLUMNS, -1));
    for (size_t i = 0; i < level.bubbles.size(); ++i) {
        const Bubble& b = level.bubbles[i];
        // The parser lets such bubbles through: a tenth character in row 2 gives column 9, and a
        // 'place' line with row 0 gives row -1. Indexing the grid with them would run out of
        // bounds.
        if (!onGrid(b.row, b.column)) {
            out.push_back({cellName(b.row, b.column) +
                               ": off the grid (rows 1, 3, 5 ... hold 10 cells, rows 2, 4 ... hold 9, at most " +
                               std::to_string(MAX_ROWS) + " rows)",
                           {{b.row, b.column}}});
            continue;
        }
        int& cell = cells[static_cast<size_t>(b.row)][static_cast<size_t>(b.column)];
        if (cell >= 0) {
            out.push_back({cellName(b.row, b.column) + ": two bubbles in one cell", {{b.row, b.column}}});
            continue;
        }
        cell = static_cast<int>(i);
    }
    return cells;
}

// Hanging: a walk from the top row over the six neighbours of each cell.
void checkHanging(const Level& level, const Grid& cells, std::vector<Problem>& out) {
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
        // For row 1, column 3 the shift is 1, so the neighbours above and below are columns 3 and
        // 4; for row 2, column 3 it is 0, giving columns 2 and 3.
        const int shift = row % 2;  // odd rows: the neighbours above and below are columns c and c + 1
        const int near[6][2] = {{0, -1}, {0, 1}, {-1, shift - 1}, {-1, shift}, {1, shift - 1}, {1, shift}};
        for (const auto& d : near) {
            const int r = row + d[0], c = column + d[1];
            if (r < 0 || r >= MAX_ROWS || c < 0 || c >= FIELD_COLUMNS) continue;
            if (cells[static_cast<size_t>(r)][static_cast<size_t>(c)] < 0 ||
                held[static_cast<size_t>(r)][static_cast<size_t>(c)])
                continue;
            // Marked when pushed, not when popped, so a cell enters the list once and the walk
            // ends.
            held[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
            open.push_back({r, c});
        }
    }
    // Off-grid bubbles were reported during placing and have no entry in `held`, so onGrid must be
    // tested first.
    for (const Bubble& b : level.bubbles)
        if (onGrid(b.row, b.column) && !held[static_cast<size_t>(b.row)][static_cast<size_t>(b.column)])
            out.push_back({cellName(b.row, b.column) + ": not connected to the ceiling", {{b.row, b.column}}});
}

// The colours in the order the field first uses them; each one past the
// level's most is a problem on every bubble of it.
void checkColours(const Level& level, std::vector<Problem>& out) {
    int order[6] = {-1, -1, -1, -1, -1, -1};  // by colour: its place in first use
    int colours = 0;
    for (const Bubble& b : level.bubbles) {
        const int colour = colourOf(b.code);
        // Skips bubbles without a colour, whose -1 must not index `order`, and colours already
        // counted.
        if (colour < 0 || order[colour] >= 0) continue;
        order[colour] = colours++;
        // With at most 2 colours and first uses 3, 0, 5, colour 5 raises the count to 3 and is
        // reported; colours 3 and 0 are not.
        if (colours <= level.maxColours) continue;
        Problem p{cellName(b.row, b.column) + ": colour " + std::to_string(colour) + " makes " +
                      std::to_string(colours) + " colours, the level allows " + std::to_string(level.minColours) +
                      ".." + std::to_string(level.maxColours),
                  {}};
        for (const Bubble& same : level.bubbles)
            if (colourOf(same.code) == colour) p.cells.push_back({same.row, same.column});
        out.push_back(std::move(p));
    }
    if (colours < level.minColours)
        out.push_back({std::to_string(colours) + " colours, the level needs " + std::to_string(level.minColours) +
                           ".." + std::to_string(level.maxColours),
                       {}});
}

}  // namespace

std::vector<Problem> levelProblems(const Level& level, bool playable) {
    std::vector<Problem> out;
    if (level.bubbleCount <= 0) out.push_back({"the bubble budget must be above 0", {}});
    if (level.targetScore <= 0) out.push_back({"the target score must be above 0", {}});
    // Kept apart because the top row check needs the finished grid, yet its problem has to come
    // before the grid's own in the report.
    std::vector<Problem> gridProblems;
    const Grid cells = placeOnGrid(level, gridProblems);
    if (playable) checkTopRow(level, cells, out);
    out.insert(out.end(), gridProblems.begin(), gridProblems.end());
    checkHanging(level, cells, out);
    checkColours(level, out);
    if (level.bubbles.size() > MAX_RECORDS)
        out.push_back({"more than " + std::to_string(MAX_RECORDS) + " records", {}});
    return out;
}

std::string checkLevel(const Level& level, bool playable) {
    const std::vector<Problem> problems = levelProblems(level, playable);
    return problems.empty() ? "" : problems.front().message;
}

bool loadCheckedLevel(const std::string& path, Level& level, std::string& error, bool playable) {
    std::string text, problem;
    if (!readTextFile(path, text)) {
        error = path + ": cannot read";
        return false;
    }
    // The rules run only on a level that parsed; `problem` then holds either the parse error or
    // the first broken rule. `level` is overwritten even when this fails, but stays untouched when
    // the file cannot be read.
    if (!parseLevel(text, level, problem) || !(problem = checkLevel(level, playable)).empty()) {
        error = path + ": " + problem;
        return false;
    }
    return true;
}

}  // namespace levels
