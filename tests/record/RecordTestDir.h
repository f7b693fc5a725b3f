/*
 * Gives record tests a private directory and the means to put exact bytes into the record file.
 * The fixture points the engine's writable path at a temporary directory and drops the record
 * singleton before and after each test, so no state passes between tests. RecordBytes chains its
 * calls to build a byte vector, which readRecordFrom writes to disk and loads through the real
 * reader. The calls append in the order they are made, so that order is the file's layout.
 */
#pragma once
// A temporary writable directory for the record tests, and raw record bytes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "record/CRecordManager.h"
#include "support/TempDir.h"

class RecordDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.valid());
        m_dir = m_temp.path();
        m_oldWritable = eng::FileUtils::shared().getWritablePath();
        eng::FileUtils::shared().setWritablePath(m_dir);
        // Comes after the path change, so the next sharedRecord() starts anew with the test
        // directory in place.
        CRecordManager::purgeRecoreManager();
    }

    void TearDown() override {
        CRecordManager::purgeRecoreManager();
        eng::FileUtils::shared().setWritablePath(m_oldWritable);
    }

    std::string recordFile() const { return m_dir + CRecordManager::RECORD_FILE_NAME; }

    void writeRecordFile(const std::vector<unsigned char>& bytes) {
        std::ofstream out(recordFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Writes `bytes` as the record file and reads it into the singleton.
    CRecordManager* readRecordFrom(const std::vector<unsigned char>& bytes) {
        writeRecordFile(bytes);
        CRecordManager* record = CRecordManager::sharedRecord();
        record->readRecord();
        return record;
    }

    // A missing file gives an empty vector, the same as an empty file.
    std::vector<unsigned char> readRecordFile() const {
        std::ifstream in(recordFile(), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempDir m_temp{"gd-record"};
    std::string m_dir;
    std::string m_oldWritable;
};

// Builds record bytes field by field, big-endian.
struct RecordBytes {
    std::vector<unsigned char> bytes;
    RecordBytes& i32(int32_t v) {
        // Shifting the unsigned value keeps negative numbers well defined: -2 becomes FF FF FF FE.
        uint32_t u = uint32_t(v);
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>(u >> shift));
        return *this;
    }
    RecordBytes& i64(int64_t v) {
        i32(int32_t(uint64_t(v) >> 32));
        return i32(int32_t(uint32_t(uint64_t(v))));
    }
    // The 40-byte head.
    RecordBytes& head(int unlocked, int current, int lives, int coins, int gems, int totalStars, int countdown,
                      int64_t serverTime) {
        // Eight 4-byte fields, the fourth fixed at 0, and the 8-byte server time make the 40
        // bytes.
        i32(unlocked).i32(current).i32(lives).i32(0).i32(coins).i32(gems).i32(totalStars).i32(countdown);
        return i64(serverTime);
    }
    // 72 level pairs where level i has score 100 * (i + 1) and stars i % 4.
    RecordBytes& levels() {
        for (int i = 0; i < 72; ++i) i32(100 * (i + 1)).i32(i % 4);
        return *this;
    }
    RecordBytes& monthly(int unlockedMonthly) {
        i32(unlockedMonthly);
        for (int j = 0; j < 20; ++j) i32(50 * (j + 1)).i32((j + 1) % 4);
        return *this;
    }
};
