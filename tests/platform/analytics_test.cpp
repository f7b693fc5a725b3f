// Analytics events: each event's name and ordered parameters over a fixture
// record, session clock and settings, with the counters they change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/UserDefault.h"
#include "platform/CDevice.h"
#include "platform/CAppFlurry.h"
#include "record/CRecordManager.h"
#include "kit/QPLKit.h"
#include "support/TestHost.h"

namespace {

// "Name=value ..." of a recorded event, text values as they are.
std::string describe(const DesktopPlatform::Event& event) {
    // Pairs are joined in recorded order, so comparing the text checks names, order and values at
    // once. An event without parameters gives an empty string, as the SOMETHING_NEW row expects.
    std::string text;
    for (const auto& p : event.parameters) {
        if (!text.empty()) text += " ";
        text += p.name + "=" + (p.isText ? p.text : std::to_string(p.number));
    }
    return text;
}

// One logged key and what must come out of it. The level index counts from zero and events report
// it plus one, so 6 is sent as Level=7 and -5 as Level=-4.
struct Step {
    int currentLevel;
    const char* event;
    const char* sentName;    // null: nothing is sent
    const char* parameters;  // "$UDID" stands for the device identifier
};

}  // namespace

TEST(AnalyticsEvents, NamesAndOrderedParametersOverAFixture) {
    TestHost::Options options;
    options.pixels = false;
    TestHost host(options);

    CRecordManager& record = *CRecordManager::sharedRecord();
    // Coins, gems and the score are sent in whole thousands, rounded down: 2999 gives Coins=2, 999
    // gives Gems=0 and a score of 12345 gives Score=12.
    record.coins = 2999;
    record.gems = 999;
    record.lives = 3;
    record.totalStars = 40;
    record.levelStars[6] = 2;
    record.levelStars[11] = 3;
    // Monthly stages are kept apart from the levels: index 1004 reads entry 4 here and gives
    // PreStar=1.
    record.monthlyStars[4] = 1;
    // Sent in tens of minutes: 7260 / 60 = 121, and 121 / 10 gives TotalTime=12.
    QPLKit::sharedKit()->totalTime = 7260;  // 121 minutes
    // Seconds, sent as whole minutes: 150 / 60 gives SessionTime=2.
    QPLKit::sharedKit()->sessionLength = 150;
    eng::UserDefault::shared().setIntegerForKey("AppSessionCount", 9);
    eng::UserDefault::shared().setIntegerForKey("itemCount", 4);

    CAppFlurry& flurry = *CAppFlurry::sharedAppFlurry();
    flurry.sessionGameCount = 3;
    flurry.buyBubbleCount = 1;
    flurry.lastBubbleCount = 5;
    flurry.invalidBubbleCount = 4;
    flurry.swapBubbleCount = 2;
    // Score, stars and used items, in that order. Setting them does not yet allow ZERO_LIFE: the
    // second row still expects silence.
    flurry.setLevelResult({12345, 2, 3});

    // The rows share one host and build on each other, so their order matters. GAME_RESULT raises
    // SessionGameCount from 3 to 4 and zeroes the swap, buy and invalid counts but keeps
    // LastBubbleCount. STAGE_FAIL counts 1, 2 for level 7 and starts again at 1 for level 12.
    const Step steps[] = {
        {6, "GAME_RESULT_LEVEL_", "GAME_RESULT_LEVEL_ 7",
         "SwapBubbleCount=2 Score=12 Star=2 Coins=2 TotalStar=40 UserItemCount=3 BuyBubbleCount=1 "
         "LastBubbleCount=5 InvalidBubbleCount=4 Life=3"},
        {6, "ZERO_LIFE", nullptr, ""},  // only after a level result
        {6, "GAME_RESULT", "GAME_RESULT",
         "Level=7 Score=12 Star=2 Coins=2 TotalStar=40 UserItemCount=3 BuyBubbleCount=1 LastBubbleCount=5 "
         "InvalidBubbleCount=4 Life=3"},
        // The result cleared the level's counters and counted the game.
        {6, "GAME_PASS", "GAME_PASS",
         "Level=7 Score=12 Star=2 Coins=2 TotalStar=40 UserItemCount=3 BuyBubbleCount=0 LastBubbleCount=5 "
         "InvalidBubbleCount=0 Life=3"},
        {6, "ZERO_LIFE", "ZERO_LIFE", "Level=7 Coins=2 Gems=0 SessionGameCount=4 AppSessionCount=9"},
        {6, "ZERO_LIFE", nullptr, ""},  // once per result
        {11, "GAME_RESULT_LEVEL_", "GAME_RESULT_LEVEL_12",
         "SwapBubbleCount=0 Score=12 Star=2 Coins=2 TotalStar=40 UserItemCount=3 BuyBubbleCount=0 "
         "LastBubbleCount=5 InvalidBubbleCount=0 Life=3"},
        {6, "STAGE_FAIL", "STAGE_FAIL", "Level=7 FailedCount=1"},
        {6, "STAGE_FAIL", "STAGE_FAIL", "Level=7 FailedCount=2"},
        {11, "STAGE_FAIL", "STAGE_FAIL", "Level=12 FailedCount=1"},
        {6, "REPLAY_GAME", "REPLAY_GAME", "Level=7 BuyBubbleCount=0 PreStar=2"},
        {1004, "REPLAY_GAME", "REPLAY_GAME", "Level=1005 BuyBubbleCount=0 PreStar=1"},  // a monthly stage
        {1020, "FIRST_PASS", "FIRST_PASS", "Level=1021 Coins=2 Gems=0 itemCount=4 Score=12 levelStars=0"},
        {-5, "REPLAY_GAME", "REPLAY_GAME", "Level=-4 BuyBubbleCount=0 PreStar=0"},
        {6, "BUY_COINS", "BUY_COINS",
         "Level=7 AppSessionCount=9 TotalStar=40 TotalTime=12 Coins=2 BuyCoinsCount=1 UDID=$UDID"},
        {6, "BUY_COINS", "BUY_COINS",
         "Level=7 AppSessionCount=9 TotalStar=40 TotalTime=12 Coins=2 BuyCoinsCount=2 UDID=$UDID"},
        {6, "BUY_GEMS", "BUY_GEMS",
         "Level=7 AppSessionCount=9 TotalStar=40 TotalTime=12 Gems=0 BuyGemsCount=1 UDID=$UDID"},
        {6, "EXIT_SESSION", "EXIT_SESSION",
         "Level=7 SessionTime=2 Coins=2 Gems=0 Life=3 TotalTime=12 SessionGameCount=4 TotalStar=40"},
        {6, "FREE_LIFES", "FREE_LIFES", "Level=7 Life=3 AppSessionCount=9 AppTotalTime=12 Coins=2 Gems=0"},
        {6, "BUY_LIFES", "BUY_LIFES", "Level=7 Life=3 AppSessionCount=9 AppTotalTime=12 Coins=2 Gems=0 Stars=40"},
        {6, "GET_FREE", "GET_FREE", "Level=7 AppSessionCount=9"},
        {6, "REMOVE_ADS", "REMOVE_ADS", "Level=7 AppSessionCount=9"},
        {6, "REVIEW_WINDOW", "REVIEW_WINDOW", "Level=7 TotalStar=40 RateAction=0"},
        {6, "SOMETHING_NEW", "SOMETHING_NEW", ""},
    };
    const std::string udid = CDevice::uniqueDeviceIdentifier();
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.event) + " at level index " + std::to_string(step.currentLevel));
        record.currentLevel = step.currentLevel;
        // Earlier rows' events go first, so the count and index 0 below concern this row alone.
        host.platform().events.clear();
        flurry.logEventWithKey(step.event);
        if (!step.sentName) {
            EXPECT_TRUE(host.platform().events.empty());
            continue;
        }
        ASSERT_EQ(host.platform().events.size(), 1u);
        const DesktopPlatform::Event& sent = host.platform().events[0];
        EXPECT_EQ(sent.name, step.sentName);
        std::string expected = step.parameters;
        // The identifier belongs to the device, so it is put in at run time; 5 is the length of
        // the marker.
        if (size_t at = expected.find("$UDID"); at != std::string::npos) expected.replace(at, 5, udid);
        EXPECT_EQ(describe(sent), expected);
    }
    EXPECT_EQ(flurry.sessionGameCount, 0);  // reset by EXIT_SESSION
    // The level number, not the index: the last STAGE_FAIL row ran at index 11.
    EXPECT_EQ(flurry.lastFailedLevel, 12);
    EXPECT_EQ(eng::UserDefault::shared().getIntegerForKey("BUY_COINS_COUNT"), 2);
    EXPECT_EQ(eng::UserDefault::shared().getIntegerForKey("BUY_GEMS_COUNT"), 1);
}

