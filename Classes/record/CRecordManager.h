#pragma once
// The player's progress and economy: the in-memory working copy that every
// screen reads and changes, and its file "vorlan3_record.bin" in the writable
// directory (780 bytes, big-endian):
//
//   0   unlockedLevel       4   currentLevel     8   lives       12  reserved
//   16  coins               20  gems             24  totalStars  28  lifeCountdown
//   32  serverTime (64-bit, high word first)
//   40  72 pairs: levelScores[i], levelStars[i]
//   616 unlockedMonthly
//   620 20 pairs: monthlyScores[j], monthlyStars[j]
//
// A 616-byte file from before the monthly levels reads with unlockedMonthly
// 1000 and empty monthly arrays.
#include <cstdint>
#include <functional>
#include <istream>
#include <string>

#include "engine/base/Ref.h"

class CRecordManager : public eng::Ref {
public:
    static constexpr int NORMAL_LEVEL_COUNT = 72;
    static constexpr int MONTHLY_LEVEL_COUNT = 20;
    static constexpr int MONTHLY_LEVEL_BASE = 1000;  // monthly ids count from here
    static constexpr int LEVELS_PER_STAGE = 8;       // normal levels come in stages of eight
    static constexpr int MAX_LIVES = 5;
    static constexpr int LIFE_REFILL_SECONDS = 1500;
    static constexpr int HEAD_SIZE = 40;
    static constexpr int LEGACY_RECORD_SIZE = 616;
    static constexpr int RECORD_SIZE = 780;
    static const char* const RECORD_FILE_NAME;  // "vorlan3_record.bin"

    // The singleton; created with every field zero, without reading the file.
    static CRecordManager* sharedRecord();
    static void purgeRecoreManager();

    // Loads the file into memory; with no file a new record is made and saved.
    // A file that exists but cannot be read is never written over: the game
    // plays on a new record in memory (kept as it is by later reads that
    // fail again), saves nothing and reports fileUnreadable() until a read
    // succeeds.
    // Levels above unlockedLevel read with no score and no stars. Once
    // serverTimeSynced is set, lifeCountdown and serverTime keep their
    // in-memory values. Values the screens could not use are brought into
    // range and logged: coins, gems and scores below 0 read as 0, stars
    // outside 0..3 and lives outside 0..5 are held within them, a current
    // level outside the normal and monthly ranges becomes the frontier's, an
    // unlocked value no game writes (beyond the family's last level, or a
    // normal one below 0) is replaced by the levels in a row that hold stars,
    // and totalStars is the sum of the normal levels' stars. Returns true.
    bool readRecord();
    // Writes the whole record. The old file is replaced only once the new one
    // is completely on disk; on failure it stays and the failure is logged.
    // Returns true.
    bool saveRecord();
    // The record file exists but could not be read; saving is held back.
    bool fileUnreadable() const { return m_fileUnreadable; }
    // The values of a new record (totalStars, the arrays and serverTime keep
    // theirs), then saves. Returns true.
    bool initRecord();

    // The frontier level of a family was passed: its unlocked value moves
    // on (to at most 72, or 1020 for the monthly family, once all are
    // passed) and the current level follows it, but never past the family's
    // last level (71, or 1019). A normal pass that completes a stage pays
    // the stage award with it, so the award is on disk in the same save as
    // the unlock and is paid exactly once, whichever way the pass is taken
    // (the map, a quit, a relaunch after a kill). Returns the stage it
    // completed (1..9), or 0. Does not save.
    int passFrontier(bool monthly);

    // The lives correction for the time spent away, run when the service's
    // information request ends: `serverTime` is the server's clock in ms, or
    // -1 when the answer has none or the request failed. With an earlier
    // server time held, the absence is the clocks' difference; otherwise it
    // is the device's time since boot against "lastTime". Either way
    // "lastTime" is then set to -1.0, so one absence counts once, and the
    // record in memory is corrected as it stands. Gained lives are logged as
    // "FREE_LIFES" and told to the lives listener. Afterwards the record holds
    // `serverTime`, is marked synced and is saved.
    void updateServerTime(int64_t serverTime);

    // Told how many lives the time away gave. The shell sets it at launch and
    // shows the message box; the record knows nothing of screens.
    using LivesGainedListener = std::function<void(int gained)>;
    void setLivesGainedListener(LivesGainedListener listener) { m_livesGained = std::move(listener); }

    // The 780 bytes of the record as saveRecord writes them.
    std::string serialize() const;
    // Full path of the record file.
    std::string recordPath() const;
    // The reading of readRecord from an open record (also for tests and the
    // fuzzer); the stream's end between fields marks a shorter record.
    void readFromStream(std::istream& file);

    int unlockedLevel = 0;    // normal levels passed: 0..72
    int unlockedMonthly = 0;  // highest unlocked monthly id: 1000..1020
    int currentLevel = 0;     // 0..71 (0-based normal) or 1000.. (monthly)
    int lives = 0;            // 0..5
    int reserved = 0;         // carried through the file
    int coins = 0;
    int gems = 0;
    int totalStars = 0;
    int levelStars[NORMAL_LEVEL_COUNT];  // index = level number - 1
    int levelScores[NORMAL_LEVEL_COUNT];
    int monthlyStars[MONTHLY_LEVEL_COUNT];  // index = level number - 1001
    int monthlyScores[MONTHLY_LEVEL_COUNT];
    int64_t serverTime = 0;         // ms; -1 when unknown
    int lifeCountdown = 0;          // seconds to the next free life
    bool serverTimeSynced = false;  // memory only: set by the first server-time update

private:
    CRecordManager();
    void initData();
    // The values of a new record (see initRecord), without saving.
    void setNewRecordValues();
    void keepFieldsInRange();
    // The stars of the normal levels, added up.
    int starSum() const;
    void correctWithServerClock(int64_t newServerTime);
    void correctWithDeviceClock();
    // "lastTime" = -1.0, flushed: the absence it measured has been counted.
    void forgetDeviceAbsence();
    void announceFreeLives(int gained);

    LivesGainedListener m_livesGained;
    bool m_fileUnreadable = false;
};
