// The designed levels and what guards them: the level compiler's refusals,
// every normal level and monthly stage as the map markers carry it, the
// special bubbles arriving where the tutorial teaches them, and the autoplay
// player winning the first level through the touch path, its recording
// replaying to the same end.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/levels/LevelRules.h"
#include "desktop/DesktopHost.h"
#include "engine/platform/FileUtils.h"
#include "level/CAimLine.h"
#include "level/CGameScene.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

// Feeds level texts to the compiler's parser and checker, compares the compiled designs with what
// the game's markers report, and runs the desktop host on them. The text tests go through
// refusal(); the design tests list files with sources() and load them with loadCheckedLevel(), so
// a file's place in the sorted list stands for its level number. The autoplay tests drive a
// DesktopHost with a fixed seed and a fresh data directory, then read back the state file it
// dumps. The recording test depends on order: its first run writes the file that its second run
// replays.
const std::filesystem::path kRoot = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();

// Directory iteration has no defined order, so the paths are sorted; callers turn the index into a
// level number. The sort is by text, so the numbers in the names need leading zeros: "level10"
// would come before "level2". Subdirectories are not searched.
std::vector<std::filesystem::path> sources(const std::string& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kRoot / dir))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A file that can't be opened gives an empty string instead of an error, so callers have to check
// the content for something that must be there.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What levelc says of a source, empty when it compiles.
std::string refusal(const std::string& text) {
    levels::Level level;
    std::string error;
    // The first failure wins: a text that doesn't parse returns the parser's message, and
    // checkLevel sees the level only after a successful parse.
    if (!levels::parseLevel(text, level, error)) return error;
    return levels::checkLevel(level);
}

const char* kHead = "bubbles 20\ntarget 900\n";

TEST(LevelCompiler, RefusesEachKindOfBadLevelNamingTheCell) {
    // An empty `says` marks a source that must compile. The texts show the grid's limits: ten
    // cells fit in row 1, while row 2 is offset and its tenth cell is refused. Rows and columns in
    // the messages count from 1, and a dot is an empty cell.
    struct Case {
        const char* what;
        std::string text;
        const char* says;  // part of the refusal
    } cases[] = {
        {"a sound level", std::string(kHead) + "field\n0 1 2 0 1\n 1 2\n", ""},
        {"off the grid: a tenth cell on an offset row",
         std::string(kHead) + "field\n0 1 2 0 1 2 0 1 2 0\n 1 2 0 1 2 0 1 2 0 1\n", "row 2, column 10: off the grid"},
        {"off the grid: an eleventh cell", std::string(kHead) + "field\n0 1 2 0 1 2 0 1 2 0 1\n", "more than 10 cells"},
        {"off the grid: a placed bubble", std::string(kHead) + "field\n0 1 2 0 1\nplace 1 12 2\n",
         "row 1, column 12: off the grid"},
        {"two bubbles in one cell", std::string(kHead) + "field\n0 1 2 0 1\nplace 1 3 S\n",
         "row 1, column 3: two bubbles in one cell"},
        {"not connected to the ceiling", std::string(kHead) + "field\n0 1 2 0 1\n . . . . .\n. . . . . . . 2\n",
         "row 3, column 8: not connected to the ceiling"},
        {"an unknown code", std::string(kHead) + "field\n0 1 2 0 1\n 1 Q\n",
         "line 5: row 2, column 2: unknown code 'Q'"},
        {"more colours than the level's range", std::string(kHead) + "colours 2 3\nfield\n0 1 2 3 1\n",
         "row 1, column 4: colour 3 makes 4 colours, the level allows 2..3"},
        {"fewer colours than the level's range", std::string(kHead) + "colours 4 5\nfield\n0 1 2 0 1\n",
         "3 colours, the level needs 4..5"},
        {"a budget of 0", "bubbles 0\ntarget 900\nfield\n0 1 2 0 1\n", "budget must be above 0"},
        {"a negative target", "bubbles 20\ntarget -5\nfield\n0 1 2 0 1\n", "target score must be above 0"},
        {"a ceiling that falls at once", std::string(kHead) + "field\n0 1 . . 2 0\n",
         "row 1: 4 bubbles hang from the ceiling"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string said = refusal(c.text);
        // The empty case needs its own comparison, because find("") succeeds on any string and
        // would accept a refusal of the sound level.
        if (*c.says == '\0')
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    // Test levels may start with the ceiling about to fall.
    levels::Level fourOnTop;
    std::string parseError;
    // The same four-bubble row parses here, so the ceiling rule belongs to checkLevel, where
    // passing false as the second argument turns it off.
    ASSERT_TRUE(levels::parseLevel(std::string(kHead) + "field\n0 1 . . 2 0\n", fourOnTop, parseError));
    EXPECT_EQ(levels::checkLevel(fourOnTop, false), "");
    // The compiler's own entry names the level's file first.
    const TempDir dir;
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before loadCheckedLevel opens it.
    std::ofstream(dir.file("level99.txt")) << kHead << "field\n0 1 2 0 1\n 1 Q\n";
    levels::Level level;
    std::string error;
    EXPECT_FALSE(levels::loadCheckedLevel(dir.file("level99.txt"), level, error));
    // rfind with position 0 can match at the very start only, so this is a prefix test: the path
    // has to open the message, not just occur in it.
    EXPECT_EQ(error.rfind(dir.file("level99.txt") + ": line 5: row 2, column 2", 0), 0u) << error;
}

// Every level of both families is sound, and its map marker hands over the
// budget and target of its source.
TEST(LevelDesigns, EveryLevelIsSoundAndItsMarkerCarriesItsBudgetAndTarget) {
    TestHost host;
    // A marker id is firstId plus the file's index in the sorted list, so the normal files map to
    // 1..72 and the monthly ones to 1001..1020.
    struct Family {
        const char* dir;
        int firstId;
        size_t count;
    } families[] = {{"assets/levels/normal", 1, 72}, {"assets/levels/monthly", 1001, 20}};
    for (const Family& family : families) {
        const auto files = sources(family.dir);
        // The count is checked before any id is worked out. With one file gone, each later file
        // would be compared with its neighbour's marker and the failures would point at the wrong
        // levels.
        ASSERT_EQ(files.size(), family.count) << family.dir;
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].filename().string());
            levels::Level level;
            std::string error;
            ASSERT_TRUE(levels::loadCheckedLevel(files[i].string(), level, error)) << error;
            // Both values start at 0 for each file, so numbers left from the previous marker can't
            // pass for this one's.
            int bubbles = 0, target = 0;
            ASSERT_TRUE(CGameScene::markerLevelData(family.firstId + static_cast<int>(i), bubbles, target));
            EXPECT_EQ(bubbles, level.bubbleCount);
            EXPECT_EQ(target, level.targetScore);
        }
    }
    int bubbles = 0, target = 0;
    // 73 is the first id past the 72 normal levels, and it must be refused, not answered with some
    // other level's numbers.
    EXPECT_FALSE(CGameScene::markerLevelData(73, bubbles, target)) << "no such marker";
}

