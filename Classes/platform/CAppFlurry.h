#pragma once
// Analytics events. Each event is a name plus parameters, in a fixed order
// per event, built from the player record, the session clock, the settings
// store, the device identifier and the counters kept here; name and
// parameters go to the platform's analytics package (eng::AnalyticsBridge).
//
// Events and their parameters:
//   "EXIT_SESSION"          Level SessionTime Coins Gems Life TotalTime
//                           SessionGameCount TotalStar
//   "GAME_RESULT", "GAME_PASS", "GAME_FAIL"
//                           Level Score Star Coins TotalStar UserItemCount
//                           BuyBubbleCount LastBubbleCount InvalidBubbleCount Life
//   "GAME_RESULT_LEVEL_"    sent as "GAME_RESULT_LEVEL_%2d" of Level, with
//                           SwapBubbleCount and then the GAME_RESULT list
//                           from Score on
//   "STAGE_FAIL"            Level FailedCount
//   "REPLAY_GAME"           Level BuyBubbleCount PreStar
//   "BUY_COINS"/"BUY_GEMS"  Level AppSessionCount TotalStar TotalTime
//                           Coins|Gems BuyCoinsCount|BuyGemsCount UDID
//   "FREE_LIFES"            Level Life AppSessionCount AppTotalTime Coins Gems
//   "BUY_LIFES"             the FREE_LIFES list, then Stars
//   "ZERO_LIFE"             Level Coins Gems SessionGameCount AppSessionCount
//                           (only once after a GAME_RESULT)
//   "FIRST_PASS"            Level Coins Gems itemCount Score levelStars
//   "GET_FREE"/"REMOVE_ADS" Level AppSessionCount
//   "REVIEW_WINDOW"         Level TotalStar RateAction
// Any other name is sent without parameters.
#include <string>

namespace eng {
class Dictionary;
}

class CAppFlurry {
public:
    static CAppFlurry* sharedAppFlurry();
    static void purgeAppFlurry();

    // Builds the event's parameters, applies its side effects on the
    // counters and hands it to the analytics package.
    void logEventWithKey(const std::string& eventName);

    // What the level-play screen knows of the level just played; the level
    // result events ("GAME_*", "FIRST_PASS") read it. Set it before sending.
    struct LevelResult {
        int score = 0;          // sent in thousands
        int stars = 0;          // 0..3
        int usedItemCount = 0;  // see usedItems
    };
    void setLevelResult(const LevelResult& result) { m_levelResult = result; }

    // Items used in a level, from its item slots: `bagSlot` holds three item
    // ids (-1 = empty), `itemCount` the remaining uses by id (-1 = not
    // chosen), `usesPerLevel` the uses each item starts with by id. An item
    // that acts by itself (no uses) counts one, any other the uses spent.
    static int usedItems(const int* itemCount, const int* bagSlot, const int* usesPerLevel, int itemKinds);

    int sessionGameCount = 0;
    int lastBubbleCount = 0;
    int invalidBubbleCount = 0;
    int buyBubbleCount = 0;
    int swapBubbleCount = 0;
    int lastFailedLevel = -1;
    int failedCount = 0;
    int rateAction = 0;
    // Set by a level result, cleared by the one "ZERO_LIFE" it allows.
    bool zeroLifePlay = false;

private:
    CAppFlurry() = default;
    // Adds one parameter by name: an integer object, or a string for "UDID".
    void addParameter(eng::Dictionary& parameters, const std::string& name) const;
    int parameterValue(const std::string& name) const;

    LevelResult m_levelResult;
};
