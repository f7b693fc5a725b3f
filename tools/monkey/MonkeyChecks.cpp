/*
 * Compares a game's running state with the save file it writes, and times how long a screen stays
 * unchanged under input. launched() takes the file's bytes as the baseline; record() checks the
 * totals in memory first, then decodes and compares the file once its bytes differ from the last
 * ones read. Separately, touched() counts input for the current unchanged stretch and screen()
 * judges that stretch, starting a new one when the fingerprint changes or the screen is waiting.
 * Both checks return true to carry on and false with the fault text filled in.
 */
#include "monkey/MonkeyChecks.h"

#include <fstream>
#include <iterator>
#include <numeric>

#include "engine/platform/UserDefault.h"
#include "record/CRecordManager.h"

namespace {

// Ten seconds of frames without a change, with at least this many touches
// in them, this many on the screen's buttons when it shows any.
constexpr long kSoftLockFrames = 10 * 60;
constexpr int kSoftLockTouches = 40;
constexpr int kSoftLockButtonTouches = 8;
constexpr const char* kMonthlyTotalKey = "myMonthlyTotalStar";

// False only when the file cannot be opened; an empty file gives true with no bytes.
bool readBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Reads past the end give 0, so decode() can run on a file of any length. Bytes 00 00 01 02 give
// 258. The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
// higher bytes.
int bigEndianAt(const std::string& bytes, size_t offset) {
    if (offset + 4 > bytes.size()) return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return static_cast<int>(value);
}

int sum(const std::vector<int>& values) { return std::accumulate(values.begin(), values.end(), 0); }

template <size_t N>
std::vector<int> asVector(const int (&values)[N]) {
    return std::vector<int>(values, values + N);
}

}  // namespace

// Never fails: fields beyond the end of a short file become 0, and insane() tells such a file by
// its size. Both star lists get their full length whatever the input, which record() relies on
// when it indexes them.
RecordFile RecordFile::decode(const std::string& bytes) {
    RecordFile file;
    file.present = true;
    file.size = bytes.size();
    file.unlockedLevel = bigEndianAt(bytes, 0);
    file.currentLevel = bigEndianAt(bytes, 4);
    file.lives = bigEndianAt(bytes, 8);
    file.coins = bigEndianAt(bytes, 16);
    file.gems = bigEndianAt(bytes, 20);
    file.totalStars = bigEndianAt(bytes, 24);
    // Each level takes 8 bytes with its stars in the second four, so level 3 (i = 2) has them at
    // HEAD_SIZE + 20.
    const size_t pairs = CRecordManager::HEAD_SIZE;
    for (int i = 0; i < CRecordManager::NORMAL_LEVEL_COUNT; ++i)
        file.levelStars.push_back(bigEndianAt(bytes, pairs + 8 * size_t(i) + 4));
    // The monthly block opens with its unlocked value, which moves the pairs on by 4: the first
    // stage's stars lie 8 bytes into the block.
    const size_t monthly = CRecordManager::LEGACY_RECORD_SIZE;
    file.unlockedMonthly = bigEndianAt(bytes, monthly);
    for (int i = 0; i < CRecordManager::MONTHLY_LEVEL_COUNT; ++i)
        file.monthlyStars.push_back(bigEndianAt(bytes, monthly + 4 + 8 * size_t(i) + 4));
    return file;
}

// The size goes first because the zeros decode() fills in for a short file would pass the range
// checks below.
std::string RecordFile::insane() const {
    if (size != size_t(CRecordManager::RECORD_SIZE))
        return "the record is " + std::to_string(size) + " bytes, not " + std::to_string(CRecordManager::RECORD_SIZE);
    if (coins < 0 || gems < 0) return "coins " + std::to_string(coins) + ", gems " + std::to_string(gems);
    if (unlockedLevel < 0 || unlockedLevel > CRecordManager::NORMAL_LEVEL_COUNT)
        return "levels passed " + std::to_string(unlockedLevel);
    if (lives < 0 || lives > CRecordManager::MAX_LIVES) return "lives " + std::to_string(lives);
    for (size_t i = 0; i < levelStars.size(); ++i)
        if (levelStars[i] < 0 || levelStars[i] > 3)
            return "level " + std::to_string(i + 1) + " has " + std::to_string(levelStars[i]) + " stars";
    if (totalStars != sum(levelStars))
        return "total stars " + std::to_string(totalStars) + ", the levels' stars sum to " +
               std::to_string(sum(levelStars));
    return "";
}