TEST(AnalyticsEvents, PurchaseCountsOutliveTheProcess) {
    TestHost::Options options;
    options.pixels = false;
    TestHost host(options);
    CAppFlurry::sharedAppFlurry()->logEventWithKey("BUY_COINS");
    // The first purchase brings the count to 1. The object is fetched anew after the restart, so
    // the 2 expected below has to come from stored data.
    host.restart();
    host.platform().events.clear();
    CAppFlurry::sharedAppFlurry()->logEventWithKey("BUY_COINS");
    ASSERT_EQ(host.platform().events.size(), 1u);
    EXPECT_EQ(host.platform().events[0].number("BuyCoinsCount"), 2);
}

TEST(AnalyticsEvents, UsedItemsCountSelfActingItemsOnceAndBagItemsByUsesSpent) {
    // Uses by item id. Zero marks a self-acting item, which counts as one once chosen; ids 1 to 3
    // are bag items with three uses each.
    const int uses[7] = {0, 3, 3, 3, 0, 0, 0};
    struct Case {
        // Offered item ids; -1 is an empty slot.
        int bagSlot[3];
        // Uses left by item id, -1 for not chosen. A bag item counts its uses less what is left:
        // 1, 3 and 0 left of 3 make 2 + 0 + 3 = 5.
        int itemCount[7];
        int used;
    } cases[] = {
        {{-1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1}, 0},  // no offers
        {{0, 1, 4}, {-1, -1, -1, -1, -1, -1, -1}, 0},     // offered, none chosen
        {{0, 4, 6}, {0, -1, -1, -1, -1, -1, 0}, 2},       // two of three self-acting offers chosen
        {{1, 2, 3}, {-1, 1, 3, 0, -1, -1, -1}, 5},        // bag items: 2 + 0 + 3 spent
        {{0, 1, 5}, {0, 2, -1, -1, -1, -1, -1}, 2},       // one of each kind
        {{9, -3, 1}, {-1, 3, -1, -1, -1, -1, -1}, 0},     // ids outside the table are skipped
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAppFlurry::usedItems(c.itemCount, c.bagSlot, uses, 7), c.used)
            << c.bagSlot[0] << "," << c.bagSlot[1] << "," << c.bagSlot[2];
}
