// The keyboard everywhere: a visible focus on every screen, moved by the
// arrows and Tab, pressed by Enter or Space, and Esc for back. A player
// goes from the title through a level and back to the map, and on into the
// next level, with keys only. Screenshots:
// shots/focus_{map,ready,shop,win}_{en,jp}.png.
#include <gtest/gtest.h>

#include <vector>

#include "engine/controls/FocusRing.h"
#include "engine/director/Director.h"
#include "level/level_play_support.h"
#include "engine/platform/UserDefault.h"
#include "map/CMapScene.h"
#include "shell/CSplashScene.h"

using namespace playtest;

namespace {

CSceneNode* screen() { return CSceneManager::sharedSceneManager()->currentScreen; }
CKeyboardFocus& focus() { return CSceneManager::sharedSceneManager()->keyboardFocus(); }
CMapScene* map() { return CMapScene::sharedScene(); }

void key(TestHost& host, HostKey k, bool shift = false) {
    host.host().keyDown(k, shift);
    host.step();
}

template <typename Done>
bool stepUntil(TestHost& host, Done done, int frames = 1800) {
    for (int i = 0; i < frames && !done(); ++i) host.step();
    return done();
}

bool browsing() { return screen() == map() && map()->isState(CMapScene::STATE_BROWSE) && !map()->loadingLayer; }

// Tabs until the focus is on the target whose box holds `at`; false when a
// whole round of Tab never gets there.
bool tabTo(TestHost& host, const eng::Point& at) {
    for (int i = 0; i < 40; ++i) {
        const eng::FocusTarget* target = focus().focused();
        if (focus().shown() && target && target->box.containsPoint(at)) return true;
        key(host, HostKey::Tab);
    }
    return false;
}

}  // namespace

TEST(FocusNavigator, ArrowsGoToTheNearestTargetTheirWayAndTabReadsInRows) {
    int a, b, c, d, e;
    // a b      (top row)
    //   c
    // d     e  (bottom row; e the largest)
    const std::vector<eng::FocusTarget> targets = {
        {&e, eng::Rect(200, 0, 80, 40)}, {&c, eng::Rect(60, 60, 30, 30)},  {&a, eng::Rect(0, 120, 30, 30)},
        {&d, eng::Rect(0, 0, 30, 30)},   {&b, eng::Rect(60, 120, 30, 30)},
    };
    eng::FocusNavigator nav;
    nav.setTargets(targets);
    ASSERT_NE(nav.focused(), nullptr);
    EXPECT_EQ(nav.focused()->id, &e) << "the largest target first";
    struct Case {
        eng::FocusStep step;
        const void* to;
        bool moved;
    } cases[] = {
        {eng::FocusStep::Left, &d, true},   {eng::FocusStep::Up, &a, true},   {eng::FocusStep::Up, &a, false},
        {eng::FocusStep::Right, &b, true},  {eng::FocusStep::Down, &c, true}, {eng::FocusStep::Next, &d, true},
        {eng::FocusStep::Next, &e, true},   {eng::FocusStep::Next, &a, true}, {eng::FocusStep::Previous, &e, true},
        {eng::FocusStep::Right, &e, false},
    };
    for (const Case& step : cases) {
        EXPECT_EQ(nav.step(step.step), step.moved);
        EXPECT_EQ(nav.focused()->id, step.to);
    }
    // The focused target goes: the preferred one takes the focus.
    std::vector<eng::FocusTarget> fewer = {targets[1], targets[2]};
    fewer[1].preferred = true;
    nav.setTargets(fewer);
    EXPECT_EQ(nav.focused()->id, &a);
    nav.setTargets({});
    EXPECT_EQ(nav.focused(), nullptr);
    EXPECT_FALSE(nav.step(eng::FocusStep::Next));
}

class KeyboardOnly : public ::testing::TestWithParam<const char*> {
protected:
    std::string shot(const char* what) const {
        return TestHost::shotPath(std::string("focus_") + what + "_" + GetParam());
    }
};

