// The map compiler's reading and checking of map pages, and the actor
// tables it writes for "c.bin".
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../../tools/levels/MapSource.h"

namespace {

// Level data by id: target score, bubble count, and a third number that reaches the marker's
// record unchanged. Level 3 is left out on purpose, so that a page with marker 3 also exercises a
// level without data.
const std::map<int, levels::LevelData> kLevels = {{1, {1500, 25, 12}}, {2, {1800, 28, 152}}};

// Parses the text, then checks the page against the level data; an empty result means sound. The
// "parse: " prefix keeps a parse failure from ever reading as an empty, sound result. The default
// data serves the tests that are about the chain alone.
std::string check(const std::string& text, const std::map<int, levels::LevelData>& data = kLevels) {
    levels::MapPage page;
    std::string error;
    if (!levels::parseMap(text, page, error)) return "parse: " + error;
    return levels::checkMap(page, data);
}

// A sound chain of three. A path line gives the marker it leaves, the marker it reaches and the
// number of dots between, so 3 + 2 dots here; marker 3 has the highest id and so needs no path.
const char* kThree =
    "page 0\n"
    "marker 1 100 900\n"
    "marker 2 200 880\n"
    "marker 3 300 860\n"
    "path 1 2 3\n"
    "path 2 3 2 bend 10\n";

}  // namespace

// Line numbers in the messages count from 1, with the page line as the first. The last case is
// sound: the chain follows the ids, so gaps between them and the order of the marker lines do not
// matter.
TEST(MapCompiler, RefusesBrokenPagesNamingTheRecord) {
    struct Case {
        const char* text;
        const char* expected;  // part of the message
    } cases[] = {
        {"page 0\nmarker 1 10 10\nmarker 1 20 20\npath 1 1 2\n", "marker 1 (line 3): duplicate id"},
        {"page 0\nmarker 73 10 10\n", "marker 73 (line 2): id outside 1..72"},
        {"page 2\nmarker 5 10 10\n", "marker 5 (line 2): id outside 1001..1020"},
        {"page 0\nmarker 1 10 10\nmarker 2 20 20\n", "marker 1 (line 2): broken chain"},
        {"page 0\nmarker 1 10 10\nmarker 2 20 20\npath 1 5 2\n", "broken chain, no marker 5"},
        {"page 0\nmarker 1 10 10\nmarker 2 20 20\nmarker 3 30 30\npath 1 2 2\npath 2 1 2\n", "cyclic chain"},
        {"page 0\nmarker 1 10 10\nmarker 2 20 20\nmarker 3 30 30\npath 1 2 2\npath 2 3 2\npath 3 1 2\n",
         "marker 3 (line 4): the page's last marker leads on"},
        {"page 0\nmarker 1 10 10\npath 1 1 2\n", "leads on (cyclic chain)"},
        {"page 0\nmarker 9 10 10\nmarker 1 5 5\npath 1 9 2\n", ""},
    };
    for (const Case& c : cases) {
        const std::string problem = check(c.text);
        // An empty expectation needs its own comparison: find("") succeeds at position 0 of any
        // string, so a sound page could be refused and the case would still pass.
        if (std::string(c.expected).empty())
            EXPECT_EQ(problem, "") << c.text;
        else
            EXPECT_NE(problem.find(c.expected), std::string::npos) << c.text << " gave: " << problem;
    }
}

// Both limits are inclusive, as 1000000 and 999 pass. The numbers come from the level data, not
// from the page text, yet the message names the marker's line.
TEST(MapCompiler, RefusesATargetOrBubbleCountOutsideItsLimits) {
    struct Case {
        int target, bubbles;
        const char* expected;
    } cases[] = {{0, 25, "marker 1 (line 2): target score outside 1..1000000"},
                 {-5, 25, "target score outside"},
                 {2147483647, 25, "target score outside"},
                 {1500, 0, "marker 1 (line 2): bubble count outside 1..999"},
                 {1500, 100000, "bubble count outside"},
                 {1000000, 999, ""},
                 {1500, 25, ""}};
    for (const Case& c : cases) {
        const std::map<int, levels::LevelData> data = {{1, {c.target, c.bubbles, 12}}};
        const std::string problem = check("page 0\nmarker 1 10 10\n", data);
        if (std::string(c.expected).empty())
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.expected), std::string::npos) << problem;
    }
}

