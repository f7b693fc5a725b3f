#pragma once
// Analytics events. Each event is a name plus parameters built from the
// player record, the session clock and the counters kept here.
#include <string>

class CAppFlurry {
public:
    static CAppFlurry* sharedAppFlurry();
    static void purgeAppFlurry();

    void logEventWithKey(const std::string& eventName);

    int sessionGameCount = 0;
    int lastBubbleCount = 0;
    int invalidBubbleCount = 0;
    int buyBubbleCount = 0;
    int swapBubbleCount = 0;
    int lastFailedLevel = -1;
    int failedCount = 0;
    int rateAction = 0;

private:
    CAppFlurry() = default;
};
