/*
 * Builds analytics events from a table that maps each event name to its parameter names.
 * logEventWithKey first updates the counters the event itself must report, then looks up each
 * parameter's current value by name, sends the event, and finally resets the counters that start
 * over after it. The counters are public fields that other code may change between events, while
 * the score, stars and used items come from the last setLevelResult. Purchase counts live in the
 * settings store and so outlast the process.
 */
#include "platform/CAppFlurry.h"

#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Saturating.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/bridge/AnalyticsBridge.h"
#include "engine/platform/UserDefault.h"
#include "network/CDevice.h"
#include "record/CRecordManager.h"
#include "shell/QPLKit.h"

namespace {

CAppFlurry* g_flurry = nullptr;

// Serves both as the event name callers pass and as the start of the name that is sent.
const char* const LEVEL_RESULT_PREFIX = "GAME_RESULT_LEVEL_";

struct EventParameters {
    const char* event;
    std::vector<const char*> parameters;
};

const std::vector<EventParameters>& eventTable() {
    static const std::vector<EventParameters> table = {
        {"EXIT_SESSION",
         {"Level", "SessionTime", "Coins", "Gems", "Life", "TotalTime", "SessionGameCount", "TotalStar"}},
        {"GAME_RESULT",
         {"Level", "Score", "Star", "Coins", "TotalStar", "UserItemCount", "BuyBubbleCount", "LastBubbleCount",
          "InvalidBubbleCount", "Life"}},
        {"GAME_PASS",
         {"Level", "Score", "Star", "Coins", "TotalStar", "UserItemCount", "BuyBubbleCount", "LastBubbleCount",
          "InvalidBubbleCount", "Life"}},
        {"GAME_FAIL",
         {"Level", "Score", "Star", "Coins", "TotalStar", "UserItemCount", "BuyBubbleCount", "LastBubbleCount",
          "InvalidBubbleCount", "Life"}},
        {LEVEL_RESULT_PREFIX,
         {"SwapBubbleCount", "Score", "Star", "Coins", "TotalStar", "UserItemCount", "BuyBubbleCount",
          "LastBubbleCount", "InvalidBubbleCount", "Life"}},
        {"STAGE_FAIL", {"Level", "FailedCount"}},
        {"REPLAY_GAME", {"Level", "BuyBubbleCount", "PreStar"}},
        {"BUY_COINS", {"Level", "AppSessionCount", "TotalStar", "TotalTime", "Coins", "BuyCoinsCount", "UDID"}},
        {"BUY_GEMS", {"Level", "AppSessionCount", "TotalStar", "TotalTime", "Gems", "BuyGemsCount", "UDID"}},
        {"FREE_LIFES", {"Level", "Life", "AppSessionCount", "AppTotalTime", "Coins", "Gems"}},
        {"BUY_LIFES", {"Level", "Life", "AppSessionCount", "AppTotalTime", "Coins", "Gems", "Stars"}},
        {"ZERO_LIFE", {"Level", "Coins", "Gems", "SessionGameCount", "AppSessionCount"}},
        {"FIRST_PASS", {"Level", "Coins", "Gems", "itemCount", "Score", "levelStars"}},
        {"GET_FREE", {"Level", "AppSessionCount"}},
        {"REMOVE_ADS", {"Level", "AppSessionCount"}},
        {"REVIEW_WINDOW", {"Level", "TotalStar", "RateAction"}},
    };
    return table;
}

// Returns null for an event outside the table. The pointer stays valid because the table is a
// static that is never changed.
const std::vector<const char*>* parametersOf(const std::string& event) {
    for (const EventParameters& entry : eventTable())
        if (event == entry.event) return &entry.parameters;
    return nullptr;
}

int settingsInt(const char* key) { return eng::UserDefault::shared().getIntegerForKey(key); }

// "BUY_COINS_COUNT" / "BUY_GEMS_COUNT" += 1, kept at once.
void countPurchase(const char* key) {
    eng::UserDefault& settings = eng::UserDefault::shared();
    // The saturating add keeps a count at the integer limit from overflowing.
    settings.setIntegerForKey(key, eng::saturatingAdd(settings.getIntegerForKey(key), 1));
    settings.flush();
}

// The record's stars of the current level: a normal level reads levelStars,
// a monthly one monthlyStars; any level outside both arrays has none.
int currentLevelStars(const CRecordManager& record) {
    const int level = record.currentLevel;
    if (level >= 0 && level < CRecordManager::NORMAL_LEVEL_COUNT) return record.levelStars[level];
    // Monthly levels are numbered from MONTHLY_LEVEL_BASE, so level MONTHLY_LEVEL_BASE + 2 reads
    // monthlyStars[2]. A level below the base turns negative here and fails the next test.
    const int monthly = level - CRecordManager::MONTHLY_LEVEL_BASE;
    if (monthly >= 0 && monthly < CRecordManager::MONTHLY_LEVEL_COUNT) return record.monthlyStars[monthly];
    return 0;
}

// Seconds to tens of minutes, through whole minutes.
int tensOfMinutes(double seconds) { return eng::saturatingInt(seconds / 60) / 10; }

}  // namespace

CAppFlurry* CAppFlurry::sharedAppFlurry() {
    if (!g_flurry) g_flurry = new CAppFlurry();
    return g_flurry;
}

void CAppFlurry::purgeAppFlurry() {
    // Pointers obtained earlier dangle after this. The next sharedAppFlurry call makes a new
    // object whose counters are back at their initial values.
    delete g_flurry;
    g_flurry = nullptr;
}

