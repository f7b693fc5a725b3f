// Level blocks the level screen refuses before it plays them, as the level
// compiler refuses their sources: more records than a block holds, a bubble
// that does not sit on a cell of the field, a bubble code that means
// nothing. Each refusal names the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tools/levels/LevelSource.h"
#include "data/LevelBlock.h"
#include "data/LevelLimits.h"

namespace {

// Code 0 is one the check accepts, so a case that gives no code can be refused only for its place
// or its count.
levels::ActorRecord bubbleAt(int x, int y, int code = 0) {
    levels::ActorRecord r;
    r.type = LevelLimits::BUBBLE_KIND;
    r.action = code;
    r.x = x;
    r.y = y;
    return r;
}

// Goes through the tools' own block writer, so the check reads the byte layout the tools produce.
// An empty result means the block is accepted.
std::string problemOf(const std::vector<levels::ActorRecord>& records) {
    const levels::Bytes block = levels::blockBytes(records);
    return LevelBlock::problem(block.data(), static_cast<int>(block.size()));
}

}  // namespace

// A round trip: editorX and editorY give the place of a cell, and latticeCell must lead back to
// the same cell. A place one unit away in any of four directions must be refused, so the match is
// exact and nothing is rounded to the nearest cell.
TEST(LevelBlock, EveryCellOfTheFieldIsFoundAgainAndItsNeighbouringPlacesAreNot) {
    for (int row = 0; row < LevelLimits::MAX_ROWS; ++row) {
        for (int column = 0; column < LevelLimits::rowCells(row); ++column) {
            const int x = LevelLimits::editorX(row, column), y = LevelLimits::editorY(row);
            // Starts outside the field, so a latticeCell that returns true without writing its
            // results fails the two comparisons below.
            int foundRow = -1, foundColumn = -1;
            ASSERT_TRUE(LevelLimits::latticeCell(x, y, foundRow, foundColumn)) << row << " " << column;
            EXPECT_EQ(foundRow, row);
            EXPECT_EQ(foundColumn, column);
            for (const auto& d : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                EXPECT_FALSE(LevelLimits::latticeCell(x + d.first, y + d.second, foundRow, foundColumn))
                    << row << " " << column << " moved by " << d.first << "," << d.second;
        }
    }
}

TEST(LevelBlock, RefusesWhatTheLevelCompilerWouldNotWrite) {
    // The messages below spell this corner out as (14, 1014), so a change to the field's origin
    // has to be made in those strings too.
    const int x0 = LevelLimits::editorX(0, 0), y0 = LevelLimits::editorY(0);
    levels::ActorRecord background;
    background.type = 0;  // not a bubble: its place and action are its own
    // The same x is refused for a bubble in a case below, as is action 200, so this record passes
    // only if the type is looked at first.
    background.x = -32767;
    background.action = 200;
    struct Case {
        const char* what;
        std::vector<levels::ActorRecord> records;
        const char* problem;  // empty: played
    } cases[] = {
        {"a compiled level", levels::levelRecords([] {
             // Made by the compiler's own steps from source text, with a ten-cell row and then a
             // nine-cell one: column 8 is the last of an odd row, which is why the tenth cell is
             // refused below.
             levels::Level level;
             std::string error;
             levels::parseLevel("bubbles 20\ntarget 900\nfield\n0 1 2 0 1 2 0 1 2 0\n 7 8 I F P B R C S\n", level,
                                error);
             return level;
         }()),
         ""},
        {"a background record anywhere", {bubbleAt(x0, y0), background}, ""},
        {"the last cell of the deepest row", {bubbleAt(LevelLimits::editorX(29, 8), LevelLimits::editorY(29), 25)}, ""},
        {"a bubble far left",
         {bubbleAt(x0, y0), bubbleAt(-32767, y0)},
         "record 1: bubble at (-32767, 1014) is not on the field"},
        {"a bubble far right", {bubbleAt(32767, y0)}, "record 0: bubble at (32767, 1014) is not on the field"},
        {"a bubble far below", {bubbleAt(x0, -32768)}, "record 0: bubble at (14, -32768) is not on the field"},
        {"a bubble above the ceiling", {bubbleAt(x0, y0 - 25)}, "is not on the field"},
        {"a bubble one unit off its cell",
         {bubbleAt(x0 + 1, y0)},
         "record 0: bubble at (15, 1014) is not on the field"},
        {"a row below the deepest",
         {bubbleAt(LevelLimits::editorX(30, 0), LevelLimits::editorY(30))},
         "not on the field"},
        {"the tenth cell of an odd row",
         {bubbleAt(LevelLimits::editorX(1, 9), LevelLimits::editorY(1))},
         "not on the field"},
        {"bubble code 200", {bubbleAt(x0, y0), bubbleAt(x0, y0, 200)}, "record 1: bubble code 200 means nothing"},
        {"bubble code 255", {bubbleAt(x0, y0, 255)}, "record 0: bubble code 255 means nothing"},
        {"bubble code 26", {bubbleAt(x0, y0, 26)}, "bubble code 26 means nothing"},
        {"bubble code 6", {bubbleAt(x0, y0, 6)}, "bubble code 6 means nothing"},
        {"800 records", std::vector<levels::ActorRecord>(800, bubbleAt(x0, y0)), ""},
        {"801 records", std::vector<levels::ActorRecord>(801, bubbleAt(x0, y0)),
         "801 records, more than the 800 of a level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem = problemOf(c.records);
        // Needs its own comparison: find with an empty string matches any text at position 0, so a
        // refusal would pass unnoticed.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            // Only a part has to match, so some cases leave out the record number.
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    // The count field alone: 32767 records announced, one present.
    levels::Bytes announced = levels::blockBytes({bubbleAt(x0, y0)});
    // The count is the first two bytes, high byte first: 0x7F then 0xFF is 127 * 256 + 255 =
    // 32767. The check must refuse it by the limit of 800, though the block holds the bytes of one
    // record.
    announced[0] = 0x7F;
    announced[1] = 0xFF;
    EXPECT_EQ(LevelBlock::problem(announced.data(), static_cast<int>(announced.size())),
              "32767 records, more than the 800 of a level");
}
