// Touch recordings and state dumps of the desktop program: the recording
// file's lines, a run recorded with a player's touches and replayed, and the
// summary the dump gives of the game.
#include <gtest/gtest.h>

#include <json/json.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "actors/CActor.h"
#include "desktop/DesktopHost.h"
#include "desktop/StateDump.h"
#include "desktop/TouchRecording.h"
#include "engine/base/Log.h"
#include "level/CGameScene.h"
#include "level/CShotPlanner.h"
#include "record/CRecordManager.h"
#include "support/ResourceOverlay.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Json::Value parseJson(const std::string& text) {
    Json::Value value;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) << errors;
    return value;
}

// Replays `recording` in the desktop program's own loop, headless, on a
// fresh writable directory, until the recording's end (or for `frames`);
// returns the dump.
std::string replayedDump(const std::string& recording, const TempDir& work, const std::string& name, long frames = -1,
                         const std::string& resources = "") {
    const TempDir data;
    HostOptions options;
    options.resources = resources;
    options.headless = options.nullRender = true;
    options.dataDir = data.path();
    options.lang = "en";
    options.frames = frames;
    options.replayFile = recording;
    options.dumpStateFile = work.file(name);
    DesktopHost host(options);
    EXPECT_EQ(host.run(), 0);
    return readText(work.file(name));
}

// A bubble stands loaded at the firing point and nothing is in flight.
bool readyToFire(const CGameScene& screen) {
    const CActor* loaded = screen.loadedBubble();
    return loaded && loaded->getPosition() == eng::Point(160, 170) && !CGameScene::sharedScene()->m_fireBubble &&
           CGameScene::sharedScene()->allowFire;
}

}  // namespace

TEST(TouchRecording, LinesAreReadOrLoggedWithTheirNumberAndSkipped) {
    struct Case {
        const char* line;
        bool accepted;
        const char* logged;  // the reason in the log line, for a skipped line
    } cases[] = {
        {"12 begin 160.5 240", true, nullptr},
        {"  13\tmove -3.25 1e2  ", true, nullptr},
        {"14 end 161 238.25 1", true, nullptr},
        {"14 cancel 0 0", true, nullptr},
        {"# a comment", true, nullptr},
        {"", true, nullptr},
        {"15 tap 160 240", false, "unknown touch kind"},
        {"15 begin 160", false, "a touch needs x and y"},
        {"15 begin 160 240 0 9", false, "a touch needs x and y"},
        {"15 begin nan 240", false, "bad coordinates"},
        {"15 begin 1e40 240", false, "bad coordinates"},
        {"15 begin 160px 240", false, "bad coordinates"},
        {"15 begin 160 240 10", false, "bad finger"},
        {"-1 begin 160 240", false, "bad frame number '-1'"},
        {"x begin 160 240", false, "bad frame number 'x'"},
        {"10000001 begin 160 240", false, "bad frame number '10000001'"},
        {"2000000000 exit", false, "bad frame number '2000000000'"},
        {"\x01\xff\xfe", false, "bad frame number"},
        {"3 begin 160 240", false, "frame 3 comes before frame 14"},
        {"seed 4294967296", false, "bad seed"},
        {"seed 77", true, nullptr},
        {"seed 78", false, "second seed"},
        {"level 73", false, "bad level"},
        {"level 1001", true, nullptr},
        {"20 begin 1 2", true, nullptr},
        {"30 exit", true, nullptr},
        {"40 begin 1 2", false, "entry after the exit line"},
    };
    std::vector<std::string> log;
    eng::setLogSink([&](const std::string& line) { log.push_back(line); }, false);
    TouchRecording recording;
    int lineNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.clear();
        EXPECT_EQ(recording.addLine(c.line, ++lineNumber, "run.txt"), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(log.empty());
        } else {
            ASSERT_EQ(log.size(), 1u);
            const std::string expected = "TouchRecording: run.txt:" + std::to_string(lineNumber) + ": " + c.logged;
            EXPECT_EQ(log[0].rfind(expected, 0), 0u) << log[0];
        }
    }
    eng::setLogSink(nullptr, true);

    ASSERT_EQ(recording.touches.size(), 5u);
    EXPECT_EQ(recording.touches[1], (RecordedTouch{13, TouchPhase::Moved, -3.25f, 100.0f, 0}));
    EXPECT_EQ(recording.touches[2], (RecordedTouch{14, TouchPhase::Ended, 161.0f, 238.25f, 1}));
    EXPECT_EQ(recording.touches[3].phase, TouchPhase::Cancelled);
    EXPECT_TRUE(recording.hasSeed);
    EXPECT_EQ(recording.seed, 77u);
    EXPECT_EQ(recording.level, 1001);
    EXPECT_EQ(recording.endFrame, 30);
}