void MonkeyChecks::launched(const std::string& recordPath) {
    m_recordPath = recordPath;
    m_bytes.clear();
    m_file = RecordFile();
    if (readBytes(recordPath, m_bytes)) m_file = RecordFile::decode(m_bytes);
    m_fingerprint.clear();
}

bool MonkeyChecks::record(std::string& fault) {
    const CRecordManager* game = CRecordManager::sharedRecord();
    // The game's own totals, every frame.
    const int levelSum = sum(asVector(game->levelStars));
    if (game->totalStars != levelSum) {
        fault = "the game holds " + std::to_string(game->totalStars) + " total stars, its levels' stars sum to " +
                std::to_string(levelSum);
        return false;
    }
    const int monthlySum = sum(asVector(game->monthlyStars));
    const int monthlyTotal = eng::UserDefault::shared().getIntegerForKey(kMonthlyTotalKey, 0);
    if (monthlyTotal != monthlySum) {
        fault = "the monthly total is " + std::to_string(monthlyTotal) + " stars, the monthly stages' stars sum to " +
                std::to_string(monthlySum);
        return false;
    }
    if (game->coins < 0 || game->gems < 0) {
        fault = "the game holds " + std::to_string(game->coins) + " coins and " + std::to_string(game->gems) + " gems";
        return false;
    }
    // The file, when a save changed it.
    std::string bytes;
    // An unreadable file counts as unchanged, not as a fault.
    if (!readBytes(m_recordPath, bytes) || bytes == m_bytes) return true;
    // Kept before the checks, so a bad save is reported once; later calls with the same bytes
    // return true at the line above.
    m_bytes = bytes;
    m_file = RecordFile::decode(bytes);
    const std::string off = m_file.insane();
    if (!off.empty()) {
        fault = "the saved record does not load as it should: " + off;
        return false;
    }
    std::string differs;
    // Keeps only the first mismatch, so the order of the calls below decides which one is
    // reported.
    auto compare = [&](const char* what, int onDisk, int inGame) {
        if (differs.empty() && onDisk != inGame)
            differs = std::string(what) + " " + std::to_string(onDisk) + " on disk, " + std::to_string(inGame) +
                      " in the game";
    };
    compare("coins", m_file.coins, game->coins);
    compare("gems", m_file.gems, game->gems);
    compare("levels passed", m_file.unlockedLevel, game->unlockedLevel);
    compare("total stars", m_file.totalStars, game->totalStars);
    compare("monthly stages unlocked", m_file.unlockedMonthly, game->unlockedMonthly);
    for (int i = 0; i < CRecordManager::NORMAL_LEVEL_COUNT; ++i)
        compare(("stars of level " + std::to_string(i + 1)).c_str(), m_file.levelStars[size_t(i)], game->levelStars[i]);
    for (int i = 0; i < CRecordManager::MONTHLY_LEVEL_COUNT; ++i)
        compare(("stars of monthly stage " + std::to_string(i + 1001)).c_str(), m_file.monthlyStars[size_t(i)],
                game->monthlyStars[i]);
    if (!differs.empty()) {
        fault = "the record just saved disagrees with the game: " + differs;
        return false;
    }
    return true;
}

void MonkeyChecks::touched(bool onButton, bool buttonsShown) {
    ++m_touches;
    if (onButton) ++m_buttonTouches;
    m_buttonsEverShown = m_buttonsEverShown || buttonsShown;
}

bool MonkeyChecks::screen(long frame, const std::string& fingerprint, const std::string& where, bool waiting,
                          std::string& fault) {
    // Waiting frames keep moving the start forward, so the full time and touch counts are needed
    // again after the wait ends.
    if (fingerprint != m_fingerprint || waiting) {
        m_fingerprint = fingerprint;
        m_sameSince = frame;
        m_touches = m_buttonTouches = 0;
        m_buttonsEverShown = false;
        return true;
    }
    // With m_sameSince at 100, frame 700 is the earliest that can fail, and only with 40 touches
    // by then.
    const bool longEnough = frame - m_sameSince >= kSoftLockFrames && m_touches >= kSoftLockTouches;
    // One sighting of buttons during the stretch is enough to require touches on them; a screen
    // that showed none is judged by the total alone.
    const bool buttonsTried = !m_buttonsEverShown || m_buttonTouches >= kSoftLockButtonTouches;
    if (!longEnough || !buttonsTried) return true;
    // The stretch is not reset here, so further calls on the same screen fail again with a growing
    // time.
    fault = "soft-lock: " + where + " has not changed for " + std::to_string((frame - m_sameSince) / 60) +
            " s of touches (" + std::to_string(m_touches) + " touches, " + std::to_string(m_buttonTouches) +
            " on its buttons)";
    return false;
}
