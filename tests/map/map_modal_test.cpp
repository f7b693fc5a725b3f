// The map's panels are modal over the whole window: under an alert, a notice,
// a shop, the lives dialog or the level start dialog no touch reaches the map,
// its top bar or its settings gear; and every alert answers the screen that
// opened it, so no dialog is ever left without a button that leads out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "map_support.h"
#include "data/ItemCode.h"
#include "record/CLivesRefill.h"
#include "ui/LocalizedString.h"

using namespace maptest;

namespace {

const char* const PANELS[] = {"MessageAlert", "changenotice", "monthnotice", "add_gems",
                              "add_coins",    "add_life",     "ready",       "item_help"};

std::vector<bool> panelsUp() {
    std::vector<bool> up;
    for (const char* name : PANELS) up.push_back(node(name) != nullptr);
    return up;
}

// Taps and drags a player makes beside a panel: the settings gear, the top
// bar's gem, coin and heart counters, a level marker and a drag of the map.
void touchAroundThePanel(TestHost& host) {
    press(host, "map_setting", 0);
    for (int tag : {0, 2, 4}) press(host, "map_top", tag);
    tapMarker(host, 1);
    host.stepSeconds(0.3f);
    host.touchDown(5, 100);
    for (int y = 120; y <= 300; y += 20) {
        host.touchMove(5, static_cast<float>(y));
        host.step();
    }
    host.touchUp(5, 300);
    host.stepSeconds(0.3f);
}

}  // namespace

TEST(MapModal, NoTouchBesideAPanelReachesTheMapItsTopBarOrItsGear) {
    const struct Case {
        const char* panel;
        int lives;
        std::function<void(TestHost&)> open;
    } cases[] = {
        {"MessageAlert", 5, [](TestHost& h) { press(h, "map_top", 4); }},  // "Your lives are already full!"
        {"changenotice", 5, [](TestHost& h) { press(h, "map_top", 7); }},
        {"monthnotice", 5, [](TestHost& h) { press(h, "map_top", 8); }},
        {"add_gems", 5, [](TestHost& h) { press(h, "map_top", 0); }},
        {"add_life", 2, [](TestHost& h) { press(h, "map_top", 4); }},
        {"ready", 5, [](TestHost& h) { openReady(h, 1, 16); }},
    };
    for (const Case& c : cases) {
        TestHost host(onlineOptions());
        openMapWith(host, 100, 3, c.lives);
        c.open(host);
        ASSERT_NE(node(c.panel), nullptr) << c.panel;
        if (std::string(c.panel) == "MessageAlert") {
            EXPECT_EQ(labelText(node(c.panel)->getChildByTag(1)), LocalizedString("LIFE_FILLED"));
        }
        const int state = map()->state;
        const std::vector<bool> before = panelsUp();
        const eng::Point camera = CCamera::sharedCamera()->position;

        touchAroundThePanel(host);
        EXPECT_FALSE(map()->m_settingsOpen) << "the gear opened the settings under " << c.panel;
        EXPECT_EQ(map()->state, state) << c.panel;
        EXPECT_EQ(panelsUp(), before) << "a panel opened or closed under " << c.panel;
        EXPECT_EQ(CCamera::sharedCamera()->position.x, camera.x) << c.panel;
        EXPECT_EQ(CCamera::sharedCamera()->position.y, camera.y) << "the map scrolled under " << c.panel;
        EXPECT_TRUE(host.platform().paymentRequests.empty()) << c.panel;
    }
}

// With the notice closed by its own button the same touches work again.
TEST(MapModal, TheGearAndTheTopBarAnswerOnceTheNoticeIsClosed) {
    TestHost host(onlineOptions());
    openMapWith(host, 100, 3, 5);
    press(host, "map_top", 4);
    ASSERT_NE(node("MessageAlert"), nullptr);
    press(host, "MessageAlert", 2);
    ASSERT_EQ(node("MessageAlert"), nullptr);
    press(host, "map_setting", 0);
    EXPECT_TRUE(map()->m_settingsOpen);
    host.stepSeconds(0.3f);
    press(host, "map_top", 0);
    EXPECT_NE(node("add_gems"), nullptr);
    EXPECT_EQ(map()->state, CMapScene::STATE_GEMS_SHOP);
}

namespace {

// The player is away for two refill intervals (the device clock moves on),
// and the lives it gave are announced in "MessageAlert" on return.
void awayForTwoLives(TestHost& host) {
    host.background();
    host.platform().elapsedRealtime += 3000.0;
    host.foreground();
    host.step(2);
}

TestHost::Options clockOptions() {
    TestHost::Options o = onlineOptions();
    o.scriptPlatform = [](DesktopPlatform& platform) {
        eng::UserDefault::shared().setBoolForKey("SplashSceneVisited", true);
        platform.elapsedRealtime = 500.0;
    };
    return o;
}

// After whatever alert came and went, the start dialog still answers: Play
// with too few coins shows the coins alert, whose shop button opens the coins
// shop, whose close leads back to the dialog.
void expectTheStartDialogAnswers(TestHost& host, const std::string& how) {
    ASSERT_EQ(node("MessageAlert"), nullptr) << how;
    ASSERT_EQ(map()->state, CMapScene::STATE_READY) << how;
    press(host, "ready", 15);
    ASSERT_NE(node("MessageAlert"), nullptr) << how;
    EXPECT_EQ(labelText(node("MessageAlert")->getChildByTag(1)), LocalizedString("NOT_ENOUGH_COINS")) << how;
    EXPECT_EQ(map()->state, CMapScene::STATE_COINS_ALERT) << how;
    press(host, "MessageAlert", ALERT_SHOP_TAG);
    EXPECT_NE(node("add_coins"), nullptr) << how;
    press(host, "add_coins", 0);
    EXPECT_EQ(map()->state, CMapScene::STATE_READY) << how;
    press(host, "ready", 0);
    EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE) << how;
}

}  // namespace

