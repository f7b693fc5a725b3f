// A win is never lost: the desktop program, killed by SIGKILL right after
// the win dialog has appeared, comes back with the stars and the best score
// in its record; and a replay of the same touches stores the same record.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "level/kill_on_win.h"
#include "level/level_play_support.h"
#include "map/CMapScene.h"
#include "support/ResourceOverlay.h"
#include "support/TempDir.h"

using namespace playtest;

namespace {

std::string readText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream out;
    out << f.rdbuf();
    return out.str();
}

// The touches of `--level 1` won by one shot straight up, as a recording
// without its end (so that a replay keeps running afterwards).
std::string recordOneShotWin(const ResourceOverlay& resources, const TempDir& work) {
    TestHost::Options o = options();
    o.resources = resources.root();
    o.level = 1;
    o.recordFile = work.file("win.txt");
    {
        TestHost host(o);
        if (!stepUntilState(host, CGameScene::GAME_STATE_NORMAL)) return "";
        host.stepSeconds(1);
        fireUp(host);
        if (!stepUntilState(host, CGameScene::GAME_STATE_RESULT, 60 * 60)) return "";
    }
    std::istringstream in(readText(work.file("win.txt")));
    std::string line, kept;
    while (std::getline(in, line))
        if (line.find(" exit") == std::string::npos) kept += line + "\n";
    return kept;
}

}  // namespace

TEST(WinKept, ASigkillRightAfterTheWinDialogLosesNothing) {
    const ResourceOverlay resources;
    resources.replace("game_c.bin", containerOf(ONE_SHOT_LEVEL));
    resources.mapWithoutMarkers();  // the map's markers describe the real levels
    const TempDir work;
    const std::string touches = recordOneShotWin(resources, work);
    ASSERT_FALSE(touches.empty());
    work.write("replay.txt", touches);

    const TempDir data;
    const std::string replay = work.file("replay.txt");
    const char* argv[] = {
        GD_GAME_BINARY,      "--headless",  "--null-render",          "--frames", "100000000",    "--data",
        data.path().c_str(), "--resources", resources.root().c_str(), "--replay", replay.c_str(), nullptr};
    // The record is saved the moment the dialog appears: kill it then.
    const playtest::KilledRun run = playtest::killOnSavedWin(argv, data.path(), 0, 6000);
    ASSERT_TRUE(run.spawned);
    ASSERT_TRUE(run.won);
    ASSERT_TRUE(run.wasRunning);
    const int stars = savedStars(data.path(), 0);
    const int best = savedScore(data.path(), 0);
    EXPECT_GE(stars, 1);  // how many depends on level 1's target on the map
    EXPECT_GT(best, 0);

    // Relaunched, the game has the win, and the map opens the next level.
    TestHost::Options o = options();
    o.dataDir = data.path();
    o.resources = resources.root();
    TestHost host(o);
    EXPECT_EQ(record()->levelStars[0], stars);
    EXPECT_EQ(record()->levelScores[0], best);
    EXPECT_EQ(record()->totalStars, stars);
    CSceneManager::sharedSceneManager()->nextScene(CMapScene::sharedScene());
    host.stepSeconds(2);
    EXPECT_EQ(record()->unlockedLevel, 1);
}

TEST(WinKept, AReplayOfTheTouchesStoresTheSameRecord) {
    const ResourceOverlay resources;
    resources.replace("game_c.bin", containerOf(ONE_SHOT_LEVEL));
    resources.mapWithoutMarkers();  // the map's markers describe the real levels
    const TempDir work;
    TestHost::Options o = options();
    o.resources = resources.root();
    o.level = 1;
    o.recordFile = work.file("run.txt");
    const TempDir played, replayed;
    o.dataDir = played.path();
    {
        TestHost host(o);
        ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_NORMAL));
        host.stepSeconds(1);
        fireUp(host);
        ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_WIN_RESULT, 60 * 60));
        pressAndWait(host, node("game_win"), 4);  // back to the map
        host.stepSeconds(1);
    }
    TestHost::Options r = options();
    r.resources = resources.root();
    r.replayFile = work.file("run.txt");
    r.dataDir = replayed.path();
    {
        TestHost host(r);
        host.stepSeconds(30);  // the recording ends the run
    }
    for (int offset : {0, 8, 16, 20, 24, 40, 44}) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(savedInt(replayed.path(), offset), savedInt(played.path(), offset));
    }
    EXPECT_GE(savedStars(played.path(), 0), 1);
    EXPECT_EQ(savedInt(played.path(), 0), 1);  // the map opened level 2
}