TEST(TouchRecording, WrittenTouchesReadBackExactly) {
    const RecordedTouch touches[] = {
        {0, TouchPhase::Began, 0.1f, 479.99997f, 0},
        {7, TouchPhase::Moved, 123.456787f, -0.000123f, 0},
        {10000000L, TouchPhase::Ended, 1e-7f, 320.0f, 9},
        {8, TouchPhase::Cancelled, 1.0f / 3.0f, 2.0f / 3.0f, 3},
    };
    for (const RecordedTouch& touch : touches) {
        TouchRecording recording;
        const std::string line = TouchRecording::formatTouch(touch);
        ASSERT_TRUE(recording.addLine(line, 1, "memory")) << line;
        ASSERT_EQ(recording.touches.size(), 1u);
        EXPECT_EQ(recording.touches[0], touch) << line;
    }
}

// The player taps the title, taps the story's skip button while the
// cross-fade still holds touches back (nothing happens), then again once it
// is over, and reaches the map. Replaying that recording twice gives the
// recorded run's dump both times: same frames, same screens, same record.
TEST(TouchReplay, RecordedTitleToMapRunReplaysToTheSameDump) {
    const TempDir work;
    {
        TestHost::Options options;
        options.pixels = false;
        options.seed = 4242;
        options.recordFile = work.file("run.txt");
        options.dumpStateFile = work.file("recorded.json");
        TestHost host(options);
        host.step(40);
        host.tap(160, 240);
        host.step(10);
        host.tap(260, 60);  // inside the cross-fade: held back
        host.stepSeconds(1);
        host.touchDown(260, 60);
        host.step(2);
        host.touchMove(262, 61);
        host.step();
        host.touchUp(262, 61);
        host.step(30);
    }
    const std::string recorded = readText(work.file("recorded.json"));
    const std::string recording = readText(work.file("run.txt"));
    EXPECT_NE(recording.find("seed 4242\n"), std::string::npos);
    EXPECT_NE(recording.find("\n40 begin 160 240\n41 end 160 240\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("\n147 exit\n"), std::string::npos) << recording;

    const Json::Value state = parseJson(recorded);
    EXPECT_EQ(state["screen"].asString(), "map");
    EXPECT_EQ(state["frames"].asInt(), 147);
    EXPECT_EQ(state["record"]["lives"].asInt(), CRecordManager::MAX_LIVES);

    EXPECT_EQ(replayedDump(work.file("run.txt"), work, "replay1.json"), recorded);
    EXPECT_EQ(replayedDump(work.file("run.txt"), work, "replay2.json"), recorded);
}

// Bad lines of a recording are logged with their line numbers and skipped;
// the good touches around them still reach the game at their frames.
TEST(TouchReplay, MalformedLinesAreSkippedAndTheRestPlays) {
    const TempDir work;
    const std::string recording = work.write("mixed.txt",
                                             "# by hand\n"
                                             "seed 9\n"
                                             "40 begin 160 240\n"
                                             "40 press 160 240\n"
                                             "41 end 160 240\n"
                                             "garbage\n"
                                             "5 begin 1 1\n"
                                             "200 exit\n");
    TestHost::Options options;
    options.pixels = false;
    options.replayFile = recording;
    TestHost host(options);
    host.step(40);
    EXPECT_FALSE(host.logContains("CMenuScene::touch end"));
    host.step(2);
    EXPECT_TRUE(host.logContains("CMenuScene::touch end"));
    for (const char* expected :
         {"mixed.txt:4: unknown touch kind, line skipped", "mixed.txt:6: bad frame number 'garbage', line skipped",
          "mixed.txt:7: frame 5 comes before frame 41, line skipped"})
        EXPECT_TRUE(host.logContains(expected)) << expected;
    EXPECT_EQ(host.host().replayEndFrame(), 200);
}

TEST(TouchReplay, RecordingsThatCannotBeReadOrWrittenRefuseTheRun) {
    const TempDir work;
    struct Case {
        const char* name;
        std::string replay, record;
    } cases[] = {
        {"missing replay", work.file("none.txt"), ""},
        {"replay is a directory", work.path(), ""},
        {"record in a missing directory", "", work.file("no/such/dir/run.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir data;
        HostOptions options;
        options.headless = options.nullRender = true;
        options.dataDir = data.path();
        options.replayFile = c.replay;
        options.recordFile = c.record;
        options.frames = 3;
        DesktopHost host(options);
        testing::internal::CaptureStderr();
        EXPECT_EQ(host.run(), 2);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("glimmerdrops: cannot"), std::string::npos);
    }
}

// Level 1 played with a player's touches: once play begins, shots along the
// shot planner's best aim until the thunder comes, each a press, a drag to
// its aim and a release once a bubble stands loaded;
// then the cluster collapses, the final fire empties the launcher and the
// win sign shows. The dump holds the level's score, stars, shots left and
// the field as the screen has them. A replay stopped while the cluster falls
// gives the field the player saw at that frame, and a whole replay the
// recorded run's end, both to the last hundredth of a unit.
TEST(TouchReplay, LevelOnePlayedAndReplayedGivesTheSameScoreAndField) {
    const TempDir work;
    // Without map markers the quick start gives level 1 DEBUG_BUBBLES and no
    // target, so the run does not hang on the level's balance.
    const ResourceOverlay resources;
    resources.mapWithoutMarkers();
    std::string fallingDump;
    long fallingFrame = 0;
    {
        TestHost::Options options;
        options.resources = resources.root();
        options.pixels = false;
        options.seed = 77;
        options.level = 1;
        options.recordFile = work.file("level.txt");
        options.dumpStateFile = work.file("recorded.json");
        TestHost host(options);
        CGameScene* screen = CGameScene::sharedScene();
        for (int i = 0; i < 900 && !screen->isState(CGameScene::GAME_STATE_NORMAL); ++i) host.step();
        ASSERT_TRUE(screen->isState(CGameScene::GAME_STATE_NORMAL));
        // The aims in turn until the thunder comes.
        int shots = 0;
        for (; shots < CGameScene::DEBUG_BUBBLES - 2 && !screen->isStatus(CGameScene::GAME_STATUS_THUNDER); ++shots) {
            for (int i = 0; i < 300 && !readyToFire(*screen); ++i) host.step();
            if (screen->isStatus(CGameScene::GAME_STATUS_THUNDER)) break;
            ASSERT_TRUE(readyToFire(*screen)) << "shot " << shots;
            const ShotPlan plan = CShotPlanner::best(screen->field(), screen->loadedBubble()->m_type);
            ASSERT_TRUE(plan.valid) << "shot " << shots;
            const eng::Point aim = eng::Point(160, 170) + plan.direction * 150.0f;
            host.touchDown(160, 330);
            host.step();
            host.touchMove((160 + aim.x) / 2, (330 + aim.y) / 2);
            host.step();
            host.touchMove(aim.x, aim.y);
            host.step();
            host.touchUp(aim.x, aim.y);
            host.step();
        }
        host.stepSeconds(3);
        ASSERT_TRUE(screen->isStatus(CGameScene::GAME_STATUS_COLLAPSE));
        fallingFrame = static_cast<long>(host.host().framesRun());
        const Json::Value falling = StateDump::summary(fallingFrame);
        fallingDump = StateDump::toText(falling);
        const Json::Value& level = falling["level"];
        EXPECT_EQ(falling["screen"].asString(), "level");
        EXPECT_EQ(falling["state"].asInt(), screen->state);
        EXPECT_EQ(level["number"].asInt(), 1);
        EXPECT_EQ(level["score"].asInt(), screen->m_levelScore);
        EXPECT_GT(screen->m_levelScore, 0);
        EXPECT_EQ(level["stars"].asInt(), screen->m_stars);
        // (the final fire may already have begun)
        EXPECT_LE(level["shotsLeft"].asInt(), CGameScene::DEBUG_BUBBLES - shots);
        EXPECT_EQ(level["shotsLeft"].asInt(), CGameScene::sharedScene()->lastBubbleNum);
        ASSERT_GT(screen->m_bubbleList->count(), 0u);
        ASSERT_EQ(level["field"].size(), screen->m_bubbleList->count());
        int counted = 0;
        for (const std::string& type : level["bubbles"].getMemberNames()) counted += level["bubbles"][type].asInt();
        EXPECT_EQ(counted, static_cast<int>(screen->m_bubbleList->count()));
        const auto* first = static_cast<const CActor*>(screen->m_bubbleList->objectAtIndex(0));
        EXPECT_EQ(level["field"][0].asString(),
                  eng::format("%d %.2f %.2f", first->m_type, first->getPositionX(), first->getPositionY()));

        for (int i = 0; i < 60 * 40 && !screen->isState(CGameScene::GAME_STATE_WIN); ++i) host.step();
        ASSERT_TRUE(screen->isState(CGameScene::GAME_STATE_WIN));
        host.step(30);
    }
    const std::string recorded = readText(work.file("recorded.json"));
    const Json::Value won = parseJson(recorded);
    EXPECT_EQ(won["state"].asInt(), CGameScene::GAME_STATE_WIN);
    EXPECT_EQ(won["level"]["shotsLeft"].asInt(), 0);
    EXPECT_GT(won["level"]["score"].asInt(), parseJson(fallingDump)["level"]["score"].asInt());
    EXPECT_NE(readText(work.file("level.txt")).find("\nlevel 1\n"), std::string::npos);

    EXPECT_EQ(replayedDump(work.file("level.txt"), work, "falling.json", fallingFrame, resources.root()), fallingDump);
    EXPECT_EQ(replayedDump(work.file("level.txt"), work, "won.json", -1, resources.root()), recorded);
}