// A finger is on Play when the phone rings; back in the game the free lives'
// alert is up, and the finger lifts on Play: the coins alert it asks for must
// answer the map, not the node cache that owned the box before.
TEST(MapAlerts, PlayReleasedUnderTheFreeLivesAlertGetsAnAlertOfItsOwn) {
    TestHost host(clockOptions());
    openMapWith(host, 0, 0, 3);
    record()->lifeCountdown = 1200;
    openReady(host, 1, 16);
    ASSERT_TRUE(map()->m_slotItem[0] != ItemCode::NO_ITEM);
    press(host, "ready", 6);  // an item the player cannot pay for
    const eng::Point play = childOnScreen("ready", 15);
    host.touchDown(play.x, play.y);
    host.step(2);
    awayForTwoLives(host);
    ASSERT_NE(node("MessageAlert"), nullptr);
    EXPECT_EQ(labelText(node("MessageAlert")->getChildByTag(1)), CLivesRefill::freeLifeMessage(2));
    host.touchUp(play.x, play.y);
    host.stepSeconds(0.3f);
    ASSERT_NE(node("MessageAlert"), nullptr);
    EXPECT_EQ(labelText(node("MessageAlert")->getChildByTag(1)), LocalizedString("NOT_ENOUGH_COINS"));
    EXPECT_EQ(map()->state, CMapScene::STATE_COINS_ALERT);
    press(host, "MessageAlert", 2);
    EXPECT_EQ(map()->state, CMapScene::STATE_READY);
    expectTheStartDialogAnswers(host, "after the coins alert that replaced the free lives");
}

// The other way round: the coins alert is up when the free lives are
// announced over it. Their OK closes the box and the start dialog answers.
TEST(MapAlerts, TheFreeLivesAlertOverTheCoinsAlertLeavesTheStartDialogAnswering) {
    TestHost host(clockOptions());
    openMapWith(host, 0, 0, 3);
    record()->lifeCountdown = 1200;
    openReady(host, 1, 16);
    press(host, "ready", 6);
    press(host, "ready", 15);
    ASSERT_EQ(map()->state, CMapScene::STATE_COINS_ALERT);
    awayForTwoLives(host);
    ASSERT_NE(node("MessageAlert"), nullptr);
    EXPECT_EQ(labelText(node("MessageAlert")->getChildByTag(1)), CLivesRefill::freeLifeMessage(2));
    EXPECT_EQ(record()->lives, 5);
    press(host, "MessageAlert", 2);
    expectTheStartDialogAnswers(host, "after the free lives over the coins alert");
}

// The lives-full alert after a refill belongs to the node cache; the start
// dialog it leaves behind answers once it is closed.
TEST(MapAlerts, TheStartDialogAnswersAfterTheLivesFilledAlert) {
    TestHost host(onlineOptions());
    openMapWith(host, 0, 8, 0);
    openReady(host, 1, 16);
    press(host, "ready", 15);
    ASSERT_NE(node("add_life"), nullptr);
    press(host, "add_life", 1);
    ASSERT_NE(node("MessageAlert"), nullptr);
    EXPECT_EQ(labelText(node("MessageAlert")->getChildByTag(1)), LocalizedString("FILLED_LIFE"));
    EXPECT_EQ(record()->lives, 5);
    press(host, "MessageAlert", 2);
    press(host, "ready", 6);  // an item the player cannot pay for
    expectTheStartDialogAnswers(host, "after the lives filled alert");
}

// The lives dialog stays open while the one-second clock refills the last
// life: the refill button then has nothing to sell and charges nothing.
TEST(MapShops, ARefillAfterTheClockFilledTheLivesChargesNothing) {
    const struct {
        int countdown;  // seconds to the next free life
        int gemsAfter;
        const char* message;
    } cases[] = {{2, 20, "LIFE_FILLED"}, {1200, 12, "FILLED_LIFE"}};
    for (const auto& c : cases) {
        TestHost host(onlineOptions());
        openMapWith(host, 0, 20, 4);
        record()->lifeCountdown = c.countdown;
        press(host, "map_top", 4);
        ASSERT_NE(node("add_life"), nullptr);
        host.stepSeconds(3);
        press(host, "add_life", 1);
        EXPECT_EQ(record()->lives, 5) << c.countdown;
        EXPECT_EQ(record()->gems, c.gemsAfter) << c.countdown;
        EXPECT_EQ(eventCount(host, "BUY_LIFES"), c.gemsAfter == 20 ? 0 : 1) << c.countdown;
        EXPECT_EQ(node("add_life"), nullptr) << c.countdown;
        ASSERT_NE(node("MessageAlert"), nullptr) << c.countdown;
        EXPECT_EQ(labelText(node("MessageAlert")->getChildByTag(1)), LocalizedString(c.message)) << c.countdown;
        press(host, "MessageAlert", 2);
        EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE) << c.countdown;
        record()->readRecord();
        EXPECT_EQ(record()->gems, c.gemsAfter) << c.countdown;
    }
}
