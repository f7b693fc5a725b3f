// The host's kill ends the game as the system killing the app would: what
// the game saved stays, what it only held in memory is gone; an orderly quit
// saves on its way out. A second game boots on the same data either way.
#include <gtest/gtest.h>

#include "record/CRecordManager.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

struct KillCase {
    const char* name;
    bool orderly;
    int coinsAfterRelaunch;  // the saved coins (1234) or those held in memory (5678)
};

}  // namespace

TEST(HostKill, AKillKeepsWhatWasSavedAndAQuitSavesTheRest) {
    const KillCase cases[] = {{"kill", false, 1234}, {"orderly quit", true, 5678}};
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        TestHost::Options options;
        options.pixels = false;
        options.dataDir = data.path();
        {
            TestHost first(options);
            first.step(3);
            CRecordManager* record = CRecordManager::sharedRecord();
            record->coins = 1234;
            record->saveRecord();
            record->coins = 5678;  // not saved
            if (c.orderly)
                first.quit();
            else
                first.host().kill();
            first.step(2);  // a killed host runs no frames
        }
        TestHost second(options);
        second.step(2);
        EXPECT_EQ(CRecordManager::sharedRecord()->coins, c.coinsAfterRelaunch);
    }
}
