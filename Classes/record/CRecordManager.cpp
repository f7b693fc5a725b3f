#include "record/CRecordManager.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>
#include <vector>

#include "data/CTool.h"
#include "engine/base/Log.h"
#include "engine/base/Saturating.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "platform/CAppFlurry.h"
#include "platform/CAppPlatform.h"
#include "record/CLivesRefill.h"
#include "record/Economy.h"

const char* const CRecordManager::RECORD_FILE_NAME = "vorlan3_record.bin";

namespace {

CRecordManager* g_sharedRecord = nullptr;

constexpr int MAX_UNLOCKED_LEVEL = CRecordManager::NORMAL_LEVEL_COUNT;  // all levels passed
constexpr int MAX_UNLOCKED_MONTHLY = CRecordManager::MONTHLY_LEVEL_BASE + CRecordManager::MONTHLY_LEVEL_COUNT;
constexpr int MAX_STARS = 3;

// The file has no more bytes: the stream is at (or past) its end.
bool atEnd(std::istream& stream) { return stream.peek() == std::char_traits<char>::eof(); }

// One int of the head; `fallback` when the file ended before it.
int readHeadInt(std::istream& stream, int fallback, bool& shortHead) {
    int value = CTool::readInt(stream);
    if (stream) return value;
    shortHead = true;
    return fallback;
}

int clampLogged(int value, int low, int high, const char* name) {
    if (value >= low && value <= high) return value;
    int kept = std::clamp(value, low, high);
    eng::log("CRecordManager: %s %d is out of range %d..%d; using %d", name, value, low, high, kept);
    return kept;
}

// The current level is one that can be played: index 0..71, or a monthly
// value 1000..1019. (The unlocked values may be one higher once every level
// of the family is passed.)
bool isUsableCurrentLevel(int level) {
    return (level >= 0 && level < MAX_UNLOCKED_LEVEL) ||
           (level >= CRecordManager::MONTHLY_LEVEL_BASE && level < MAX_UNLOCKED_MONTHLY);
}

// Levels passed in a row from the first, by their stars: a level is passed
// once it holds a star.
int leadingPassed(const int* stars, int count) {
    int passed = 0;
    while (passed < count && stars[passed] > 0) ++passed;
    return passed;
}

void forgetBeyond(int* stars, int* scores, int count, int frontier) {
    for (int i = frontier + 1; i < count; ++i) stars[i] = scores[i] = 0;
}

}  // namespace

CRecordManager::CRecordManager() { initData(); }

CRecordManager* CRecordManager::sharedRecord() {
    if (!g_sharedRecord) g_sharedRecord = new CRecordManager();
    return g_sharedRecord;
}

void CRecordManager::purgeRecoreManager() { eng::releaseAndNull(g_sharedRecord); }

void CRecordManager::initData() {
    unlockedLevel = unlockedMonthly = currentLevel = lives = reserved = coins = gems = totalStars = 0;
    std::memset(levelStars, 0, sizeof levelStars);
    std::memset(levelScores, 0, sizeof levelScores);
    std::memset(monthlyStars, 0, sizeof monthlyStars);
    std::memset(monthlyScores, 0, sizeof monthlyScores);
    serverTime = 0;
    lifeCountdown = 0;
    serverTimeSynced = false;
}

std::string CRecordManager::recordPath() const { return eng::FileUtils::shared().getWritablePath() + RECORD_FILE_NAME; }

bool CRecordManager::initRecord() {
    setNewRecordValues();
    eng::log("init record ");
    saveRecord();
    return true;
}

void CRecordManager::setNewRecordValues() {
    unlockedLevel = 0;
    unlockedMonthly = MONTHLY_LEVEL_BASE;
    currentLevel = 0;
    lives = MAX_LIVES;
    reserved = 0;
    coins = 10000;
    gems = 20;
    lifeCountdown = LIFE_REFILL_SECONDS;
}

