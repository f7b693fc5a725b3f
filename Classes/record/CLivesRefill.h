#pragma once
// The lives correction for the time the game spent away: one life per 1500
// seconds of absence up to the cap of five, the rest of the absence taken off
// the countdown to the next life. The absence is measured with the server's
// clock when the record holds an earlier server time, else with the device's
// time since boot against the settings key "lastTime".
#include <cstdint>
#include <string>

namespace CLivesRefill {

struct Gain {
    int lives = 0;      // lives added
    int countdown = 0;  // the new lifeCountdown
};

// What an absence of `elapsedSeconds` gives a record holding `lives` and
// `countdown`. An absence below zero (a clock that went backwards) gives
// nothing and leaves the countdown; lives never go beyond the cap nor
// below what they are.
Gain gainForTimeAway(int64_t elapsedSeconds, int lives, int countdown);

// Whole seconds between two server times in milliseconds, kept within the
// range of an int.
int64_t secondsBetweenServerTimes(int64_t earlierMs, int64_t laterMs);
// Whole seconds from `last` to `now` (device seconds since boot); 0 when
// either is not a number, kept within the range of an int.
int64_t secondsBetweenDeviceTimes(double last, double now);

// The "FREE_LIFE" text with `lives` in place of its integer argument.
std::string freeLifeMessage(int lives);

}  // namespace CLivesRefill
