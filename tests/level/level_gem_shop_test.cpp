// The out-of-bubbles offer with too few gems: the alert's shop button opens
// the gem shop over the level, a pack bought there is credited by the world
// map, and back at the offer the gems buy the ten bubbles.
#include <gtest/gtest.h>

#include "level/level_play_support.h"
#include "support/ResourceOverlay.h"

using namespace playtest;

TEST(LevelGemShop, SevenGemsLeadThroughTheShopToABoughtPackAndTenBubbles) {
    ResourceOverlay resources;
    resources.replace("game_c.bin", containerOf(ONE_SHOT_LEVEL));
    TestHost::Options o = options();
    o.resources = resources.root();
    o.online = true;
    TestHost host(o);
    record()->gems = 7;
    record()->saveRecord();
    ASSERT_TRUE(startLevel(host, 0, 0, 100));
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_TIMES_UP, 60));
    // The first level's tip stays out of the offer's way until play goes on.
    ASSERT_NE(helpTipFrame, nullptr);
    EXPECT_FALSE(helpTipFrame->isVisible());
    pressAndWait(host, node("fail_tip"), 0);
    ASSERT_NE(node("MessageAlert"), nullptr);

    pressAndWait(host, node("MessageAlert"), 3);
    eng::Node* shop = node("add_gems");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_SHOP);
    pressAndWait(host, shop->getChildByTag(2), 2);
    host.stepSeconds(1.5f);
    EXPECT_EQ(host.platform().paymentRequests, std::vector<std::string>{"gmdrops_gem1"});
    EXPECT_EQ(record()->gems, 7 + 22);
    EXPECT_TRUE(host.logContains("CMapScene::purchaseDone : gmdrops_gem1"));
    EXPECT_EQ(savedInt(host.dataDir(), 20), 29);

    pressAndWait(host, node("add_gems"), 0);
    EXPECT_EQ(node("add_gems"), nullptr);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_TIMES_UP);
    pressAndWait(host, node("fail_tip"), 0);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);
    EXPECT_EQ(lastBubbleNum, 10);
    EXPECT_EQ(record()->gems, 29 - 8);
    if (helpTipFrame) {
        EXPECT_TRUE(helpTipFrame->isVisible());
    }
}

// The offer reads "+10 bubbles for 8 gems": whoever holds the price buys.
TEST(LevelGemShop, TheOfferSellsTenBubblesForExactlyItsPrice) {
    const struct {
        int gems;
        bool bought;
        int gemsAfter;
    } cases[] = {{7, false, 7}, {8, true, 0}, {9, true, 1}};
    for (const auto& c : cases) {
        ResourceOverlay resources;
        resources.replace("game_c.bin", containerOf(ONE_SHOT_LEVEL));
        TestHost::Options o = options();
        o.resources = resources.root();
        TestHost host(o);
        record()->gems = c.gems;
        record()->saveRecord();
        ASSERT_TRUE(startLevel(host, 0, 0, 100));
        ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_TIMES_UP, 60));
        pressAndWait(host, node("fail_tip"), 0);
        EXPECT_EQ(node("MessageAlert") != nullptr, !c.bought) << c.gems;
        EXPECT_EQ(game()->state, c.bought ? CGameScene::GAME_STATE_NORMAL : CGameScene::GAME_STATE_ALERT) << c.gems;
        EXPECT_EQ(lastBubbleNum, c.bought ? 10 : 0) << c.gems;
        EXPECT_EQ(record()->gems, c.gemsAfter) << c.gems;
        EXPECT_EQ(savedInt(host.dataDir(), 20), c.gemsAfter) << c.gems;
    }
}

// The too-few-gems alert is up when the free lives of a time away are
// announced over it: once their box is closed the offer answers again.
TEST(LevelGemShop, TheOfferAnswersAfterTheFreeLivesAlertTookTheGemsAlertsPlace) {
    ResourceOverlay resources;
    resources.replace("game_c.bin", containerOf(ONE_SHOT_LEVEL));
    TestHost::Options o = options();
    o.resources = resources.root();
    o.scriptPlatform = [](DesktopPlatform& platform) { platform.elapsedRealtime = 500.0; };
    TestHost host(o);
    record()->gems = 7;
    record()->lives = 3;
    record()->lifeCountdown = 1200;
    record()->saveRecord();
    ASSERT_TRUE(startLevel(host, 0, 0, 100));
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_TIMES_UP, 60));
    pressAndWait(host, node("fail_tip"), 0);
    ASSERT_EQ(game()->state, CGameScene::GAME_STATE_ALERT);

    host.background();
    host.platform().elapsedRealtime += 3000.0;
    host.foreground();
    host.step(2);
    ASSERT_NE(node("MessageAlert"), nullptr);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_TIMES_UP);
    pressAndWait(host, node("MessageAlert"), 2);
    EXPECT_EQ(node("MessageAlert"), nullptr);
    pressAndWait(host, node("fail_tip"), 1);  // give up
    EXPECT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_FAIL_RESULT, 600));
}