TEST_P(KeyboardOnly, TitleMapLevelWonAndLeftThenTheNextLevel) {
    TestHost::Options o;
    o.pixels = true;
    o.lang = GetParam();
    o.autoplay = true;
    TestHost host(o);
    host.step(5);

    // The title, then the story, each left with Enter.
    key(host, HostKey::Enter);
    ASSERT_TRUE(stepUntil(
        host, [] { return screen() == CSplashScene::sharedScene(); }, 120));
    host.stepSeconds(1);
    key(host, HostKey::Space);
    ASSERT_TRUE(stepUntil(host, browsing));
    host.stepSeconds(1);

    // The map: the focus shows on the current level's marker.
    key(host, HostKey::Down);
    ASSERT_TRUE(focus().shown());
    ASSERT_NE(focus().focused(), nullptr);
    EXPECT_TRUE(focus().focused()->preferred);
    EXPECT_TRUE(host.screenshot(shot("map")));

    // A shop opened from the top bar and closed with Esc.
    ASSERT_TRUE(tabTo(host, eng::Point(160, 457)));
    key(host, HostKey::Enter);
    host.stepSeconds(0.5f);
    ASSERT_TRUE(map()->isState(CMapScene::STATE_COINS_SHOP)) << map()->state;
    key(host, HostKey::Tab);
    EXPECT_TRUE(host.screenshot(shot("shop")));
    key(host, HostKey::Escape);
    host.stepSeconds(0.5f);
    ASSERT_TRUE(browsing());

    // Level 1 from its marker and its start dialog.
    const int lives = record()->lives;
    ASSERT_TRUE(tabTo(host, eng::Point(62, 78)));
    key(host, HostKey::Enter);
    host.stepSeconds(0.5f);
    ASSERT_TRUE(map()->isState(CMapScene::STATE_READY));
    // Play has the focus; up to the items and down again.
    const eng::FocusTarget* play = focus().focused();
    ASSERT_NE(play, nullptr);
    const eng::Point playAt(play->box.midX(), play->box.midY());
    key(host, HostKey::Up);
    EXPECT_FALSE(focus().focused()->box.containsPoint(playAt));
    key(host, HostKey::Down);
    EXPECT_TRUE(focus().focused()->box.containsPoint(playAt));
    EXPECT_TRUE(host.screenshot(shot("ready")));
    key(host, HostKey::Enter);
    ASSERT_TRUE(stepUntil(host, [] { return screen() == game() && game()->aimsWithKeys(); }));
    EXPECT_EQ(game()->m_curLevel, 0);
    EXPECT_EQ(record()->lives, lives - 1);

    // Won by the autoplay player's aim, the finale hurried with Enter; the
    // result's buttons are pressed with keys.
    ASSERT_TRUE(stepUntil(
        host, [] { return game()->inFinale(); }, 60 * 120));
    key(host, HostKey::Enter);
    EXPECT_TRUE(game()->finaleFast());
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_WIN_RESULT, 60 * 120)) << game()->state;
    EXPECT_TRUE(game()->gameWin);
    host.stepSeconds(0.5f);
    key(host, HostKey::Down);  // shows the focus: on Next
    EXPECT_TRUE(host.screenshot(shot("win")));
    // Next: the map, which opens the next level's start dialog by itself.
    key(host, HostKey::Enter);
    ASSERT_TRUE(stepUntil(
        host, [] { return screen() == map() && map()->isState(CMapScene::STATE_READY); }, 60 * 15));
    EXPECT_EQ(record()->unlockedLevel, 1);
    EXPECT_EQ(record()->currentLevel, 1);
    EXPECT_EQ(record()->lives, lives) << "the won level gave its life back; the next one is not paid yet";
    host.stepSeconds(0.5f);
    key(host, HostKey::Space);
    ASSERT_TRUE(stepUntil(host, [] { return screen() == game() && game()->aimsWithKeys(); }));
    EXPECT_EQ(game()->m_curLevel, 1);
    EXPECT_EQ(record()->lives, lives - 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyboardOnly, ::testing::Values("en", "jp"));

TEST(KeyboardFocus, EscClosesTheSettingsPanel) {
    TestHost::Options o;
    o.pixels = false;
    o.scriptPlatform = [](DesktopPlatform&) { eng::UserDefault::shared().setBoolForKey("SplashSceneVisited", true); };
    TestHost host(o);
    host.step(3);
    key(host, HostKey::Enter);
    ASSERT_TRUE(stepUntil(host, browsing));
    host.stepSeconds(1);
    key(host, HostKey::Tab);
    ASSERT_TRUE(tabTo(host, eng::Point(300, 55)));
    key(host, HostKey::Enter);
    host.stepSeconds(0.5f);
    ASSERT_TRUE(map()->m_settingsOpen);
    key(host, HostKey::Escape);
    host.stepSeconds(0.5f);
    EXPECT_FALSE(map()->m_settingsOpen);
    EXPECT_TRUE(browsing());
}