std::string CRecordManager::serialize() const {
    std::ostringstream out;
    for (int value : {unlockedLevel, currentLevel, lives, reserved, coins, gems, totalStars})
        CTool::writeInt(out, value);
    CTool::writeInt(out, lifeCountdown);
    CTool::writeLong(out, serverTime);
    for (int i = 0; i < NORMAL_LEVEL_COUNT; ++i) {
        CTool::writeInt(out, levelScores[i]);
        CTool::writeInt(out, levelStars[i]);
    }
    CTool::writeInt(out, unlockedMonthly);
    for (int j = 0; j < MONTHLY_LEVEL_COUNT; ++j) {
        CTool::writeInt(out, monthlyScores[j]);
        CTool::writeInt(out, monthlyStars[j]);
    }
    return out.str();
}

bool CRecordManager::saveRecord() {
    const std::string path = recordPath();
    eng::log("begin save record...");
    eng::log("%s", path.c_str());
    if (m_fileUnreadable) {
        eng::log("CRecordManager: the record on disk could not be read; nothing is saved over it");
        eng::log("record save end...");
        return true;
    }
    const std::string bytes = serialize();
    // The new record goes to a temporary file that replaces the old one only
    // once it is complete on disk, so a crash or a full disk never leaves a
    // truncated record behind.
    if (eng::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size())) {
        eng::log("save record fstream open ok");
    } else {
        eng::log("save record fstream open NOT   ok");
        eng::log("CRecordManager: the record was not saved; the previous file is kept");
    }
    eng::log("record save end...");
    return true;
}

bool CRecordManager::readRecord() {
    const std::string path = recordPath();
    eng::log("begin read record...");
    eng::log("%s", path.c_str());
    std::vector<unsigned char> bytes;
    if (!eng::FileUtils::readWholeFile(path, bytes)) {
        eng::log("read record fstream open NOT   ok");
        if (!eng::FileUtils::isMissing(path)) {
            // The player's progress may be in it: play on, save nothing over it.
            eng::log("CRecordManager: %s exists but cannot be read; playing on a new record, saving nothing",
                     path.c_str());
            if (!m_fileUnreadable) setNewRecordValues();
            m_fileUnreadable = true;
        } else if (m_fileUnreadable) {
            // The unreadable file is gone: what was played since is kept.
            m_fileUnreadable = false;
            saveRecord();
        } else {
            initRecord();
        }
        eng::log("record read end");
        return true;
    }
    if (m_fileUnreadable) eng::log("CRecordManager: the record can be read again; it replaces the new one");
    m_fileUnreadable = false;
    eng::log("reda record fstream open   ok");
    std::istringstream file(std::string(bytes.begin(), bytes.end()));
    readFromStream(file);
    eng::log("record read end");
    return true;
}