int CAppFlurry::usedItems(const int* itemCount, const int* bagSlot, const int* usesPerLevel, int itemKinds) {
    int used = 0;
    for (int slot = 0; slot < 3; ++slot) {
        const int id = bagSlot[slot];
        // The range tests come before itemCount[id] is read, so an empty slot's -1 never becomes
        // an index.
        if (id < 0 || id >= itemKinds || itemCount[id] < 0) continue;  // empty slot or not chosen
        if (usesPerLevel[id] == 0)
            used += 1;
        else if (usesPerLevel[id] > itemCount[id])
            used += usesPerLevel[id] - itemCount[id];
    }
    return used;
}

// Maps a parameter name to its current number; several names are aliases of one value. A name not
// listed gives 0 without a log line, so a new name in the event table needs a branch here as well.
int CAppFlurry::parameterValue(const std::string& name) const {
    const CRecordManager& record = *CRecordManager::sharedRecord();
    const QPLKit& kit = *QPLKit::sharedKit();
    // currentLevel counts from 0, while the level sent counts from 1.
    if (name == "Level") return record.currentLevel + 1;
    if (name == "AppSessionCount") return settingsInt("AppSessionCount");
    if (name == "TotalTime" || name == "AppTotalTime") return tensOfMinutes(kit.totalTime);
    // Session time is sent in whole minutes, unlike the total time above, which is in tens of
    // minutes.
    if (name == "SessionTime") return eng::saturatingInt(kit.sessionLength / 60);
    // Coins, gems and score are sent in whole thousands: 12500 becomes 12, and 999 becomes 0.
    if (name == "Coins") return record.coins / 1000;
    if (name == "Gems") return record.gems / 1000;
    if (name == "Life") return record.lives;
    if (name == "TotalStar" || name == "Stars") return record.totalStars;
    if (name == "levelStars" || name == "PreStar") return currentLevelStars(record);
    if (name == "itemCount") return settingsInt("itemCount");
    if (name == "Score") return m_levelResult.score / 1000;
    if (name == "Star") return m_levelResult.stars;
    if (name == "UserItemCount") return m_levelResult.usedItemCount;
    if (name == "SessionGameCount") return sessionGameCount;
    if (name == "BuyBubbleCount") return buyBubbleCount;
    if (name == "LastBubbleCount") return lastBubbleCount;
    if (name == "InvalidBubbleCount") return invalidBubbleCount;
    if (name == "SwapBubbleCount") return swapBubbleCount;
    if (name == "FailedCount") return failedCount;
    if (name == "RateAction") return rateAction;
    if (name == "BuyCoinsCount") return settingsInt("BUY_COINS_COUNT");
    if (name == "BuyGemsCount") return settingsInt("BUY_GEMS_COUNT");
    return 0;
}

void CAppFlurry::addParameter(eng::Dictionary& parameters, const std::string& name) const {
    // The identifier is the one text parameter, so it is handled before parameterValue, which can
    // only return integers.
    if (name == "UDID") {
        parameters.setObject(eng::String::create(CDevice::uniqueDeviceIdentifier()), name);
        return;
    }
    parameters.setObject(eng::Integer::create(parameterValue(name)), name);
}

void CAppFlurry::logEventWithKey(const std::string& eventName) {
    const int level = CRecordManager::sharedRecord()->currentLevel + 1;
    if (eventName == "ZERO_LIFE") {
        // Returns before anything is built or sent. The flag is set again only after a
        // GAME_RESULT, so repeated reports of zero lives between two results send one event.
        if (!zeroLifePlay) return;
        zeroLifePlay = false;
    } else if (eventName == "STAGE_FAIL") {
        // Counts failures in a row on one level: failing level 5 twice sends 1 and then 2, and
        // failing level 6 next sends 1 again. lastFailedLevel must still hold the previous failure
        // here, so it is updated only after sending.
        failedCount = lastFailedLevel == level ? failedCount + 1 : 1;
    } else if (eventName == "BUY_COINS") {
        // Counted before the parameters are read, so BuyCoinsCount includes this purchase.
        countPurchase("BUY_COINS_COUNT");
    } else if (eventName == "BUY_GEMS") {
        countPurchase("BUY_GEMS_COUNT");
    }

    eng::Dictionary* parameters = eng::Dictionary::create();
    // An unknown event has no list and goes out with an empty dictionary.
    if (const std::vector<const char*>* names = parametersOf(eventName))
        for (const char* name : *names) addParameter(*parameters, name);

    std::string sentName = eventName;
    // The width of 2 pads with a space, so level 5 is sent as "GAME_RESULT_LEVEL_ 5" and level 12
    // as "GAME_RESULT_LEVEL_12".
    if (eventName == LEVEL_RESULT_PREFIX) sentName = eng::format("%s%2d", LEVEL_RESULT_PREFIX, level);
    eng::log("CAppFlurry::logEventWithKey %s", sentName.c_str());
    eng::AnalyticsBridge::shared().logEvent(sentName, *parameters);

    if (eventName == "EXIT_SESSION") {
        // Reset after sending, so the event still carries the number of games in the session it
        // ends.
        sessionGameCount = 0;
    } else if (eventName == "GAME_RESULT") {
        // These counts start over for the next level. GAME_PASS, GAME_FAIL and the per-level event
        // read the same fields, so they carry this level's counts only when sent before
        // GAME_RESULT.
        buyBubbleCount = 0;
        invalidBubbleCount = 0;
        zeroLifePlay = true;
        sessionGameCount += 1;
        swapBubbleCount = 0;
    } else if (eventName == "STAGE_FAIL") {
        lastFailedLevel = level;
    }
}