// The tutorial's levels are where their bubble first appears; from there on
// later levels use it, and the field grows more colourful.
TEST(LevelDesigns, SpecialBubblesArriveWhereTheTutorialTeachesThem) {
    const auto files = sources("assets/levels/normal");
    ASSERT_EQ(files.size(), 72u);
    // The index is the level number minus 1, as the message "level i + 1" below shows. A failed
    // load ends the test, so the lessons don't run over half-filled designs.
    std::vector<levels::Level> designs(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        std::string error;
        ASSERT_TRUE(levels::loadCheckedLevel(files[i].string(), designs[i], error)) << error;
    }
    // Stops at the first bubble whose code matches. `kind` is a plain function pointer, which the
    // lambdas in the table convert to because they capture nothing.
    auto holds = [&](size_t index, bool (*kind)(int)) {
        for (const levels::Bubble& b : designs[index].bubbles)
            if (kind(b.code)) return true;
        return false;
    };
    // `index` counts from 0, so 8 means that blocking bubbles first appear in level 9 and 64 means
    // level 65. Viruses and extra bubbles span six codes each, and any one of the six counts as
    // the lesson's bubble.
    struct Lesson {
        const char* name;
        size_t index;
        bool (*kind)(int);
    } lessons[] = {
        {"blocking", 8, [](int c) { return c == 10; }},
        {"ice", 16, [](int c) { return c == 7; }},
        {"virus", 24, [](int c) { return c >= 13 && c <= 18; }},
        {"spider", 48, [](int c) { return c == 19; }},
        {"water", 56, [](int c) { return c == 8; }},
        {"extra", 64, [](int c) { return c >= 20 && c <= 25; }},
    };
    for (const Lesson& lesson : lessons) {
        SCOPED_TRACE(lesson.name);
        // Levels ahead of the lesson must be free of its bubble, and the lesson's own level must
        // hold it. Moving a special bubble to an earlier design therefore breaks this test even if
        // the design compiles.
        for (size_t i = 0; i < lesson.index; ++i)
            EXPECT_FALSE(holds(i, lesson.kind)) << "level " << i + 1 << " too early";
        EXPECT_TRUE(holds(lesson.index, lesson.kind));
        int later = 0;
        // Adds 1 for each later level that holds the bubble. The last lesson sits at index 64,
        // which still leaves indexes 65 to 71 to search.
        for (size_t i = lesson.index + 1; i < designs.size(); ++i) later += holds(i, lesson.kind);
        EXPECT_GT(later, 0) << "used again after it is taught";
    }
    EXPECT_LE(designs.front().maxColours, 3);
    EXPECT_GE(designs.back().maxColours, 5);
}

