// A process killed while it saves its record must leave a record that reads
// back as the progress before or after that save, never a new record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "record/CRecordManager.h"
#include "record/RecordTestDir.h"

namespace {

constexpr int kFirstProgress = 1;

// Every field of progress step k, so that a record shows which step it is.
void setProgress(CRecordManager* record, int k) {
    record->coins = 100000 + k;
    record->gems = k;
    record->unlockedLevel = k % 73;
    record->currentLevel = k % 72;
    record->lives = k % 6;
    record->lifeCountdown = k % 1500;
    record->serverTime = 1700000000000LL + k;
    record->unlockedMonthly = 1000 + k % 21;
    for (int i = 0; i < CRecordManager::NORMAL_LEVEL_COUNT; ++i) {
        record->levelScores[i] = i <= record->unlockedLevel ? k * 100 + i : 0;
        record->levelStars[i] = i <= record->unlockedLevel ? (k + i) % 4 : 0;
    }
    record->totalStars = 0;  // what the levels hold, as a read makes it
    for (int i = 0; i < CRecordManager::NORMAL_LEVEL_COUNT; ++i) record->totalStars += record->levelStars[i];
    for (int j = 0; j < CRecordManager::MONTHLY_LEVEL_COUNT; ++j) {
        record->monthlyScores[j] = k * 10 + j;
        record->monthlyStars[j] = (k + j) % 4;
    }
}

// The progress step the record holds, or -1 when its fields disagree. The
// record is overwritten with step k to compare every field at once.
int progressOf(CRecordManager* record) {
    const int k = record->coins - 100000;
    if (k < kFirstProgress) return -1;
    const std::string actual = record->serialize();
    setProgress(record, k);
    return record->serialize() == actual ? k : -1;
}

[[noreturn]] void saveForever() {
    eng::setLogSink([](const std::string&) {}, false);
    CRecordManager* record = CRecordManager::sharedRecord();
    for (int k = kFirstProgress + 1;; ++k) {
        setProgress(record, k);
        record->saveRecord();
    }
}

}  // namespace

using RecordCrashTest = RecordDirTest;

TEST_F(RecordCrashTest, KilledWhileSavingLeavesOldOrNewProgress) {
    eng::setLogSink([](const std::string&) {}, false);
    CRecordManager* record = CRecordManager::sharedRecord();
    setProgress(record, kFirstProgress);
    record->saveRecord();

    eng::Random::seed(20261223);
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever();
        // Let the child save for a random while (0.2 .. 20 ms), then kill it.
        struct timespec pause = {0, long(200000 + eng::Random::below(19800000))};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        EXPECT_EQ(readRecordFile().size(), 780u) << "round " << round;
        CRecordManager::purgeRecoreManager();
        CRecordManager* readBack = CRecordManager::sharedRecord();
        readBack->readRecord();
        const int progress = progressOf(readBack);
        ASSERT_GE(progress, kFirstProgress) << "round " << round << ": the record lost its progress";
        // Every round starts again from the first step on disk.
        setProgress(readBack, kFirstProgress);
        readBack->saveRecord();
    }
    eng::setLogSink({});
}
