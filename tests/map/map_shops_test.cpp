// The level start dialog, the shops, the lives dialog and the monthly set,
// played through touches on the headless game with the sandbox store.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/controls/Button.h"
#include "engine/text/Label.h"
#include "data/ItemCode.h"
#include "map_support.h"
#include "platform/InPurchase.h"
#include "record/Economy.h"
#include "ui/LocalizedString.h"

using maptest::map;
using maptest::record;

using maptest::eventCount;
using maptest::labelText;
using maptest::onGame;
using maptest::onlineOptions;
using maptest::openMapWith;
using maptest::openReady;
using maptest::press;
using maptest::tapRowButton;

// A code is read as three decimal digits, one per slot. Digit 0 is a real item, so 16 means 0, 1,
// 6, while 8 is no item and leaves its slot empty. A negative code empties all three slots.
TEST(ItemCodeTable, DigitsSplitIntoSlotsAndBadDigitsGiveEmptySlots) {
    struct Case {
        int code;
        int items[3];
        bool whole;
        // The index of the advised slot, 0 to 2, not the item in it: for 152 it is 2, the slot
        // that holds item 2.
        int advised;
    } cases[] = {
        {152, {1, 5, 2}, true, 2},
        {16, {0, 1, 6}, true, 1},
        {182, {1, ItemCode::NO_ITEM, 2}, false, 0},
        {-16, {ItemCode::NO_ITEM, ItemCode::NO_ITEM, ItemCode::NO_ITEM}, false, 0},
    };
    for (const Case& c : cases) {
        int slots[3];
        // split() fills the slots even when it returns false, and advisedSlot() below reads them,
        // so this call has to come first.
        EXPECT_EQ(ItemCode::split(c.code, slots), c.whole) << c.code;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(slots[k], c.items[k]) << c.code << " slot " << k;
        EXPECT_EQ(ItemCode::advisedSlot(slots), c.advised) << c.code;
    }
}

// The same code gives different dialogs on different levels. 152 points at its advised slot on
// index 7 (icon 9 + 2 = 11), at the middle item on index 0, and at nothing on monthly level 1000,
// whose title counts from 1 again. 16 is free on index 6 but priced on index 3.
TEST(MapReady, SlotsPricesAndHintFollowTheItemCodeAndTheLevel) {
    TestHost host(onlineOptions());
    openMapWith(host, 0, 0, 5);
    struct Case {
        int code;
        int level;  // current level index (1000.. monthly)
        const char* prices[3];
        int hintIcon;  // icon tag the arrow points at, 0: no hint
        const char* title;
    } cases[] = {
        {152, 7, {"2200", "1200", "5000"}, 11, "Level 8"}, {152, 0, {"2200", "1200", "5000"}, 10, "Level 1"},
        {16, 6, {"Free", "Free", "Free"}, 10, "Level 7"},  {16, 3, {"1000", "2200", "3800"}, 0, "Level 4"},
        {182, 9, {"2200", "", "5000"}, 9, "Level 10"},     {152, 1000, {"2200", "1200", "5000"}, 0, "Level 1"},
    };
    maptest::tapMarker(host, 1);
    host.step(2);
    eng::Node* ready = maptest::node("ready");
    ASSERT_NE(ready, nullptr);
    for (const Case& c : cases) {
        // A fresh dialog each time, as every marker tap loads one.
        ready->removeAllChildrenWithCleanup(true);
        // Frees the name before the document is loaded again, so that later lookups of "ready"
        // find the new dialog and not the old one.
        CUINodeCache::sharedUINodeCache()->removeNodeByName("ready", true);
        ready = CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/ready.ccbi", map(), true, "ready");
        ASSERT_NE(ready, nullptr);
        // Title, prices and hint follow the current level, the monthly flag and the item code, so
        // all three are set before initReady() fills the dialog.
        record()->currentLevel = c.level;
        map()->m_monthly = c.level >= CRecordManager::MONTHLY_LEVEL_BASE;
        map()->m_levelItems = c.code;
        map()->initReady();
        EXPECT_EQ(labelText(ready->getChildByTag(1)), c.title) << c.code << " at " << c.level;
        for (int k = 0; k < 3; ++k) {
            // Slot k has its price label at tag 12 + k, its button at 6 + k and its icon at 9 + k.
            EXPECT_EQ(labelText(ready->getChildByTag(12 + k)), c.prices[k]) << c.code;
            // A slot without an item cannot be chosen.
            auto* slot = dynamic_cast<eng::Button*>(ready->getChildByTag(6 + k));
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->isEnabled(), std::string(c.prices[k]) != "") << c.code << " slot " << k;
        }
        int arrows = 0;
        for (eng::Node* child : ready->getChildren()) {
            // The frame, text and arrow of the hint share tag 30. The arrow is the sprite standing
            // exactly 60 above an icon, which also tells which slot it points at.
            if (child->getTag() != 30 || !dynamic_cast<eng::Sprite*>(child)) continue;
            for (int icon = 9; icon <= 11; ++icon) {
                const eng::Point p = ready->getChildByTag(icon)->getPosition();
                if (child->getPositionX() == p.x && child->getPositionY() == p.y + 60) {
                    ++arrows;
                    EXPECT_EQ(icon, c.hintIcon) << c.code << " at " << c.level;
                }
            }
        }
        // Checked apart from the position: a missing arrow would never reach the comparison inside
        // the loop.
        EXPECT_EQ(arrows, c.hintIcon ? 1 : 0) << c.code << " at " << c.level;
    }
    EXPECT_TRUE(host.logContains("item code 182"));
}

