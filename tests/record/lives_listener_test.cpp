// The record tells whoever listens how many lives the time away gave, and
// knows nothing of screens: without a listener the lives still count.
#include <gtest/gtest.h>

#include <vector>

#include "record/CRecordManager.h"
#include "record/RecordTestDir.h"

namespace {

constexpr int64_t kServerStart = 5000000;  // ms

class LivesListener : public RecordDirTest {
protected:
    // Each call puts back two lives, a full countdown and the start time, so one case does not
    // affect the next. The absence is given in seconds and scaled to the milliseconds of the
    // server time.
    CRecordManager* awayFor(int64_t seconds) {
        CRecordManager* record = CRecordManager::sharedRecord();
        record->lives = 2;
        record->lifeCountdown = CRecordManager::LIFE_REFILL_SECONDS;
        record->serverTime = kServerStart;
        record->updateServerTime(kServerStart + seconds * 1000);
        return record;
    }
};

TEST_F(LivesListener, HearsEachGainAndNothingShortOfALife) {
    std::vector<int> heard;
    CRecordManager::sharedRecord()->setLivesGainedListener([&heard](int gained) { heard.push_back(gained); });
    const int refill = CRecordManager::LIFE_REFILL_SECONDS;
    struct Case {
        int64_t seconds;
        int livesAfter;
    } cases[] = {{refill - 1, 2}, {refill, 3}, {2 * refill - 1, 3}, {2 * refill, 4}};
    for (const Case& c : cases) {
        heard.clear();
        EXPECT_EQ(awayFor(c.seconds)->lives, c.livesAfter) << c.seconds;
        const int gained = c.livesAfter - 2;
        // Without a gain the list must be empty: the listener is not called at all, not even with
        // 0.
        EXPECT_EQ(heard, gained ? std::vector<int>{gained} : std::vector<int>{}) << c.seconds;
    }
}

TEST_F(LivesListener, WithoutOneTheLivesStillCount) {
    EXPECT_EQ(awayFor(CRecordManager::LIFE_REFILL_SECONDS)->lives, 3);
    // Reading the file again overwrites the lives in memory, so the 3 can only come from a save
    // made by updateServerTime.
    CRecordManager::sharedRecord()->readRecord();
    EXPECT_EQ(CRecordManager::sharedRecord()->lives, 3);  // and were saved
}

}  // namespace
