#pragma once
// The monkey's checks besides the ledger, run after every frame:
//
//   the record on disk   after each save (the file's bytes changed) it is a
//                        whole record whose values the game can hold, and it
//                        says what the game holds: coins, gems, the levels
//                        passed, every level's stars;
//   the totals           the total of stars is the sum of the levels' stars,
//                        the monthly total that of the monthly stages';
//   no soft-lock         no screen stays the same through ten seconds of the
//                        monkey's touches (dozens of them, many on the
//                        screen's own buttons) while nothing owed to it (an
//                        answer of the store) is on its way.
#include <cstdint>
#include <string>
#include <vector>

// The record file decoded on its own (the layout in CRecordManager.h and
// docs/formats.md), without the game's reader, so a file the game would
// misread still shows as it is.
struct RecordFile {
    bool present = false;
    size_t size = 0;
    int unlockedLevel = 0, currentLevel = 0, lives = 0, coins = 0, gems = 0, totalStars = 0;
    int unlockedMonthly = 0;
    std::vector<int> levelStars, monthlyStars;

    static RecordFile decode(const std::string& bytes);
    // Empty when its values are ones the game can hold; else what is off.
    std::string insane() const;
};

class MonkeyChecks {
public:
    // A new launch on `recordPath`: the file as it is now is the start.
    void launched(const std::string& recordPath);
    // False with `fault` set when the record on disk or the totals are off.
    bool record(std::string& fault);
    // The record file as last read (the ledger's start at a launch).
    const RecordFile& lastFile() const { return m_file; }

    // --- soft-locks -------------------------------------------------------------
    // The monkey touched the screen (a tap, a drag, the back key); `onButton`
    // when it aimed at one of the screen's enabled buttons, `buttonsShown`
    // whether the screen showed any.
    void touched(bool onButton, bool buttonsShown);
    // After a frame: what the screen shows (a fingerprint) and whether it
    // waits for something owed to it. False with `fault` set on a soft-lock.
    bool screen(long frame, const std::string& fingerprint, const std::string& where, bool waiting, std::string& fault);

private:
    std::string m_recordPath;
    std::string m_bytes;  // of the record file when last read
    RecordFile m_file;
    std::string m_fingerprint;
    long m_sameSince = 0;
    int m_touches = 0, m_buttonTouches = 0;
    bool m_buttonsEverShown = false;
};
