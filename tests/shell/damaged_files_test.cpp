// A launch over damaged files in the writable directory: the game logs what
// it could not read, falls back to what a first launch would have, and runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "record/CRecordManager.h"
#include "shell/CMenuScene.h"
#include "shell/CSceneManager.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

TEST(DamagedFiles, LaunchesOverUnreadableSettingsAndRecord) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> damage;
        const char* logLine;
    };
    const Case cases[] = {
        {"settings nested 5000 deep", [](const TempDir& d) { d.write("settings.json", std::string(5000, '[')); },
         "is corrupt, starting empty"},
        {"a directory named settings.json", [](const TempDir& d) { ::mkdir(d.file("settings.json").c_str(), 0755); },
         "is not a regular file"},
        {"a directory named like the record",
         [](const TempDir& d) { ::mkdir(d.file(CRecordManager::RECORD_FILE_NAME).c_str(), 0755); },
         "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("gd-damaged");
        c.damage(dir);
        TestHost::Options options;
        options.pixels = false;
        options.dataDir = dir.path();
        TestHost host(options);
        host.step(30);
        EXPECT_TRUE(host.logContains(c.logLine));
        EXPECT_EQ(CSceneManager::sharedSceneManager()->currentScreen, CMenuScene::sharedScene());
        EXPECT_EQ(CRecordManager::sharedRecord()->lives, CRecordManager::MAX_LIVES);  // a new record's
        EXPECT_EQ(host.host().framesRun(), 30u);
    }
}
