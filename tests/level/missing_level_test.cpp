// Levels the resource set does not hold: the level containers say which
// levels exist, the level screen sends a player who asks for another one
// back to the map, and the desktop program refuses to start one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/levels/LevelSource.h"
#include "actors/CScene.h"
#include "desktop/DesktopHost.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "shell/CSceneManager.h"
#include "support/ResourceOverlay.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

// Builds small level containers, some damaged on purpose, and checks that each way into a level
// agrees on what can be played. CScene counts the readable blocks of a file, CGameScene turns a
// missing or unplayable level into a log line and a return to the map, and DesktopHost ends its
// run with status 2 and a message. Valid blocks hold a single bubble, so a bubble count of one
// shows that the block was loaded. Resource overlays are filled before the host that reads them
// runs.
levels::Bytes oneBubbleBlock() {
    levels::ActorRecord bubble;
    bubble.x = 14;
    bubble.y = 1014;
    return levels::blockBytes({bubble});
}

levels::Bytes containerOf(int blocks) {
    return levels::containerBytes(std::vector<levels::Bytes>(blocks, oneBubbleBlock()));
}

TestHost::Options quietWith(const std::string& resources) {
    TestHost::Options options;
    options.pixels = false;
    options.resources = resources;
    return options;
}

// Hands the level over as the level start dialog does and lets the screen
// take its first updates.
void askForLevel(TestHost& host, int curLevel, const char* file) {
    // The file is set after setLevel and before the scene change, so the screen enters with the
    // container the case names.
    CGameScene::sharedScene()->setLevel(curLevel, 20, 1000);
    CGameScene::sharedScene()->m_levelFile = file;
    CSceneManager::sharedSceneManager()->nextScene(CGameScene::sharedScene());
    host.step(3);
}

// The first line of `text` that starts with `prefix`, with its newline.
std::string lineStartingWith(const std::string& text, const std::string& prefix) {
    // Walks the text line by line. A last line without a newline is still compared and returned as
    // it is, and no match gives an empty string, which the desktop test expects of a run that was
    // not refused.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (line.compare(0, prefix.size(), prefix) == 0) return line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return "";
}

}  // namespace

