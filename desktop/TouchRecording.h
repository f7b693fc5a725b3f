#pragma once
// The touch recording file of the desktop program (`--record`, `--replay`):
// plain text, one entry a line, described in docs/formats.md.
//
//   # comment                     (and empty lines: ignored)
//   seed 1234                     the random seed of the recorded run
//   level 1                       the level the run started with (--level)
//   120 begin 160.5 240           before frame 120: finger 0 goes down at
//   121 move 161 238.25 1           design (x, y); a fifth field names
//   125 end 161 238.25              another finger
//   600 exit                      the run ended after 600 frames (last line)
//
// Reading never fails on a bad line: it is logged with its line number and
// skipped, and the rest of the file still counts.
#include <cstdint>
#include <string>
#include <vector>

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct RecordedTouch {
    long frame = 0;  // frames already run when the touch happened
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;  // design units
    int finger = 0;

    bool operator==(const RecordedTouch& other) const {
        return frame == other.frame && phase == other.phase && x == other.x && y == other.y && finger == other.finger;
    }
};

struct TouchRecording {
    static constexpr int MAX_FINGER = 9;

    bool hasSeed = false;
    uint32_t seed = 0;
    int level = 0;                       // 0: the run started on the title
    long endFrame = -1;                  // -1: the recording has no exit line
    std::vector<RecordedTouch> touches;  // in frame order

    // Reads `path`; false (and a log line) only when it cannot be read at all.
    bool read(const std::string& path);
    // Adds one line of text (line number `lineNumber` of `source`, for the
    // log). False when it was malformed and skipped.
    bool addLine(const std::string& line, int lineNumber, const std::string& source);

    static std::string formatTouch(const RecordedTouch& touch);
    static const char* phaseName(TouchPhase phase);
};