// The desktop program's autoplay run and the replay of its recording.
TEST(Autoplay, WinsLevelOneAndItsRecordingReplaysToTheSameSummary) {
    // This directory outlives both runs because it carries the recording from one to the other.
    // The save data is separate: run() makes a new directory each time, so the replay can't start
    // from the progress of the first run.
    const TempDir dir;
    const std::string resources = eng::FileUtils::shared().resourceRoot();
    auto run = [&](bool autoplay, const std::string& dump) {
        const TempDir data;
        HostOptions options;
        options.headless = options.nullRender = true;
        options.dataDir = data.path();
        options.resources = resources;
        options.seed = 7;
        options.seedGiven = true;
        if (autoplay) {
            options.level = 1;
            options.autoplay = true;
            options.recordFile = dir.file("r.txt");
        } else {
            // The replay gets neither a level nor the autoplay flag, so its touches have to come
            // from the recording. The seed is the same 7 in both runs.
            options.replayFile = dir.file("r.txt");
        }
        options.dumpStateFile = dump;
        DesktopHost host(options);
        testing::internal::CaptureStdout();
        // This must not leave the lambda on failure: the capture begun above has to be collected
        // below before another one can start.
        EXPECT_EQ(host.run(), 0);
        return testing::internal::GetCapturedStdout();
    };
    const std::string printed = run(true, dir.file("a.json"));
    EXPECT_NE(printed.find("result shown"), std::string::npos);
    run(false, dir.file("b.json"));
    const std::string a = slurp(dir.file("a.json")), b = slurp(dir.file("b.json"));
    // Checked before the two dumps are compared, since two missing files would both read as empty
    // and count as equal.
    EXPECT_NE(a.find("\"won\" : true"), std::string::npos) << a;
    EXPECT_NE(a.find("\"screen\" : \"level\""), std::string::npos);
    EXPECT_EQ(a, b);
    // The bot's shots are touches of the recording: a began and an ended each.
    const std::string recording = slurp(dir.file("r.txt"));
    EXPECT_NE(recording.find(" begin "), std::string::npos);
    EXPECT_NE(recording.find(" end "), std::string::npos);
}

// One level of each stage and two monthly stages, a few shots in, as the
// autoplay player leaves them: still in play, a field of several colours.
// The pictures go to the screenshot directory.
TEST(LevelDesigns, OneLevelOfEachStageMidPlay) {
    const std::string resources = eng::FileUtils::shared().resourceRoot();
    // A stage is eight levels, counted from index 0: level 5 is index 4 and 4 / 8 = 0, level 12
    // gives 11 / 8 = 1, and so on up to level 66 with 65 / 8 = 8.
    for (int level : {5, 12, 20, 27, 37, 44, 50, 58, 66, 1004, 1015}) {
        SCOPED_TRACE(level);
        const TempDir data;
        HostOptions options;
        // nullRender is left alone here, unlike in the recording test, because this run has to
        // produce a picture.
        options.headless = true;
        options.dataDir = data.path();
        options.resources = resources;
        options.seed = 3;
        options.seedGiven = true;
        options.level = level;
        options.autoplay = true;
        // The run ends after 620 frames, win or not. A level that the autoplay player finishes
        // sooner fails the state check below, so a much easier design or a faster player can break
        // this test.
        options.frames = 620;
        options.screenshot = TestHost::shotPath("level_midplay_" + std::to_string(level));
        options.dumpStateFile = data.file("state.json");
        DesktopHost host(options);
        testing::internal::CaptureStdout();
        EXPECT_EQ(host.run(), 0);
        testing::internal::GetCapturedStdout();
        Json::Value summary;
        std::istringstream text(slurp(data.file("state.json")));
        // An absent or cut-off state file stops the test here, before fields are read from an
        // empty summary.
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &summary, nullptr));
        EXPECT_EQ(summary["state"].asInt(), CGameScene::GAME_STATE_NORMAL);
        EXPECT_GE(summary["level"]["field"].size(), 10u);
        EXPECT_GE(summary["level"]["bubbles"].size(), 3u);
        EXPECT_TRUE(std::filesystem::exists(options.screenshot));
    }
}

// Goes there and back: a direction becomes a touch point, and the aim line must turn that touch
// into the same direction. The angles mirror each other around 90 degrees (16 and 164, 45 and
// 135), so both sides of the screen are covered.
TEST(Autoplay, AimTouchLiesOnTheAimRayInsideTheScreen) {
    for (float degrees : {16.0f, 45.0f, 90.0f, 135.0f, 164.0f}) {
        SCOPED_TRACE(degrees);
        const float radians = degrees * 3.14159265f / 180;
        const eng::Point direction(std::cos(radians), std::sin(radians));
        const eng::Point touch = AutoPlayer::aimTouch(direction, 480);
        EXPECT_GT(touch.x, 0);
        EXPECT_LT(touch.x, 320);
        EXPECT_LT(touch.y, 480 - 60);
        eng::Point aimed;
        // `aimed` is compared only after the aim line reports Show. The result is a unit vector
        // like the input, about (0.7071, 0.7071) for 45 degrees, and 1e-4 leaves room for float
        // rounding.
        ASSERT_EQ(CAimLine::aimForTouch(touch, aimed), CAimLine::Change::Show);
        EXPECT_NEAR(aimed.x, direction.x, 1e-4);
        EXPECT_NEAR(aimed.y, direction.y, 1e-4);
    }
}

}  // namespace