// Rectangles that share more than an edge.
bool overlap(const eng::Rect& a, const eng::Rect& b) {
    // The strict comparisons let boxes touch: 0 to 10 beside 10 to 20 asks whether 10 < 10, which
    // is false, so there is no overlap.
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

TEST(MapReady, TheHintCoversNothingOfTheDialogInEitherWritingDirection) {
    for (const char* lang : {"en", "ar"}) {
        TestHost host(onlineOptions(HostOptions::Answer::Ok, true, false, lang));
        // Marker ids count from 1 and level indexes from 0, so unlocking index 9 is what puts
        // marker 10 within reach.
        openMapWith(host, 0, 0, 5, 9);
        // The first level's hint over the middle item, the tenth's over the advised one.
        openReady(host, 10, 152);
        for (int level : {0, 9}) {
            // The hint's pieces are children of the dialog. A new dialog for each level starts
            // without the pieces of the level before, which the count of three relies on.
            CUINodeCache::sharedUINodeCache()->removeNodeByName("ready", true);
            eng::Node* ready =
                CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/ready.ccbi", map(), true, "ready");
            ASSERT_NE(ready, nullptr);
            record()->currentLevel = level;
            map()->initReady();
            std::vector<eng::Node*> hint;
            for (eng::Node* child : ready->getChildren())
                if (child->getTag() == 30) hint.push_back(child);
            ASSERT_EQ(hint.size(), 3u) << lang << " level " << level + 1;  // frame, text, arrow
            // The pieces are told apart only by their order among the children, so a change in the
            // order they are added breaks the checks below.
            const eng::Rect frame = hint[0]->boundingBox(), text = hint[1]->boundingBox();
            EXPECT_TRUE(frame.minX() <= text.minX() && text.maxX() <= frame.maxX() && frame.minY() <= text.minY() &&
                        text.maxY() <= frame.maxY())
                << lang << ": the text leaves its frame";
            EXPECT_FALSE(overlap(frame, hint[2]->boundingBox())) << lang << ": the arrow runs into the frame";
            // Title, stars, best score and both captions, the item slots, help and close.
            for (int tag : {1, 2, 3, 4, 5, 17, 18, 6, 7, 8, 16, 0}) {
                eng::Node* part = ready->getChildByTag(tag);
                ASSERT_NE(part, nullptr) << tag;
                for (eng::Node* piece : hint)
                    EXPECT_FALSE(overlap(piece->boundingBox(), part->boundingBox()))
                        << lang << " level " << level + 1 << ": the hint covers tag " << tag;
            }
        }
    }
}

TEST(MapReady, TooFewCoinsLeadThroughTheCoinsShopToAStartedLevelWithTwoItems) {
    TestHost host(onlineOptions());
    // One coin short on purpose: item 0 costs 1000 and item 6 costs 3800, together 4800.
    openMapWith(host, 4799, 0, 5);
    openReady(host, 1, 16);
    // Read while the map is up, to compare with what the level receives: parameter 2 of the marker
    // is the target score and parameter 3 the number of bubbles.
    const int target = maptest::marker(1)->m_recordParams[2];
    const int budget = maptest::marker(1)->m_recordParams[3];
    // Code 16 puts items 0, 1 and 6 in the slots. Tags 6 and 8 choose the first and the last, and
    // the middle one stays unchosen.
    press(host, "ready", 6);
    press(host, "ready", 8);
    EXPECT_EQ(map()->m_slotChosen[0], 0);
    EXPECT_EQ(map()->m_slotChosen[2], 6);
    EXPECT_TRUE(host.playedEffect("item_select.mp3"));
    press(host, "ready", 15);
    ASSERT_NE(maptest::node("MessageAlert"), nullptr);
    EXPECT_EQ(map()->state, CMapScene::STATE_COINS_ALERT);
    // The refused start must not cost a life.
    EXPECT_EQ(record()->lives, 5);

    press(host, "MessageAlert", 3);
    EXPECT_EQ(maptest::node("MessageAlert"), nullptr);
    ASSERT_NE(maptest::node("add_coins"), nullptr);
    EXPECT_EQ(map()->state, CMapScene::STATE_COINS_SHOP);
    EXPECT_EQ(labelText(maptest::node("add_coins")->getChildByTag(2)->getChildByTag(1)), "2800 Coins");
    tapRowButton(host, "add_coins", 2, 2);
    // Gives the store time to answer; the coins are credited by purchaseDone(), not by the tap.
    host.stepSeconds(1.5f);
    EXPECT_EQ(host.platform().paymentRequests, std::vector<std::string>{"gmdrops_coins1"});
    EXPECT_EQ(record()->coins, 4799 + 2800);
    EXPECT_TRUE(host.logContains("CMapScene::purchaseDone : gmdrops_coins1"));

    press(host, "add_coins", 0);
    EXPECT_EQ(map()->state, CMapScene::STATE_READY);
    // The slots are not tapped again: the choice made before the trip to the shop has to survive
    // it, as the bag checks below show.
    press(host, "ready", 15);
    ASSERT_TRUE(onGame());
    CGameScene* game = CGameScene::sharedScene();
    EXPECT_EQ(game->m_curLevel, 0);
    EXPECT_EQ(game->m_bubbleCount, budget);
    EXPECT_EQ(game->m_targetScore, target);
    // The bag carries all three items of the code, the unchosen one too. Only the item counts tell
    // them apart: 0 for a chosen item, -1 for the others.
    EXPECT_EQ(game->m_bagSlot[0], 0);
    EXPECT_EQ(game->m_bagSlot[1], 1);
    EXPECT_EQ(game->m_bagSlot[2], 6);
    const int expectedCounts[7] = {0, -1, -1, -1, -1, -1, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(game->m_itemCount[i], expectedCounts[i]) << i;
    EXPECT_EQ(eng::UserDefault::shared().getIntegerForKey("itemCount"), 2);
    // Reads the saved record back, so the checks prove that the payment and the spent life were
    // stored and not just changed in memory. The coins left are 4799 + 2800 - 4800 = 2799.
    record()->readRecord();
    EXPECT_EQ(record()->coins, 4799 + 2800 - 4800);
    EXPECT_EQ(record()->lives, 4);
}

// A touch that goes down on a slot and never ends there must neither choose the item nor leave the
// buttons locked. Coins and lives are plentiful, so no shop or lives dialog can stand between Play
// and the level.
TEST(MapReady, APressThatEndsOffItsButtonLeavesTheStartDialogWorking) {
    struct Case {
        const char* name;
        bool dialogClosesUnderTheFinger;  // else the finger lifts elsewhere without a move
    };
    for (const Case& c : {Case{"lifted elsewhere", false}, Case{"dialog closed under the finger", true}}) {
        SCOPED_TRACE(c.name);
        TestHost host(onlineOptions());
        openMapWith(host, 10000, 0, 5);
        openReady(host, 1, 16);
        eng::Node* slot = maptest::node("ready")->getChildByTag(6);
        // The point is kept by value, because in one case the slot has left the screen by the time
        // the finger lifts there.
        const eng::Point at = slot->getParent()->convertToWorldSpace(slot->getPosition());
        host.touchDown(at.x, at.y, 1);
        host.step(2);
        if (c.dialogClosesUnderTheFinger) {
            CUINodeCache::sharedUINodeCache()->removeNodeByName("ready", true);
            // Removing the document directly bypasses its close button, so the map's state is put
            // back by hand before a marker is tapped again.
            map()->setState(CMapScene::STATE_BROWSE);
            host.step(2);
            host.touchUp(at.x, at.y, 1);
            host.stepSeconds(0.3f);
            openReady(host, 1, 16);
        } else {
            host.touchUp(160, 300, 1);  // the phone reports the lift where the finger is
            host.stepSeconds(0.3f);
            EXPECT_EQ(map()->m_slotChosen[0], ItemCode::NO_ITEM);
        }
        press(host, "ready", 15);
        EXPECT_TRUE(onGame()) << "Play must still start the level";
    }
}

// The dialogs lead back the way they came: start dialog, lives, gems alert, gems shop, lives,
// start dialog. A refill costs 8 gems, so 7 is one short, and after the pack of 22 there remain 7
// + 22 - 8 = 21.
TEST(MapReady, NoLivesOpenTheLivesDialogAndTooFewGemsLeadThroughTheGemsShopToARefill) {
    TestHost host(onlineOptions());
    openMapWith(host, 0, 7, 0);
    openReady(host, 1, 16);
    press(host, "ready", 15);
    ASSERT_NE(maptest::node("add_life"), nullptr);
    EXPECT_EQ(map()->state, CMapScene::STATE_LIVES);

    press(host, "add_life", 1);
    ASSERT_NE(maptest::node("MessageAlert"), nullptr);
    EXPECT_EQ(map()->state, CMapScene::STATE_GEMS_ALERT);
    EXPECT_EQ(record()->gems, 7);
    press(host, "MessageAlert", 3);
    ASSERT_NE(maptest::node("add_gems"), nullptr);
    tapRowButton(host, "add_gems", 2, 2);
    host.stepSeconds(1.5f);
    EXPECT_EQ(record()->gems, 7 + 22);
    // Closing the gems shop returns to the lives dialog it was opened from, not straight to the
    // start dialog, and the refill has to be pressed again.
    press(host, "add_gems", 0);
    EXPECT_EQ(map()->state, CMapScene::STATE_LIVES);
    ASSERT_NE(maptest::node("add_life"), nullptr);

    press(host, "add_life", 1);
    EXPECT_EQ(record()->gems, 7 + 22 - 8);
    EXPECT_EQ(record()->lives, 5);
    EXPECT_EQ(maptest::node("add_life"), nullptr);
    EXPECT_EQ(map()->state, CMapScene::STATE_READY);
    EXPECT_EQ(labelText(maptest::node("MessageAlert")->getChildByTag(1)), LocalizedString("FILLED_LIFE"));
    EXPECT_EQ(eventCount(host, "BUY_LIFES"), 1);
    record()->readRecord();
    EXPECT_EQ(record()->lives, 5);
}

TEST(MapShops, TheLivesButtonRefillsWithEightGemsAndNeverOpensTheDialogAtFiveLives) {
    struct Case {
        int gems, lives;
        bool dialog;
        int gemsAfter, livesAfter;
    } cases[] = {{8, 2, true, 0, 5}, {7, 2, true, 7, 2}, {50, 5, false, 50, 5}};
    // The cases sit on the limits: 8 gems pay for a refill exactly and leave 0, 7 leave both
    // counters as they were, and with 5 lives even 50 gems buy nothing.
    for (const Case& c : cases) {
        TestHost host(onlineOptions());
        openMapWith(host, 0, c.gems, c.lives);
        press(host, "map_top", 4);
        EXPECT_EQ(maptest::node("add_life") != nullptr, c.dialog) << c.gems << "/" << c.lives;
        if (c.dialog) {
            press(host, "add_life", 1);
        } else {
            // LIFE_FILLED is the message for lives that are already full; FILLED_LIFE, in the test
            // above, is the one after a paid refill.
            EXPECT_EQ(labelText(maptest::node("MessageAlert")->getChildByTag(1)), LocalizedString("LIFE_FILLED"));
            // Its OK closes it and the map browses on.
            press(host, "MessageAlert", 2);
            EXPECT_EQ(maptest::node("MessageAlert"), nullptr);
            EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
        }
        EXPECT_EQ(record()->gems, c.gemsAfter);
        EXPECT_EQ(record()->lives, c.livesAfter);
    }
}

TEST(MapShops, PurchaseDoneCreditsTheTenPacksAndNothingElse) {
    TestHost host(onlineOptions());
    openMapWith(host, 100, 10, 5);
    struct Case {
        const char* product;
        bool success;
        int coins, gems;
    } cases[] = {
        {"gmdrops_coins4", true, 100 + 120000, 10},
        {"gmdrops_coins1", true, 100 + COINS_BUY_NUM[0], 10},
        {"gmdrops_gem1", true, 100, 10 + GEMS_BUY_NUM[0]},
        {"gmdrops_gem5", true, 100, 10 + 1380},
        {"gmdrops_gem5", false, 100, 10},
        {"gmdrops_lives9", true, 100, 10},
    };
    for (const Case& c : cases) {
        // All cases share one host, so the counters are put back each time, or the credits of
        // earlier packs would add up.
        record()->coins = 100;
        record()->gems = 10;
        // The event list keeps growing over the cases, so only the difference around the call
        // counts.
        const int coinsEvents = eventCount(host, "BUY_COINS");
        const int gemsEvents = eventCount(host, "BUY_GEMS");
        // Called directly, without a store request, so that a failed purchase and an unknown
        // product can be tried as well.
        map()->purchaseDone(c.product, c.success);
        EXPECT_EQ(record()->coins, c.coins) << c.product;
        EXPECT_EQ(record()->gems, c.gems) << c.product;
        const bool coinsPack = c.success && std::string(c.product).find("coins") != std::string::npos;
        const bool gemsPack = c.success && std::string(c.product).find("gem") != std::string::npos &&
                              std::string(c.product) != "gmdrops_lives9";
        EXPECT_EQ(eventCount(host, "BUY_COINS") - coinsEvents, coinsPack ? 1 : 0) << c.product;
        EXPECT_EQ(eventCount(host, "BUY_GEMS") - gemsEvents, gemsPack ? 1 : 0) << c.product;
    }
    EXPECT_TRUE(host.logContains("gmdrops_lives9 is none of the store's packs"));
}

TEST(MapShops, AFailedOrUnansweredPurchaseOrNoNetworkCreditsNothing) {
    struct Case {
        HostOptions::Answer store;
        bool online;
        size_t requests;
    } cases[] = {{HostOptions::Answer::Fail, true, 1},
                 {HostOptions::Answer::Never, true, 1},
                 {HostOptions::Answer::Ok, false, 0}};
    // A failing and a silent store each receive one request, but without a network the request is
    // never sent. The balance stays the same in all three.
    for (const Case& c : cases) {
        TestHost host(onlineOptions(c.store, c.online));
        openMapWith(host, 100, 10, 5);
        press(host, "map_top", 0);
        ASSERT_NE(maptest::node("add_gems"), nullptr);
        EXPECT_EQ(map()->state, CMapScene::STATE_GEMS_SHOP);
        tapRowButton(host, "add_gems", 4, 2);
        host.stepSeconds(2.0f);
        EXPECT_EQ(host.platform().paymentRequests.size(), c.requests);
        EXPECT_EQ(record()->gems, 10);
        EXPECT_EQ(record()->coins, 100);
    }
}

TEST(MapReady, TheSeventhLevelChoosesTheMiddleItemByItselfAndStartsFree) {
    TestHost host(onlineOptions());
    // Index 6 is marker 7. With no coins the item can only be had free, and the single life is
    // just enough to start.
    openMapWith(host, 0, 0, 1, 6);
    openReady(host, 7, 152);
    // tapChild() and not press(), so that the waiting time is counted here: the level is still not
    // up after 0.3 s, but is after 0.2 s and two frames more.
    maptest::tapChild(host, "ready", 15);
    EXPECT_EQ(map()->m_slotChosen[1], 5);
    ASSERT_NE(map()->m_helpHand, nullptr);
    EXPECT_TRUE(host.playedEffect("item_select.mp3"));
    host.stepSeconds(0.3f);
    EXPECT_FALSE(onGame());
    host.stepSeconds(0.2f);
    host.step(2);
    ASSERT_TRUE(onGame());
    // Item 5 is the middle digit of 152, and 0 marks it as chosen.
    EXPECT_EQ(CGameScene::sharedScene()->m_itemCount[5], 0);
    record()->readRecord();
    EXPECT_EQ(record()->coins, 0);
    // Only the item is free; the start still takes the life.
    EXPECT_EQ(record()->lives, 0);
}

TEST(MapMonthly, ANewerVersionStartsTheMonthlyProgressOverOnce) {
    TestHost host(onlineOptions());
    openMapWith(host, 0, 0, 5, 20);
    eng::UserDefault& settings = eng::UserDefault::shared();
    // The stored version is older than the 5 passed below, which is what triggers the reset. The
    // reward flag is set to 1 to show that the reset clears it too.
    settings.setIntegerForKey("monthlyVer", 4);
    settings.setIntegerForKey("monthlyReward", 1);
    record()->monthlyStars[0] = 3;
    record()->monthlyScores[0] = 900;
    record()->unlockedMonthly = 1005;
    record()->currentLevel = 1004;
    map()->checkMonthlyVersion(5);
    EXPECT_EQ(record()->monthlyStars[0], 0);
    EXPECT_EQ(record()->monthlyScores[0], 0);
    EXPECT_EQ(record()->unlockedMonthly, 1000);
    EXPECT_EQ(record()->currentLevel, 1000);
    EXPECT_EQ(settings.getIntegerForKey("monthlyVer"), 5);
    EXPECT_EQ(settings.getIntegerForKey("monthlyReward"), 0);
    EXPECT_TRUE(host.logContains("monthly stage: local ver = 4 , net ver = 5"));

    // New progress made after the reset: a second call with the same version has to leave it
    // alone.
    record()->monthlyStars[0] = 2;
    record()->unlockedMonthly = 1001;
    map()->checkMonthlyVersion(5);
    EXPECT_EQ(record()->monthlyStars[0], 2);
    EXPECT_EQ(record()->unlockedMonthly, 1001);
}

TEST(MapMonthly, TheRewardIsGivenOnceAndNeverOnANormalMap) {
    TestHost host(onlineOptions());
    host.step(2);
    eng::UserDefault& settings = eng::UserDefault::shared();
    settings.setIntegerForKey("monthlyVer", 99);  // no reset from the page's version
    settings.setIntegerForKey("monthlyReward", 0);
    record()->unlockedLevel = 20;
    record()->currentLevel = 20;
    // Index 19 is level 1020, the last on the monthly map, so its star makes the reward due.
    record()->monthlyStars[19] = 1;
    record()->coins = 10;
    record()->saveRecord();
    // The reward is due already, but loading the normal map must not pay it.
    maptest::openMap(host);
    EXPECT_FALSE(map()->m_monthly);
    EXPECT_EQ(record()->coins, 10);
    EXPECT_EQ(maptest::node("stageAward"), nullptr);

    press(host, "map_top", 8);
    host.stepSeconds(3.5f);
    ASSERT_TRUE(map()->m_monthly);
    EXPECT_EQ(map()->m_maxLevelId, 1020);
    EXPECT_EQ(record()->coins, 10 + 3000);
    ASSERT_NE(maptest::node("stageAward"), nullptr);
    EXPECT_EQ(settings.getIntegerForKey("monthlyReward"), 1);

    press(host, "stageAward", 0);
    // Loads the monthly map again with the star still in place; the stored flag now holds the
    // reward back.
    map()->loadMapScene();
    EXPECT_EQ(record()->coins, 10 + 3000);
    EXPECT_EQ(maptest::node("stageAward"), nullptr);
}

TEST(MapMonthly, SixteenLevelsOpenTheMonthlyMapWhereAStarOnTheFirstStageOpensTheSecond) {
    TestHost host(onlineOptions());
    openMapWith(host, 0, 0, 5, 16);
    press(host, "map_top", 8);
    host.stepSeconds(3.5f);
    ASSERT_TRUE(map()->m_monthly);
    // Marker 1001 stands for level index 1000, as monthly ids also run one ahead of the indexes.
    ASSERT_NE(maptest::marker(1001), nullptr);
    openReady(host, 1001, 152);
    EXPECT_EQ(labelText(maptest::node("ready")->getChildByTag(1)), "Level 1");
    press(host, "ready", 15);
    host.step(3);
    ASSERT_TRUE(onGame());
    EXPECT_EQ(CGameScene::sharedScene()->m_curLevel, CRecordManager::MONTHLY_LEVEL_BASE);

    // Leaving the stage with a star, as its result does.
    maptest::prepareWin(0, 1, true);
    map()->m_levelPassed = true;
    CSceneManager::sharedSceneManager()->nextScene(map());
    host.step(3);
    host.stepSeconds(1.2f);
    ASSERT_TRUE(maptest::onMap());
    EXPECT_TRUE(map()->m_monthly);
    EXPECT_EQ(record()->unlockedMonthly, 1001);

    press(host, "map_top", 8);
    host.stepSeconds(3.5f);
    EXPECT_FALSE(map()->m_monthly);
    EXPECT_EQ(map()->m_mapVariant, 0);
    // Back on the normal map, marker 17 is the one for unlocked index 16.
    EXPECT_NE(maptest::marker(17), nullptr);
}

// The waiting box is up for the first pack: a tap on another row beside it
// asks the store nothing, and the first pack alone is credited, once.
TEST(MapShops, ASecondRowTappedUnderTheWaitingBoxBuysNothing) {
    TestHost host(onlineOptions());
    openMapWith(host, 100, 10, 5);
    press(host, "map_top", 0);
    ASSERT_NE(maptest::node("add_gems"), nullptr);
    tapRowButton(host, "add_gems", 2, 2);
    // The store has not answered yet, so the next two taps fall while the first purchase is still
    // open.
    ASSERT_NE(maptest::node("NETWORK_CONNECTING"), nullptr);
    tapRowButton(host, "add_gems", 6, 2);
    tapRowButton(host, "add_gems", 1, 3);  // and the free offer beside it
    host.stepSeconds(2.0f);
    EXPECT_EQ(host.platform().paymentRequests, std::vector<std::string>{"gmdrops_gem1"});
    EXPECT_TRUE(host.platform().adRequests.empty());
    EXPECT_EQ(record()->gems, 10 + 22);
    EXPECT_EQ(eventCount(host, "BUY_GEMS"), 1);
    // This message in the log would mean that an answer had arrived with no purchase waiting for
    // it.
    EXPECT_FALSE(host.logContains("no purchase is pending"));
    record()->readRecord();
    EXPECT_EQ(record()->gems, 10 + 22);
}