TEST(MissingLevel, ContainersCountTheBlocksALoadWouldRead) {
    const TempDir dir;
    const levels::Bytes good = containerOf(3);
    levels::Bytes cut = containerOf(5);
    cut.resize(cut.size() - 3);  // the last block runs past the end
    levels::Bytes backwards = containerOf(4);
    // Index 13 is the last byte of the third four-byte table entry, behind a two-byte head.
    // Zeroing it lowers that entry below the one before it.
    backwards[2 + 4 * 2 + 3] = 0;  // block 2 ends before it starts
    // Counting stops at the first block that cannot be read: in the backwards container blocks 0
    // and 1 count, and block 3 does not although only block 2 was changed. The seven bytes of the
    // cut table end before the entries of its three blocks are complete, so not even the first one
    // counts.
    struct Case {
        const char* name;
        levels::Bytes bytes;
        int readable;
    } cases[] = {
        {"good", good, 3},
        {"last block cut", cut, 4},
        {"block ending before its start", backwards, 2},
        {"table cut short", levels::Bytes(good.begin(), good.begin() + 7), 0},
        {"empty table", levels::containerBytes({}), 0},
        {"empty file", {}, 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write(c.name, std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(CScene::readableBlockCount(path.c_str()), c.readable) << c.name;
        // The count and the loader must agree at the border: each block below the count loads, and
        // the block numbered by the count itself does not.
        for (int block = 0; block < c.readable; ++block)
            EXPECT_TRUE(CScene::sharedScene()->LoadScene(path.c_str(), block)) << c.name << " " << block;
        EXPECT_FALSE(CScene::sharedScene()->LoadScene(path.c_str(), c.readable)) << c.name;
    }
    EXPECT_EQ(CScene::readableBlockCount(dir.file("missing").c_str()), 0);
    EXPECT_EQ(CScene::readableBlockCount(dir.path().c_str()), 0) << "a directory";
    // The loads above filled the shared scene from temporary files, so it is dropped before
    // another test uses it.
    CScene::purgeScene();
}

// The resource set of this test holds ten levels, three monthly stages and
// a container of two levels beside them.
TEST(MissingLevel, LevelScreenGoesBackToTheMapForALevelThatIsNotThere) {
    const ResourceOverlay resources;
    resources.replace("game_c.bin", containerOf(10));
    resources.replace("game_mc.bin", containerOf(3));
    resources.replace("other_c.bin", containerOf(2));
    // curLevel counts from 0 while the log counts from 1, so index 10 is reported as level 11.
    // Indices from 1000 on are looked up in game_mc.bin even though the case names game_c.bin:
    // 1002 is the last of its three stages and 1003 is one too far. The other container is judged
    // by its own two blocks, not by the ten of game_c.bin.
    struct Case {
        int curLevel;
        const char* file;
        bool exists;
        const char* refusal;
    } cases[] = {
        {0, "game_c.bin", true, nullptr},
        {9, "game_c.bin", true, nullptr},
        {10, "game_c.bin", false, "CGameScene: level 11 does not exist, back to the map"},
        {71, "game_c.bin", false, "CGameScene: level 72 does not exist, back to the map"},
        {-1, "game_c.bin", false, "CGameScene: level 0 does not exist, back to the map"},
        {1002, "game_c.bin", true, nullptr},
        {1003, "game_c.bin", false, "CGameScene: level 1004 does not exist, back to the map"},
        {1, "other_c.bin", true, nullptr},
        {2, "other_c.bin", false, "CGameScene: level 3 does not exist, back to the map"},
    };
    TestHost host(quietWith(resources.root()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.curLevel));
        EXPECT_EQ(CGameScene::levelExists(c.curLevel, c.file), c.exists);
        // One host serves all cases, so without clearing, a refusal or a LoadScene line from an
        // earlier case could decide this one.
        host.clearLog();
        host.clearSounds();
        askForLevel(host, c.curLevel, c.file);
        CSceneManager* manager = CSceneManager::sharedSceneManager();
        if (c.exists) {
            EXPECT_EQ(manager->currentScreen, CGameScene::sharedScene());
            EXPECT_TRUE(CGameScene::sharedScene()->isState(3));
            EXPECT_EQ(CGameScene::sharedScene()->m_bubbleList->count(), 1u);
        } else {
            EXPECT_EQ(manager->currentScreen, CMapScene::sharedScene());
            EXPECT_TRUE(host.logContains(c.refusal));
            EXPECT_FALSE(host.logContains("LoadScene(game_")) << "nothing of the level is loaded";
        }
    }
    // These totals come from game_c.bin and game_mc.bin; the two levels of other_c.bin are not
    // added.
    EXPECT_EQ(CGameScene::availableLevels(false), 10);
    EXPECT_EQ(CGameScene::availableLevels(true), 3);
}

// Blocks a level compiler would never write: the level screen refuses each
// before anything of it loads, names the level and the record, and sends
// the player back to the map with the record as it was; the blocks around
// them play.
TEST(MissingLevel, LevelScreenRefusesABlockItCouldNeverFinish) {
    auto bubble = [](int x, int y, int code) {
        levels::ActorRecord r;
        r.x = x;
        r.y = y;
        r.action = code;
        return r;
    };
    const ResourceOverlay resources;
    resources.replace("game_c.bin", levels::containerBytes({
                                        oneBubbleBlock(),
                                        levels::blockBytes(std::vector<levels::ActorRecord>(801, bubble(14, 1014, 0))),
                                        levels::blockBytes({bubble(14, 1014, 0), bubble(-32767, 1014, 1)}),
                                        levels::blockBytes({bubble(14, 32767, 0)}),
                                        levels::blockBytes({bubble(14, 1014, 200)}),
                                        levels::blockBytes({bubble(14, 1014, 255)}),
                                        oneBubbleBlock(),
                                    }));
    // Each bad block breaks one rule: 801 records is one over the limit, two bubbles lie off the
    // field, and two codes are unknown. Block 2 starts with a valid bubble, so its message must
    // name record 1, counted from 0. That shows the check goes through the records and does not
    // stop at the first. The good blocks at both ends show that a refusal concerns one level, not
    // the whole container.
    struct Case {
        int curLevel;
        const char* refusal;  // null: played
    } cases[] = {
        {0, nullptr},
        {1, "CGameScene: level 2 is refused (game_c.bin: 801 records, more than the 800 of a level), back to the map"},
        {2, "CGameScene: level 3 is refused (game_c.bin: record 1: bubble at (-32767, 1014) is not on the field)"},
        {3, "CGameScene: level 4 is refused (game_c.bin: record 0: bubble at (14, 32767) is not on the field)"},
        {4, "CGameScene: level 5 is refused (game_c.bin: record 0: bubble code 200 means nothing)"},
        {5, "CGameScene: level 6 is refused (game_c.bin: record 0: bubble code 255 means nothing)"},
        {6, nullptr},
    };
    TestHost host(quietWith(resources.root()));
    CRecordManager* record = CRecordManager::sharedRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curLevel);
        // Taken anew for each case, and compared for played levels too: askForLevel skips the
        // start dialog, so no life is spent either way.
        const int lives = record->lives, coins = record->coins, unlocked = record->unlockedLevel;
        host.clearLog();
        askForLevel(host, c.curLevel, "game_c.bin");
        CSceneManager* manager = CSceneManager::sharedSceneManager();
        if (!c.refusal) {
            EXPECT_EQ(manager->currentScreen, CGameScene::sharedScene());
            EXPECT_EQ(CGameScene::sharedScene()->m_bubbleList->count(), 1u);
        } else {
            EXPECT_EQ(manager->currentScreen, CMapScene::sharedScene());
            EXPECT_TRUE(host.logContains(c.refusal)) << c.refusal;
            EXPECT_FALSE(host.logContains("LoadScene(game_")) << "nothing of the level is loaded";
        }
        EXPECT_EQ(record->lives, lives);
        EXPECT_EQ(record->coins, coins);
        EXPECT_EQ(record->unlockedLevel, unlocked);
    }
}

