// Counters at the top of int's range: one more win, award, purchase, launch
// or minute of play leaves them there instead of wrapping to a negative
// number (which the sanitizer build stops as an overflow).
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/platform/UserDefault.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "record/RecordTestDir.h"
#include "support/TestHost.h"

using CountersTest = RecordDirTest;

TEST_F(CountersTest, RecordCountersStayAtTheTop) {
    struct Case {
        const char* name;
        std::function<void(CRecordManager&)> atTop;
        std::function<void(CRecordManager&)> act;
        std::function<int(CRecordManager&)> counter;
    };
    eng::UserDefault& settings = eng::UserDefault::shared();
    const Case cases[] = {
        {"coins plus a win", [](CRecordManager& r) { r.coins = INT_MAX; },
         [](CRecordManager& r) { CGameScene::writeResult(r, 0, true, 100, 3, 40); },
         [](CRecordManager& r) { return r.coins; }},
        {"totalStars plus a first win", [](CRecordManager& r) { r.totalStars = INT_MAX; },
         [](CRecordManager& r) { CGameScene::writeResult(r, 0, true, 100, 3, 0); },
         [](CRecordManager& r) { return r.totalStars; }},
        {"myMonthlyTotalStar plus a monthly win",
         [&](CRecordManager&) { settings.setIntegerForKey("myMonthlyTotalStar", INT_MAX); },
         [](CRecordManager& r) { CGameScene::writeResult(r, CRecordManager::MONTHLY_LEVEL_BASE, true, 100, 3, 0); },
         [&](CRecordManager&) { return settings.getIntegerForKey("myMonthlyTotalStar"); }},
        {"coins plus a stage award",
         [](CRecordManager& r) {
             r.coins = INT_MAX;
             r.unlockedLevel = 7;
         },
         [](CRecordManager& r) { r.passFrontier(false); }, [](CRecordManager& r) { return r.coins; }},
        {"coins plus a coin pack", [](CRecordManager& r) { r.coins = INT_MAX; },
         [](CRecordManager&) { CMapScene::sharedScene()->purchaseDone("gmdrops_coins5", true); },
         [](CRecordManager& r) { return r.coins; }},
        {"gems plus a gem pack", [](CRecordManager& r) { r.gems = INT_MAX; },
         [](CRecordManager&) { CMapScene::sharedScene()->purchaseDone("gmdrops_gem5", true); },
         [](CRecordManager& r) { return r.gems; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordManager::purgeRecoreManager();
        CRecordManager& record = *CRecordManager::sharedRecord();
        record.readRecord();
        c.atTop(record);
        c.act(record);
        EXPECT_EQ(c.counter(record), INT_MAX);
    }
    CMapScene::purgeScene();
    settings.reload();  // the next test reads its own settings file
}

// The session count at a launch and the play time at an exit, as the
// settings store keeps them (a doctored file may hold any number).
TEST(LaunchCounters, SessionCountAndPlayTimeStayAtTheTop) {
    struct Case {
        const char* name;
        std::function<void(eng::UserDefault&)> atTop;
        const char* key;
    };
    const Case cases[] = {
        {"AppSessionCount at a launch", [](eng::UserDefault& s) { s.setIntegerForKey("AppSessionCount", INT_MAX); },
         "AppSessionCount"},
        {"AppTotalTime at an exit", [](eng::UserDefault& s) { s.setIntegerForKey("AppTotalTime", INT_MAX); },
         "AppTotalTime"},
        {"AppTotalTime of 1e300 at an exit", [](eng::UserDefault& s) { s.setDoubleForKey("AppTotalTime", 1e300); },
         "AppTotalTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost::Options options;
        options.pixels = false;
        options.scriptPlatform = [&](DesktopPlatform&) { c.atTop(eng::UserDefault::shared()); };
        TestHost host(options);
        host.step(5);
        host.quit();
        eng::UserDefault& settings = eng::UserDefault::shared();
        settings.reload();  // what the quit wrote
        EXPECT_EQ(settings.getIntegerForKey(c.key), INT_MAX);
        settings.reload();  // the next launch reads its own folder
    }
}
