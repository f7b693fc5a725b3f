// Player record reader: any file reads without fault into values the screens
// can index with, and a record read once reads back the same after a save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/FuzzSetup.h"
#include "record/CRecordManager.h"

// Each input is read into a new record singleton, range-checked and serialized; those bytes are
// then read into another new singleton, whose own serialization must match. The purge before each
// read keeps values of the previous record from hiding a field that was not read back. A broken
// rule ends in std::abort, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

namespace {

// The current level may lie in either of two separate ranges: 72 and 1000 pass, while 73 and 999
// abort.
void checkRanges(const CRecordManager* record) {
    const bool normal = record->currentLevel >= 0 && record->currentLevel <= 72;
    const bool monthly = record->currentLevel >= 1000 && record->currentLevel <= 1020;
    if (record->unlockedLevel < 0 || record->unlockedLevel > 72) std::abort();
    if (record->unlockedMonthly < 1000 || record->unlockedMonthly > 1020) std::abort();
    if (!normal && !monthly) std::abort();
    if (record->lives < 0 || record->lives > 5) std::abort();
    for (int i = 0; i < CRecordManager::NORMAL_LEVEL_COUNT; ++i)
        if (record->levelStars[i] < 0 || record->levelStars[i] > 3) std::abort();
    for (int j = 0; j < CRecordManager::MONTHLY_LEVEL_COUNT; ++j)
        if (record->monthlyStars[j] < 0 || record->monthlyStars[j] > 3) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRecordManager::purgeRecoreManager();
    CRecordManager* record = CRecordManager::sharedRecord();
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    record->readFromStream(file);
    checkRanges(record);

    const std::string saved = record->serialize();
    if (saved.size() != size_t(CRecordManager::RECORD_SIZE)) std::abort();
    CRecordManager::purgeRecoreManager();
    record = CRecordManager::sharedRecord();
    std::istringstream again(saved);
    record->readFromStream(again);
    // Compared with the first save and not with the input, which can have any length or content.
    if (record->serialize() != saved) std::abort();
    CRecordManager::purgeRecoreManager();
    return 0;
}
