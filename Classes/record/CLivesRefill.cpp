#include "record/CLivesRefill.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/Log.h"
#include "record/CRecordManager.h"
#include "ui/LocalizedString.h"

namespace CLivesRefill {

namespace {

int64_t clampToInt(int64_t value) { return std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value)); }

}  // namespace

Gain gainForTimeAway(int64_t elapsedSeconds, int lives, int countdown) {
    Gain gain;
    gain.countdown = countdown;
    if (elapsedSeconds < 0) {
        // Counting a negative absence would push the countdown beyond a full
        // interval; the time away is simply unknown.
        eng::log("CLivesRefill: time away %lld s is negative, nothing to add", static_cast<long long>(elapsedSeconds));
        return gain;
    }
    const int64_t interval = CRecordManager::LIFE_REFILL_SECONDS;
    const int64_t earned = elapsedSeconds / interval;
    const int64_t room = std::max(0, CRecordManager::MAX_LIVES - lives);
    gain.lives = static_cast<int>(std::min(earned, room));
    gain.countdown = static_cast<int>(clampToInt(int64_t(countdown) - elapsedSeconds % interval));
    return gain;
}

int64_t secondsBetweenServerTimes(int64_t earlierMs, int64_t laterMs) {
    // Both are positive where this is used, so the difference cannot overflow;
    // the guard keeps it so for any caller.
    int64_t difference;
    if (__builtin_sub_overflow(laterMs, earlierMs, &difference))
        difference = laterMs > earlierMs ? INT64_MAX : INT64_MIN;
    return clampToInt(difference / 1000);
}

int64_t secondsBetweenDeviceTimes(double last, double now) {
    const double difference = now - last;
    if (std::isnan(difference)) return 0;
    if (difference >= double(INT_MAX)) return INT_MAX;
    if (difference <= double(INT_MIN)) return INT_MIN;
    return static_cast<int64_t>(std::trunc(difference));
}

std::string freeLifeMessage(int lives) { return LocalizedText::formatInt("FREE_LIFE", lives); }

}  // namespace CLivesRefill