TEST(MapCompiler, LinksMarkersDotsAndLevelDataIntoRecords) {
    levels::MapPage page;
    std::string error;
    ASSERT_TRUE(levels::parseMap(std::string(kThree) + "cover 1 0 640 look 0\ndecor 6 1 50 60\n", page, error))
        << error;
    ASSERT_EQ(levels::checkMap(page, kLevels), "");
    // Records are grouped by kind, not by line order: the decor line comes last in the text but
    // lands at index 1. The links in the parameters are indexes into this table, so a record added
    // in front shifts all the numbers expected below.
    const std::vector<levels::ActorRecord> r = levels::mapRecords(page, kLevels);
    // picture, decoration, three markers, 3 + 2 dots, the cover
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(r[0].type, levels::MAP_KIND_PICTURE);
    // The first number of the decor line becomes the record's type, the second its action.
    EXPECT_EQ(r[1].type, 6);
    EXPECT_EQ(r[1].action, 1);
    // Marker 1: id, first dot 5, its level data.
    EXPECT_EQ(r[2].type, levels::MAP_KIND_MARKER);
    EXPECT_EQ(r[2].params, (std::vector<int32_t>{1, 5, 1500, 25, 12}));
    EXPECT_EQ(r[3].params, (std::vector<int32_t>{2, 8, 1800, 28, 152}));
    // Level 3 has no design: id and first dot only; the page's last marker leads nowhere.
    EXPECT_EQ(r[4].params, (std::vector<int32_t>{3, -1}));
    // The dots chain 5 -> 6 -> 7 -> marker 2 (record 3), then 8 -> 9 -> marker 3 (record 4).
    EXPECT_EQ(r[5].params, (std::vector<int32_t>{6}));
    EXPECT_EQ(r[7].params, (std::vector<int32_t>{3}));
    EXPECT_EQ(r[8].params, (std::vector<int32_t>{9}));
    EXPECT_EQ(r[9].params, (std::vector<int32_t>{4}));
    for (int i = 5; i <= 9; ++i) EXPECT_EQ(r[i].type, levels::MAP_KIND_DOT);
    // Without a bend the dots lie on the straight line, evenly spaced.
    EXPECT_EQ(r[5].x, 125);
    // Three dots cut the way from (100, 900) to (200, 880) into four steps: x is 100 + 100 / 4 =
    // 125, y is 900 - 20 / 4 = 895.
    EXPECT_EQ(r[5].y, 895);
    EXPECT_EQ(r[10].type, levels::MAP_KIND_COVER);
    EXPECT_EQ(r[10].params, (std::vector<int32_t>{1}));
    EXPECT_EQ(r[10].y, 640);
}

TEST(MapCompiler, MonthlyPageSitsInTheLowerHalfOfTheRecordSpaceAndCarriesItsVersion) {
    levels::MapPage page;
    std::string error;
    ASSERT_TRUE(levels::parseMap("page 2\npicture 2\nversion 3\nmarker 1001 40 410\n", page, error)) << error;
    // No level data is given, and that is no error; a single marker is the page's last one and
    // needs no path.
    ASSERT_EQ(levels::checkMap(page, {}), "");
    const std::vector<levels::ActorRecord> r = levels::mapRecords(page, {});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].action, 2);
    EXPECT_EQ(r[0].y, 480);
    EXPECT_EQ(r[0].params, (std::vector<int32_t>{3}));
    // 960 - 890 = 70 on the 480-unit monthly map.
    EXPECT_EQ(r[1].y, 890);
}

TEST(MapCompiler, TheGamesOwnPagesAreSound) {
    for (int page = 0; page < 3; ++page) {
        std::string text;
        const std::string file = std::string(GD_SOURCE_DIR) + "/assets/maps/page" + std::to_string(page) + ".txt";
        ASSERT_TRUE(levels::readTextFile(file, text)) << file;
        levels::MapPage parsed;
        std::string error;
        ASSERT_TRUE(levels::parseMap(text, parsed, error)) << file << ": " << error;
        EXPECT_EQ(parsed.page, page);
        // With no level data passed, only the pages themselves are judged here, not target scores
        // or bubble counts.
        EXPECT_EQ(levels::checkMap(parsed, {}), "") << file;
        // These counts must follow any marker added to or removed from a page. Page 2 is full: ids
        // are unique and confined to 1001..1020, so 20 markers use them all.
        EXPECT_EQ(parsed.markers.size(), page == 0 ? 48u : (page == 1 ? 24u : 20u));
    }
}
