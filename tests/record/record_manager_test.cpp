/*
 * Checks how a CRecordManager is filled from its file, repaired on the way in and written back.
 * Tests of damaged or older files build the bytes field by field with RecordBytes, write them,
 * call readRecord on the shared instance and compare its fields. Purging that instance before a
 * read matters where old memory could pass for file contents, because a read may leave some fields
 * as they were. The saved form has a fixed size of 780 bytes, and serialize gives it in memory.
 * The last tests join reading to play: the star total has to follow the stars that survive a read,
 * and passing the frontier level may pay an award.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <climits>

#include "data/CTool.h"
#include "engine/base/Log.h"
#include "level/CGameScene.h"
#include "record/CRecordManager.h"
#include "record/RecordTestDir.h"

using RecordTest = RecordDirTest;

// The file holds nonzero values on purpose, so the zeros show that sharedRecord only creates the
// object. Code that needs the saved progress has to call readRecord itself; until then even lives
// are 0, not the 5 of a new record.
TEST_F(RecordTest, SingletonStartsAllZeroWithoutReading) {
    RecordBytes file;
    file.head(5, 3, 2, 77, 8, 9, 600, 42).levels().monthly(1003);
    writeRecordFile(file.bytes);
    CRecordManager* record = CRecordManager::sharedRecord();
    EXPECT_EQ(record, CRecordManager::sharedRecord());
    EXPECT_EQ(record->unlockedLevel, 0);
    EXPECT_EQ(record->lives, 0);
    EXPECT_EQ(record->coins, 0);
    EXPECT_EQ(record->unlockedMonthly, 0);
    EXPECT_EQ(record->levelStars[71], 0);
    EXPECT_EQ(record->monthlyScores[19], 0);
    EXPECT_FALSE(record->serverTimeSynced);
}

// A missing file is no error: readRecord returns true, fills in the starting values and saves them
// at once, so the file exists after the first read.
TEST_F(RecordTest, NoFileMakesANewRecordOf780Bytes) {
    CRecordManager* record = CRecordManager::sharedRecord();
    EXPECT_TRUE(record->readRecord());
    EXPECT_EQ(record->unlockedLevel, 0);
    EXPECT_EQ(record->currentLevel, 0);
    EXPECT_EQ(record->lives, 5);
    EXPECT_EQ(record->coins, 10000);
    EXPECT_EQ(record->gems, 20);
    EXPECT_EQ(record->lifeCountdown, 1500);
    EXPECT_EQ(record->unlockedMonthly, 1000);
    EXPECT_EQ(record->serverTime, 0);
    // The bitwise OR is 0 only when both the stars and the score are 0, so one comparison covers
    // the pair.
    for (int i = 0; i < 72; ++i) EXPECT_EQ(record->levelStars[i] | record->levelScores[i], 0);
    for (int j = 0; j < 20; ++j) EXPECT_EQ(record->monthlyStars[j] | record->monthlyScores[j], 0);

    auto bytes = readRecordFile();
    ASSERT_EQ(bytes.size(), 780u);
    // The expected bytes add up as 40 for the head with its 8-byte server time, 72 pairs of 8 for
    // the levels (576), 4 for the monthly frontier and 20 pairs of 8 for the monthly levels (160):
    // 780 in all.
    RecordBytes expected;
    expected.head(0, 0, 5, 10000, 20, 0, 1500, 0);
    for (int i = 0; i < 72; ++i) expected.i32(0).i32(0);
    expected.i32(1000);
    for (int j = 0; j < 20; ++j) expected.i32(0).i32(0);
    EXPECT_EQ(bytes, expected.bytes);
}

// initRecord puts back the frontier and the coins but is no full wipe: stars, scores, the star
// total and the server time stay as memory had them, and the result is saved straight away. Code
// that wants an empty record has to purge the instance first.
TEST_F(RecordTest, InitRecordKeepsStarsArraysAndServerTime) {
    CRecordManager* record = CRecordManager::sharedRecord();
    record->totalStars = 12;
    record->levelStars[3] = 2;
    record->monthlyScores[1] = 900;
    record->serverTime = 123456789;
    record->unlockedLevel = 9;
    record->coins = 1;
    EXPECT_TRUE(record->initRecord());
    EXPECT_EQ(record->totalStars, 12);
    EXPECT_EQ(record->levelStars[3], 2);
    EXPECT_EQ(record->monthlyScores[1], 900);
    EXPECT_EQ(record->serverTime, 123456789);
    EXPECT_EQ(record->unlockedLevel, 0);
    EXPECT_EQ(record->coins, 10000);
    EXPECT_EQ(readRecordFile().size(), 780u);
}

TEST_F(RecordTest, SaveAndReadBackEveryField) {
    CRecordManager* record = CRecordManager::sharedRecord();
    // Both frontiers stand at their upper ends, 72 and 1020, with every level passed. A lower
    // level frontier would make the read drop the scores above it, and the round trip could not
    // match.
    record->unlockedLevel = 72;
    record->unlockedMonthly = 1020;
    record->currentLevel = 1007;
    record->lives = 3;
    record->reserved = -77;
    record->coins = 2147483647;
    record->gems = 5;
    record->totalStars = 0;
    for (int i = 0; i < 72; ++i) {
        record->levelStars[i] = (i * 7) % 4;
        record->levelScores[i] = 1000 * i + 17;
        // The total has to be the true sum, because a read works it out again from the stars. (i *
        // 7) % 4 runs 0, 3, 2, 1, which is 6 for every four levels, and 18 such groups make the
        // 108 expected below.
        record->totalStars += record->levelStars[i];
    }
    for (int j = 0; j < 20; ++j) {
        record->monthlyStars[j] = (j * 5) % 4;
        record->monthlyScores[j] = 333 * j + 1;
    }
    record->serverTime = -1;
    record->lifeCountdown = 742;
    std::string saved = record->serialize();
    ASSERT_TRUE(record->saveRecord());

    // Without the purge the second read would fill the same object, and a field it skipped would
    // still match from memory.
    CRecordManager::purgeRecoreManager();
    CRecordManager* again = CRecordManager::sharedRecord();
    ASSERT_TRUE(again->readRecord());
    EXPECT_EQ(again->serialize(), saved);
    EXPECT_EQ(again->unlockedLevel, 72);
    EXPECT_EQ(again->unlockedMonthly, 1020);
    EXPECT_EQ(again->currentLevel, 1007);
    EXPECT_EQ(again->lives, 3);
    EXPECT_EQ(again->reserved, -77);
    EXPECT_EQ(again->coins, 2147483647);
    EXPECT_EQ(again->gems, 5);
    EXPECT_EQ(again->totalStars, 108);
    EXPECT_EQ(again->serverTime, -1);
    EXPECT_EQ(again->lifeCountdown, 742);
    for (int i = 0; i < 72; ++i) {
        EXPECT_EQ(again->levelStars[i], (i * 7) % 4);
        EXPECT_EQ(again->levelScores[i], 1000 * i + 17);
    }
    for (int j = 0; j < 20; ++j) {
        EXPECT_EQ(again->monthlyStars[j], (j * 5) % 4);
        EXPECT_EQ(again->monthlyScores[j], 333 * j + 1);
    }
}

// Fixes the byte offsets that existing save files depend on; moving a field or changing its width
// would make them unreadable. The values have distinct bytes, so a swapped byte order shows. It
// also shows that serialize writes what it is given: a frontier of 0x01020304 is brought into
// range by reading, not by writing.
TEST_F(RecordTest, FileLayoutIsBigEndianInFieldOrder) {
    CRecordManager* record = CRecordManager::sharedRecord();
    record->unlockedLevel = 0x01020304;
    record->currentLevel = 11;
    record->lives = 2;
    record->reserved = -3;
    record->coins = 44;
    record->gems = 55;
    record->totalStars = 66;
    record->lifeCountdown = 777;
    record->serverTime = 0x0102030405060708LL;
    record->levelScores[0] = 0x0A0B0C0D;
    record->levelStars[0] = 2;
    record->unlockedMonthly = 1001;
    record->monthlyScores[19] = 99;
    record->monthlyStars[19] = 3;
    const std::string bytes = record->serialize();
    ASSERT_EQ(bytes.size(), 780u);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::pair<int, int> head[] = {{0, 0x01020304}, {4, 11},  {8, 2},   {12, -3},
                                        {16, 44},        {20, 55}, {24, 66}, {28, 777}};
    for (const auto& field : head) EXPECT_EQ(CTool::readInt(data, field.first), field.second) << field.first;
    // The server time is the one 8-byte field, stored with its high half first, at 32 and then 36.
    // The level pairs follow at 40, score before stars.
    EXPECT_EQ(CTool::readInt(data, 32), 0x01020304);
    EXPECT_EQ(CTool::readInt(data, 36), 0x05060708);
    EXPECT_EQ(CTool::readInt(data, 40), 0x0A0B0C0D);
    EXPECT_EQ(CTool::readInt(data, 44), 2);
    // The levels end at 40 + 72 * 8 = 616, where the monthly frontier is. Its pairs start at 620,
    // so the last one is at 620 + 19 * 8 = 772.
    EXPECT_EQ(CTool::readInt(data, 616), 1001);
    EXPECT_EQ(CTool::readInt(data, 772), 99);
    EXPECT_EQ(CTool::readInt(data, 776), 3);
}

// The frontier level itself keeps its result: with unlockedLevel 3, indices 0 to 3 stay and 4 to
// 71 become 0, although the file has scores for them. The monthly levels are not trimmed this way,
// as index 18 keeps its 3 stars with a monthly frontier of 1002.
TEST_F(RecordTest, ScoresAboveTheUnlockedLevelAreDiscarded) {
    RecordBytes file;
    file.head(3, 2, 4, 500, 6, 7, 900, 5000).levels().monthly(1002);
    writeRecordFile(file.bytes);
    CRecordManager* record = CRecordManager::sharedRecord();
    record->levelStars[10] = 3;  // what memory held before is overwritten too
    record->readRecord();
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(record->levelScores[i], 100 * (i + 1));
        EXPECT_EQ(record->levelStars[i], i % 4);
    }
    for (int i = 4; i < 72; ++i) {
        EXPECT_EQ(record->levelScores[i], 0) << i;
        EXPECT_EQ(record->levelStars[i], 0) << i;
    }
    EXPECT_EQ(record->unlockedMonthly, 1002);
    EXPECT_EQ(record->monthlyScores[0], 50);
    EXPECT_EQ(record->monthlyStars[19], 0);
    EXPECT_EQ(record->monthlyStars[18], 3);
}

// A file of 616 bytes stops just before the monthly frontier. The monthly fields are then reset to
// 1000 and zeros instead of keeping what memory held, which would mix two records, and the next
// save writes the full 780 bytes.
TEST_F(RecordTest, LegacyFileOf616BytesReadsWithoutMonthlyProgress) {
    RecordBytes file;
    file.head(71, 5, 1, 1234, 56, 100, 300, 77).levels();
    ASSERT_EQ(file.bytes.size(), size_t(CRecordManager::LEGACY_RECORD_SIZE));
    writeRecordFile(file.bytes);
    CRecordManager* record = CRecordManager::sharedRecord();
    record->unlockedMonthly = 1009;
    record->monthlyStars[4] = 2;
    record->monthlyScores[4] = 20;
    record->readRecord();
    EXPECT_EQ(record->unlockedLevel, 71);
    EXPECT_EQ(record->currentLevel, 5);
    EXPECT_EQ(record->coins, 1234);
    EXPECT_EQ(record->levelScores[71], 7200);
    EXPECT_EQ(record->levelStars[71], 71 % 4);
    EXPECT_EQ(record->unlockedMonthly, 1000);
    for (int j = 0; j < 20; ++j) EXPECT_EQ(record->monthlyStars[j] | record->monthlyScores[j], 0);
    record->saveRecord();
    EXPECT_EQ(readRecordFile().size(), size_t(CRecordManager::RECORD_SIZE));
}

// Monthly levels are numbered from 1000, so a lower frontier would give a negative index once that
// base is taken off. The scores beside it are still read: the third is 50 * 3 = 150.
TEST_F(RecordTest, UnlockedMonthlyBelow1000ReadsAs1000) {
    CRecordManager* record = readRecordFrom(RecordBytes().head(20, 0, 5, 0, 0, 0, 1500, 0).levels().monthly(500).bytes);
    EXPECT_EQ(record->unlockedMonthly, 1000);
    EXPECT_EQ(record->monthlyScores[2], 150);
}

// Once serverTimeSynced is set, the countdown and the server time in memory are newer than the
// file, and reading must not turn them back. The other fields are still reloaded, so coins return
// from 1 to 400 and lives from 0 to 3.
TEST_F(RecordTest, SyncedServerTimeIsNotOverwrittenByTheFile) {
    CRecordManager* record =
        readRecordFrom(RecordBytes().head(2, 1, 3, 400, 9, 4, 1111, 999000).levels().monthly(1001).bytes);
    EXPECT_EQ(record->lifeCountdown, 1111);
    EXPECT_EQ(record->serverTime, 999000);

    record->serverTimeSynced = true;
    record->lifeCountdown = 42;
    record->serverTime = 123;
    record->coins = 1;
    record->lives = 0;
    record->readRecord();
    EXPECT_EQ(record->lifeCountdown, 42);
    EXPECT_EQ(record->serverTime, 123);
    EXPECT_EQ(record->coins, 400);
    EXPECT_EQ(record->lives, 3);
    EXPECT_EQ(record->levelScores[2], 300);
}

// Ten whole pairs are read. The lone 999 has no stars to go with it and is dropped, so
// levelScores[10] stays 555 and the untouched levels keep their memory values. The monthly part is
// treated differently: with nothing in the file it is reset. The frontier of 72 keeps the trimming
// of locked levels from hiding this.
TEST_F(RecordTest, FileEndingInsideTheLevelsKeepsTheRestInMemory) {
    RecordBytes file;
    file.head(72, 0, 5, 0, 0, 0, 1500, 0);
    for (int i = 0; i < 10; ++i) file.i32(i + 1).i32(1);
    file.i32(999);  // half a pair
    writeRecordFile(file.bytes);
    CRecordManager* record = CRecordManager::sharedRecord();
    record->levelScores[10] = 555;
    record->levelStars[11] = 2;
    record->monthlyStars[0] = 3;
    record->readRecord();
    EXPECT_EQ(record->levelScores[9], 10);
    EXPECT_EQ(record->levelScores[10], 555);
    EXPECT_EQ(record->levelStars[11], 2);
    EXPECT_EQ(record->unlockedMonthly, 1000);
    EXPECT_EQ(record->monthlyStars[0], 0);
}

// Files the game never writes: what reads sensibly is kept, what the screens
// would use as an array index is brought into range.
TEST_F(RecordTest, ShortOrOutOfRangeFilesStayUsable) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int unlockedLevel, currentLevel, lives, coins, gems, countdown, unlockedMonthly;
    };
    // A field the file does not reach takes its new-record value: five integers give levels, lives
    // and 300 coins, while gems become 20 and the countdown 1500. A current level in neither range
    // falls back to the frontier, so 500 becomes 7. With every level passed the frontier is 72,
    // which is no valid index, so the last level, 71, is used. In the monthly range 1020 falls
    // back to the repaired monthly frontier, 1003.
    const Case cases[] = {
        {"empty file", {}, 0, 0, 5, 10000, 20, 1500, 1000},
        {"three bytes", {0, 0, 0}, 0, 0, 5, 10000, 20, 1500, 1000},
        {"head cut after lives", RecordBytes().i32(4).i32(2).i32(1).i32(0).i32(300).bytes, 4, 2, 1, 300, 20, 1500,
         1000},
        {"negative unlocked level", RecordBytes().head(-5, 0, 5, 1, 2, 0, 10, 0).bytes, 0, 0, 5, 1, 2, 10, 1000},
        // No game writes such a frontier: no level holds stars, none is passed.
        {"huge unlocked level", RecordBytes().head(1 << 30, 3, 5, 1, 2, 0, 10, 0).bytes, 0, 3, 5, 1, 2, 10, 1000},
        {"current level between the ranges", RecordBytes().head(7, 500, 5, 1, 2, 0, 10, 0).bytes, 7, 7, 5, 1, 2, 10,
         1000},
        {"negative current level", RecordBytes().head(7, -1, 5, 1, 2, 0, 10, 0).bytes, 7, 7, 5, 1, 2, 10, 1000},
        {"current level past the monthly range", RecordBytes().head(7, 5000, 5, 1, 2, 0, 10, 0).bytes, 7, 7, 5, 1, 2,
         10, 1000},
        {"lives above five", RecordBytes().head(1, 0, 99, 1, 2, 0, 10, 0).bytes, 1, 0, 5, 1, 2, 10, 1000},
        {"negative lives", RecordBytes().head(1, 0, -3, 1, 2, 0, 10, 0).bytes, 1, 0, 0, 1, 2, 10, 1000},
        // The first three monthly levels hold stars, the fourth none.
        {"huge unlocked monthly, current past the last monthly stage",
         RecordBytes().head(1, 1020, 2, 1, 2, 0, 10, 0).levels().monthly(70000).bytes, 1, 1003, 2, 1, 2, 10, 1003},
        {"every level passed, current past the last level", RecordBytes().head(72, 72, 5, 1, 2, 0, 10, 0).bytes, 72, 71,
         5, 1, 2, 10, 1000},
    };
    for (const Case& c : cases) {
        writeRecordFile(c.bytes);
        // A fresh instance for each case keeps the values of the previous one from filling the
        // gaps of a short file.
        CRecordManager::purgeRecoreManager();
        CRecordManager* record = CRecordManager::sharedRecord();
        EXPECT_TRUE(record->readRecord()) << c.name;
        EXPECT_EQ(record->unlockedLevel, c.unlockedLevel) << c.name;
        EXPECT_EQ(record->currentLevel, c.currentLevel) << c.name;
        EXPECT_EQ(record->lives, c.lives) << c.name;
        EXPECT_EQ(record->coins, c.coins) << c.name;
        EXPECT_EQ(record->gems, c.gems) << c.name;
        EXPECT_EQ(record->lifeCountdown, c.countdown) << c.name;
        EXPECT_EQ(record->unlockedMonthly, c.unlockedMonthly) << c.name;
    }
}

TEST_F(RecordTest, StarsOutsideZeroToThreeAreClamped) {
    RecordBytes file;
    file.head(72, 0, 5, 0, 0, 0, 1500, 0);
    // Pairs are score, then stars: -4 stars become 0 and 1 << 28 become 3, while the scores pass
    // through.
    file.i32(10).i32(-4).i32(20).i32(1 << 28);
    // The remaining 70 pairs must be there, because the reader goes by position; without them 1001
    // would be taken for a level score.
    for (int i = 2; i < 72; ++i) file.i32(0).i32(3);
    file.i32(1001).i32(5).i32(7);
    CRecordManager* record = readRecordFrom(file.bytes);
    EXPECT_EQ(record->levelStars[0], 0);
    EXPECT_EQ(record->levelStars[1], 3);
    EXPECT_EQ(record->levelStars[2], 3);
    EXPECT_EQ(record->monthlyStars[0], 3);
    EXPECT_EQ(record->monthlyScores[0], 5);
}

TEST_F(RecordTest, FailedSaveKeepsTheOldFile) {
    CRecordManager* record = CRecordManager::sharedRecord();
    record->readRecord();
    record->coins = 4321;
    record->saveRecord();
    const auto before = readRecordFile();
    // A directory where the temporary file would go makes the save fail.
    ASSERT_EQ(mkdir((recordFile() + ".tmp").c_str(), 0755), 0);
    record->coins = 1;
    // The call returns true although nothing could be saved, so the result does not tell a caller
    // about the failure; the unchanged file does. Because the new bytes go to a temporary name
    // first, the last good record survives.
    EXPECT_TRUE(record->saveRecord());
    EXPECT_EQ(readRecordFile(), before);
    rmdir((recordFile() + ".tmp").c_str());
}

// The progress lines of reading and saving, word for word (spelling included).
TEST_F(RecordTest, ReadingAndSavingLogTheirSteps) {
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); }, false);
    CRecordManager* record = CRecordManager::sharedRecord();
    record->readRecord();  // no file yet: a new record is made and saved
    // The save's lines stand between the failed open and the end of the read, because the new
    // record is written from inside readRecord.
    const std::vector<std::string> newRecord = {
        "begin read record...", recordFile(), "read record fstream open NOT   ok", "init record ",
        "begin save record...", recordFile(), "save record fstream open ok",       "record save end...",
        "record read end"};
    EXPECT_EQ(lines, newRecord);

    // The first read left a file behind, so this one opens it and logs neither an init nor a save.
    lines.clear();
    record->readRecord();
    EXPECT_EQ(lines, (std::vector<std::string>{"begin read record...", recordFile(), "reda record fstream open   ok",
                                               "record read end"}));
    // The sink holds a reference to the local lines, so it has to be replaced before the test
    // returns; a later log line would otherwise write to a destroyed vector.
    eng::setLogSink({});
}

// Records no game writes, read into values the game can hold: nothing
// negative to spend, no frontier the stars do not show, a total that is the
// sum of the stars.
TEST_F(RecordTest, DamagedValuesReadAsSaneOnes) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int unlockedLevel, currentLevel, lives, coins, gems, totalStars, unlockedMonthly;
    };
    // Text read as a record: its first four bytes make one huge positive frontier, which no stars
    // support, so it falls to 0. The fifth byte is too short for another integer, and the other
    // fields take their new-record values.
    const std::string text = "1e400";
    // A frontier out of range is rebuilt from the stars: levels 0 to 3 hold two each, so it
    // becomes 4, the first level without any, and the total becomes 8.
    RecordBytes passedFour;  // four levels hold stars, the frontier says 5000
    passedFour.head(5000, 2, 5, 7, 8, 0, 10, 0);
    for (int i = 0; i < 72; ++i) passedFour.i32(100).i32(i < 4 ? 2 : 0);
    // Bytes of 0xFF read as -1 in each integer, so coins, gems and lives become 0 and not their
    // starting values, which are for missing fields. The totals of 200 and -7 both become 6,
    // because levels 0 to 3 hold 0, 1, 2 and 3 stars.
    const Case cases[] = {
        {"the text 1e400", std::vector<unsigned char>(text.begin(), text.end()), 0, 0, 5, 10000, 20, 0, 1000},
        {"780 bytes of 0xFF", std::vector<unsigned char>(780, 0xFF), 0, 0, 0, 0, 0, 0, 1000},
        {"negative coins and gems", RecordBytes().head(3, 1, 5, -1, INT_MIN, 6, 10, 0).levels().bytes, 3, 1, 5, 0, 0, 6,
         1000},
        {"coins and gems at the top", RecordBytes().head(0, 0, 5, INT_MAX, INT_MAX, 0, 10, 0).bytes, 0, 0, 5, INT_MAX,
         INT_MAX, 0, 1000},
        {"a total beyond the stars", RecordBytes().head(3, 1, 5, 1, 2, 200, 10, 0).levels().bytes, 3, 1, 5, 1, 2, 6,
         1000},
        {"a negative total", RecordBytes().head(3, 1, 5, 1, 2, -7, 10, 0).levels().bytes, 3, 1, 5, 1, 2, 6, 1000},
        {"a frontier far beyond the stars", passedFour.bytes, 4, 2, 5, 7, 8, 8, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRecordFile(c.bytes);
        CRecordManager::purgeRecoreManager();
        CRecordManager* record = CRecordManager::sharedRecord();
        record->readRecord();
        EXPECT_EQ(record->unlockedLevel, c.unlockedLevel);
        EXPECT_EQ(record->currentLevel, c.currentLevel);
        EXPECT_EQ(record->lives, c.lives);
        EXPECT_EQ(record->coins, c.coins);
        EXPECT_EQ(record->gems, c.gems);
        EXPECT_EQ(record->totalStars, c.totalStars);
        EXPECT_EQ(record->unlockedMonthly, c.unlockedMonthly);
        // These checks hold for each case whatever its numbers: no negative score, stars from 0 to
        // 3, nothing kept above the frontier, and a total equal to the sum of the level stars.
        int sum = 0;
        for (int i = 0; i < 72; ++i) {
            EXPECT_GE(record->levelScores[i], 0) << i;
            EXPECT_TRUE(record->levelStars[i] >= 0 && record->levelStars[i] <= 3) << i;
            if (i > record->unlockedLevel) EXPECT_EQ(record->levelStars[i] | record->levelScores[i], 0) << i;
            sum += record->levelStars[i];
        }
        EXPECT_EQ(sum, record->totalStars);
        for (int j = 0; j < 20; ++j) {
            EXPECT_GE(record->monthlyScores[j], 0) << j;
            EXPECT_TRUE(record->monthlyStars[j] >= 0 && record->monthlyStars[j] <= 3) << j;
        }
        // A negative countdown is accepted down to one whole refill interval, so the lower bound
        // is not 0.
        EXPECT_GE(record->lifeCountdown, -CRecordManager::LIFE_REFILL_SECONDS);
        EXPECT_LE(record->lifeCountdown, CRecordManager::LIFE_REFILL_SECONDS);
    }
}

// A level won beyond the frontier (a run started with --level) keeps no
// stars once the record is read again, and the total loses them with it.
TEST_F(RecordTest, StarsWonBeyondTheFrontierLeaveTheTotalWithThem) {
    CRecordManager* record = CRecordManager::sharedRecord();
    record->readRecord();
    CGameScene::writeResult(*record, 0, true, 500, 2, 0);  // the frontier level
    // writeResult does not look at the frontier, so the 3 stars count at once and the total is 2 +
    // 3 = 5 until the next read.
    CGameScene::writeResult(*record, 9, true, 900, 3, 0);  // far beyond it
    EXPECT_EQ(record->totalStars, 5);
    record->saveRecord();
    // Reading into the same object clears level index 9 as locked and takes its stars out of the
    // total, leaving 2.
    record->readRecord();
    EXPECT_EQ(record->levelStars[0], 2);
    EXPECT_EQ(record->levelStars[9], 0);
    EXPECT_EQ(record->totalStars, 2);
    // The next win of level 10, once it is open, counts its stars once.
    record->unlockedLevel = 9;
    // The total ends at 2 + 3 = 5. Had the read cleared the stars but left the total at 5, this
    // win would have raised it to 8.
    CGameScene::writeResult(*record, 9, true, 900, 3, 0);
    record->saveRecord();
    record->readRecord();
    EXPECT_EQ(record->totalStars, 5);
}

// A pass that completes a stage pays its award in the same change as the
// unlock, the last stage too; no other pass pays, and a pass beyond the last
// level pays nothing again.
TEST_F(RecordTest, APassThatCompletesAStagePaysItsAwardOnce) {
    struct Case {
        int unlockedBefore;
        int stage;  // completed, 0 for none
        int coinsAfter;
    };
    // A stage is eight levels. Passing with 7 unlocked makes 8, so stage 8 / 8 = 1 is complete and
    // 500 coins become 1500; 71 makes 72 and completes stage 9. At 72 there is no level left to
    // pass, so the last award cannot be collected again.
    const Case cases[] = {
        {0, 0, 500}, {6, 0, 500}, {7, 1, 1500}, {8, 0, 500}, {47, 6, 1500}, {63, 8, 1500}, {71, 9, 1500}, {72, 0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlockedBefore);
        CRecordManager* record = CRecordManager::sharedRecord();
        // The shared instance is the same in each round, so the frontier and the coins are set
        // anew; otherwise the awards of earlier cases would add up.
        record->unlockedLevel = c.unlockedBefore;
        record->coins = 500;
        EXPECT_EQ(record->passFrontier(false), c.stage);
        EXPECT_EQ(record->coins, c.coinsAfter);
    }
    CRecordManager* record = CRecordManager::sharedRecord();
    // 1007 would be the eighth monthly pass, the point where a normal stage pays, yet the monthly
    // levels return no stage and leave the coins alone.
    record->unlockedMonthly = 1007;
    record->coins = 500;
    EXPECT_EQ(record->passFrontier(true), 0);
    EXPECT_EQ(record->coins, 500);
}