TEST(MissingLevel, DesktopProgramRefusesALevelThatIsNotThereAndSaysWhichExist) {
    // Only the monthly container is replaced here, so the ordinary levels are still the build's,
    // which is why its message lists 1..72.
    const ResourceOverlay withMonthly;
    withMonthly.replace("game_mc.bin", containerOf(2));
    const ResourceOverlay withOneLevel;
    withOneLevel.replace("game_c.bin", containerOf(1));
    withOneLevel.replace("game_mc.bin", levels::containerBytes({}));
    const ResourceOverlay withEightLevels;
    withEightLevels.replace("game_c.bin", containerOf(8));
    levels::ActorRecord farOut;
    farOut.x = -32767;
    farOut.y = 1014;
    const ResourceOverlay withAFarBubble;
    // The bad block comes first: level 1 exists but cannot be played, which has its own message,
    // and level 2 from the same file still runs.
    withAFarBubble.replace("game_c.bin", levels::containerBytes({levels::blockBytes({farOut}), oneBubbleBlock()}));
    withEightLevels.replace("game_mc.bin", levels::containerBytes({}));
    // Levels are numbered here as the player types them, from 1 and from 1001. With two stages
    // 1002 is the last that runs, whereas the level screen's index 1002 means the third.
    struct Case {
        std::string resources;  // empty: the build's
        int level;
        int status;
        const char* message;
    } cases[] = {
        {withEightLevels.root(), 9, 2, "glimmerdrops: level 9 does not exist (levels 1..8 exist, no monthly stages)\n"},
        {withEightLevels.root(), 1001, 2,
         "glimmerdrops: level 1001 does not exist (levels 1..8 exist, no monthly stages)\n"},
        {withMonthly.root(), 1003, 2,
         "glimmerdrops: level 1003 does not exist (levels 1..72 and monthly stages 1001..1002 exist)\n"},
        {withOneLevel.root(), 2, 2, "glimmerdrops: level 2 does not exist (level 1 exists, no monthly stages)\n"},
        {withAFarBubble.root(), 1, 2,
         "glimmerdrops: level 1 cannot be played (game_c.bin: record 0: bubble at (-32767, 1014) is not on the "
         "field)\n"},
        {withAFarBubble.root(), 2, 0, ""},
        {"", 72, 0, ""},
        {"", 1020, 0, ""},
        {withMonthly.root(), 1002, 0, ""},
    };
    // Read before the loop, because each run may point the shared file lookup at another resource
    // set. The end of the test puts this root back and drops cached entries, so later tests do not
    // read from an overlay.
    const std::string buildResources = eng::FileUtils::shared().resourceRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const TempDir data;
        HostOptions options;
        options.headless = options.nullRender = true;
        options.dataDir = data.path();
        options.resources = c.resources.empty() ? buildResources : c.resources;
        options.level = c.level;
        // Ends an accepted run by itself after five frames; a refused one has to return without
        // needing them.
        options.frames = 5;
        options.dumpStateFile = data.file("state.json");
        DesktopHost host(options);
        testing::internal::CaptureStderr();
        const int status = host.run();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        // Other output on stderr is ignored, but the program's own line must match to the last
        // character, newline included. For an accepted level the empty string means that no such
        // line was printed.
        EXPECT_EQ(lineStartingWith(printed, "glimmerdrops: "), c.message);
        EXPECT_EQ(std::filesystem::exists(data.file("state.json")), c.status == 0) << "no dump of a refused run";
    }
    eng::FileUtils::shared().setResourceRoot(buildResources);
    eng::FileUtils::shared().purgeCachedEntries();
}
