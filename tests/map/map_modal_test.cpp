// The map's panels are modal over the whole window: under an alert, a notice,
// a shop, the lives dialog or the level start dialog no touch reaches the map,
// its top bar or its settings gear; and every alert answers the screen that
// opened it, so no dialog is ever left without a button that leads out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "map_support.h"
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
        if (std::string(c.panel) == "MessageAlert")
            EXPECT_EQ(labelText(node(c.panel)->getChildByTag(1)), LocalizedString("LIFE_FILLED"));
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