void CRecordManager::readFromStream(std::istream& file) {
    // Head. A file that ends inside it keeps the fields read completely; the
    // others take the values of a new record.
    bool shortHead = false;
    unlockedLevel = readHeadInt(file, 0, shortHead);
    currentLevel = readHeadInt(file, 0, shortHead);
    lives = readHeadInt(file, MAX_LIVES, shortHead);
    reserved = readHeadInt(file, 0, shortHead);
    coins = readHeadInt(file, 10000, shortHead);
    gems = readHeadInt(file, 20, shortHead);
    totalStars = readHeadInt(file, 0, shortHead);
    int fileCountdown = readHeadInt(file, LIFE_REFILL_SECONDS, shortHead);
    int64_t fileServerTime = CTool::readLong(file);
    if (!file) {
        fileServerTime = 0;
        shortHead = true;
    }
    if (shortHead) eng::log("CRecordManager: the record ends inside its %d-byte head", HEAD_SIZE);
    fileCountdown = clampLogged(fileCountdown, -LIFE_REFILL_SECONDS, LIFE_REFILL_SECONDS, "lifeCountdown");

    // A frontier the game cannot have written (beyond the last level, or
    // below the first) is damaged: the levels that hold stars say how far
    // the player really came.
    const bool frontierDamaged = unlockedLevel < 0 || unlockedLevel > MAX_UNLOCKED_LEVEL;
    const int keptUpTo = frontierDamaged ? MAX_UNLOCKED_LEVEL : unlockedLevel;

    // Normal levels: a level that is not unlocked has no score and no stars.
    for (int i = 0; i < NORMAL_LEVEL_COUNT && !atEnd(file); ++i) {
        int score = CTool::readInt(file);
        int stars = CTool::readInt(file);
        if (!file) {
            eng::log("CRecordManager: the record ends inside the pair of level index %d", i);
            break;
        }
        if (i > keptUpTo) {
            levelScores[i] = 0;
            levelStars[i] = 0;
        } else {
            levelScores[i] = clampLogged(score, 0, INT_MAX, "level score");
            levelStars[i] = clampLogged(stars, 0, MAX_STARS, "level stars");
        }
    }
    if (frontierDamaged) {
        const int passed = leadingPassed(levelStars, NORMAL_LEVEL_COUNT);
        eng::log("CRecordManager: unlockedLevel %d is no frontier; the stars show %d levels passed", unlockedLevel,
                 passed);
        unlockedLevel = passed;
        forgetBeyond(levelStars, levelScores, NORMAL_LEVEL_COUNT, passed);
    }

    // Monthly levels, absent from records written before they existed.
    bool monthlyDamaged = false;
    if (atEnd(file)) {
        unlockedMonthly = MONTHLY_LEVEL_BASE;
    } else {
        unlockedMonthly = CTool::readInt(file);
        if (!file || unlockedMonthly < MONTHLY_LEVEL_BASE) unlockedMonthly = MONTHLY_LEVEL_BASE;
        monthlyDamaged = unlockedMonthly > MAX_UNLOCKED_MONTHLY;
    }
    int monthlyRead = 0;
    if (!atEnd(file)) {
        for (; monthlyRead < MONTHLY_LEVEL_COUNT; ++monthlyRead) {
            int score = CTool::readInt(file);
            int stars = CTool::readInt(file);
            if (!file) {
                eng::log("CRecordManager: the record ends inside monthly pair %d", monthlyRead);
                break;
            }
            monthlyScores[monthlyRead] = clampLogged(score, 0, INT_MAX, "monthly score");
            monthlyStars[monthlyRead] = clampLogged(stars, 0, MAX_STARS, "monthly stars");
        }
    }
    for (int j = monthlyRead; j < MONTHLY_LEVEL_COUNT; ++j) {
        monthlyScores[j] = 0;
        monthlyStars[j] = 0;
    }
    if (monthlyDamaged) {
        const int passed = leadingPassed(monthlyStars, MONTHLY_LEVEL_COUNT);
        eng::log("CRecordManager: unlockedMonthly %d is no frontier; the stars show %d monthly levels passed",
                 unlockedMonthly, passed);
        unlockedMonthly = MONTHLY_LEVEL_BASE + passed;
    }
    keepFieldsInRange();

    // After the first server-time update of the process the countdown and
    // clock in memory are newer than the file's.
    if (!serverTimeSynced) {
        lifeCountdown = fileCountdown;
        serverTime = fileServerTime;
    }
}

void CRecordManager::keepFieldsInRange() {
    lives = clampLogged(lives, 0, MAX_LIVES, "lives");
    coins = clampLogged(coins, 0, INT_MAX, "coins");
    gems = clampLogged(gems, 0, INT_MAX, "gems");
    if (!isUsableCurrentLevel(currentLevel)) {
        int usable = unlockedLevel < MAX_UNLOCKED_LEVEL ? unlockedLevel : MAX_UNLOCKED_LEVEL - 1;
        // Past the last monthly stage: the monthly frontier.
        if (currentLevel == MAX_UNLOCKED_MONTHLY) usable = std::min(unlockedMonthly, MAX_UNLOCKED_MONTHLY - 1);
        eng::log("CRecordManager: currentLevel %d is neither a normal nor a monthly level; using %d", currentLevel,
                 usable);
        currentLevel = usable;
    }
    // The total is what the levels hold: stars dropped by the read (a level
    // beyond the frontier, a damaged count) leave it with them.
    const int sum = starSum();
    if (totalStars != sum) {
        eng::log("CRecordManager: totalStars %d is not the %d stars the levels hold; using %d", totalStars, sum, sum);
        totalStars = sum;
    }
}

int CRecordManager::starSum() const {
    int sum = 0;
    for (int stars : levelStars) sum += stars;  // at most 72 x 3
    return sum;
}

int CRecordManager::passFrontier(bool monthly) {
    if (monthly) {
        unlockedMonthly = std::min(std::max(unlockedMonthly, MONTHLY_LEVEL_BASE) + 1, MAX_UNLOCKED_MONTHLY);
        currentLevel = std::min(unlockedMonthly, MAX_UNLOCKED_MONTHLY - 1);
        return 0;
    }
    const int before = std::max(unlockedLevel, 0);
    unlockedLevel = std::min(before + 1, MAX_UNLOCKED_LEVEL);
    currentLevel = std::min(unlockedLevel, MAX_UNLOCKED_LEVEL - 1);
    if (unlockedLevel == before || unlockedLevel % LEVELS_PER_STAGE != 0) return 0;
    const int stage = unlockedLevel / LEVELS_PER_STAGE;
    coins = eng::saturatingAdd(coins, STAGE_AWARD_COINS);
    eng::log("CRecordManager: stage %d is complete, its award of %d coins is paid", stage, STAGE_AWARD_COINS);
    return stage;
}

void CRecordManager::updateServerTime(int64_t newServerTime) {
    eng::log("CRecordManager::updateServerTime(int64_t serverTime : %lld", static_cast<long long>(newServerTime));
    if (newServerTime > 0 && serverTime > 0) {
        correctWithServerClock(newServerTime);
    } else {
        correctWithDeviceClock();
    }
    serverTime = newServerTime;
    serverTimeSynced = true;
    saveRecord();
}

void CRecordManager::correctWithServerClock(int64_t newServerTime) {
    const int64_t elapsed = CLivesRefill::secondsBetweenServerTimes(serverTime, newServerTime);
    const CLivesRefill::Gain gain = CLivesRefill::gainForTimeAway(elapsed, lives, lifeCountdown);
    lifeCountdown = gain.countdown;
    if (gain.lives > 0) {
        lives += gain.lives;
        announceFreeLives(gain.lives);
    }
    // The server's clock has measured this absence; the device's measure of
    // the same absence must not be counted again by a later local correction.
    forgetDeviceAbsence();
}

void CRecordManager::forgetDeviceAbsence() {
    eng::UserDefault& settings = eng::UserDefault::shared();
    settings.setDoubleForKey("lastTime", -1.0);
    settings.flush();
}

void CRecordManager::correctWithDeviceClock() {
    const double now = CAppPlatform::getElapsedRealtime();
    eng::log("elasped time : %f", now);
    eng::UserDefault& settings = eng::UserDefault::shared();
    double last = settings.getDoubleForKey("lastTime", -1.0);
    // A time since boot beyond now means the device restarted while away:
    // the whole time since boot is the absence.
    if (last > now) last = 1.0;
    if (!(last > 0)) return;

    // The record in memory is corrected as it stands: reading the file again
    // here would drop whatever changed since the last save.
    const int64_t elapsed = CLivesRefill::secondsBetweenDeviceTimes(last, now);
    const CLivesRefill::Gain gain = CLivesRefill::gainForTimeAway(elapsed, lives, lifeCountdown);
    lifeCountdown = gain.countdown;
    if (gain.lives > 0) {
        eng::log("%s", CLivesRefill::freeLifeMessage(gain.lives).c_str());
        announceFreeLives(gain.lives);
        lives += gain.lives;
    }
    forgetDeviceAbsence();
}

void CRecordManager::announceFreeLives(int gained) {
    CAppFlurry::sharedAppFlurry()->logEventWithKey("FREE_LIFES");
    if (m_livesGained) m_livesGained(gained);
}
