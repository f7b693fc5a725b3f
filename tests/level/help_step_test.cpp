// Tutorial tips on the level screen: which levels open with which tip, the
// item-bag lesson of level 7, the one-off tips' minimum second and their
// pointers, and the settings keys that keep one-off tips to one showing.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/CActor.h"
#include "engine/platform/UserDefault.h"
#include "engine/text/LabelText.h"
#include "level/level_play_support.h"
#include "support/ResourceOverlay.h"

using namespace playtest;

namespace {

// A missing label, or one that is not a LabelText, gives an empty string, since the cast yields
// null in both cases.
std::string tipText() {
    auto* label = dynamic_cast<eng::LabelText*>(CGameScene::sharedScene()->helpTipLabel);
    return label ? label->getString() : "";
}

// Uses left, indexed by item id: item 1, the bomb, has 3 and -1 marks an item that was not chosen.
// BAG lists the item ids in slots 0, 1 and 2.
const int BOMB_CHOSEN[7] = {-1, 3, -1, -1, -1, -1, -1};
const int BAG[3] = {1, 2, 3};

}  // namespace

TEST(HelpStep, TutorialLevelsOpenWithTheirFirstTipAndMonthlyStagesWithNone) {
    const ResourceOverlay resources;
    resources.replace("game_mc.bin", containerOf(ONE_SHOT_LEVEL, 8));
    // Level indices count from zero, so 6 is level seven; tip -1 stands for no tip, and then no
    // sprite may exist either.
    struct Case {
        int curLevel, tip;
    } cases[] = {{0, 1}, {1, 2}, {3, 3}, {6, 4}, {4, -1}, {1000, -1}, {1006, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curLevel);
        TestHost::Options o = options();
        o.resources = resources.root();
        TestHost host(o);
        ASSERT_TRUE(startLevel(host, c.curLevel, 25, 1500));
        EXPECT_EQ(game()->m_helpId, c.tip);
        EXPECT_EQ(CGameScene::sharedScene()->helpTipSprite != nullptr, c.tip != -1);
    }
    EXPECT_EQ(CGameScene::tutorialRow(64), 9);
    // Row 3 goes on from tip 4 to tip 5, the pair the level seven tests below walk through; steps
    // past the last one give -1.
    EXPECT_EQ(CGameScene::tutorialStep(3, 1), 5);
    EXPECT_EQ(CGameScene::tutorialStep(3, 2), -1);
    EXPECT_EQ(CGameScene::tutorialStep(3, 7), -1);
}

TEST(HelpStep, LevelSevenTeachesTheBagThenTheItem) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, 6, 25, 1500, BOMB_CHOSEN, BAG));
    EXPECT_EQ(game()->m_helpId, 4);
    EXPECT_EQ(tipText(), "Tap the bag to open your items!");
    EXPECT_EQ(CGameScene::sharedScene()->helpTipSprite->getRotation(), -90);
    EXPECT_EQ(CGameScene::sharedScene()->helpTipSprite->getPosition(),
              eng::Point(CGameScene::sharedScene()->winSize.width - 70, 180));

    pressAndWait(host, node("item_bag"), 0);
    ASSERT_EQ(game()->state, CGameScene::GAME_STATE_ITEM);
    EXPECT_EQ(game()->m_helpId, 5);
    ASSERT_NE(CGameScene::sharedScene()->helpTipSprite, nullptr);
    EXPECT_EQ(CGameScene::sharedScene()->helpTipSprite->getPosition(),
              eng::Point(CGameScene::sharedScene()->winSize.width / 2, 100));
    // Gives the panel time to grow before its button is pressed. Tag 4 is slot 0, which BAG fills
    // with the bomb.
    host.stepSeconds(0.4f);
    pressAndWait(host, bagPanel(), 4);
    EXPECT_EQ(game()->m_helpId, -1);
    EXPECT_EQ(CGameScene::sharedScene()->helpTipSprite, nullptr);
    EXPECT_EQ(CGameScene::sharedScene()->helpTipLabel, nullptr);
}

TEST(HelpStep, AShotInsteadOfTheBagHoldsTheItemTipUntilTheBagOpens) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, 6, 25, 1500, BOMB_CHOSEN, BAG));
    host.stepSeconds(1);
    fireUp(host);
    // The shot moves the lesson on to tip 5 while the bag is still shut, so the id changes but
    // helpPause keeps the sprite from being shown.
    EXPECT_EQ(game()->m_helpId, 5);
    EXPECT_TRUE(CGameScene::sharedScene()->helpPause);
    EXPECT_EQ(CGameScene::sharedScene()->helpTipSprite, nullptr);
    host.stepSeconds(1.5f);
    fireUp(host);  // still held
    EXPECT_EQ(game()->m_helpId, 5);
    host.stepSeconds(1.5f);
    // Opening the bag releases the held tip: the id stays 5 and the sprite appears.
    pressAndWait(host, node("item_bag"), 0);
    EXPECT_EQ(game()->m_helpId, 5);
    EXPECT_FALSE(CGameScene::sharedScene()->helpPause);
    EXPECT_NE(CGameScene::sharedScene()->helpTipSprite, nullptr);
    host.tap(160, 300);  // a touch elsewhere closes the bag and the tip
    EXPECT_EQ(game()->m_helpId, -1);
}

TEST(HelpStep, OneOffTipsStayASecondAndPointAtTheirBubble) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, 4, 25, 1500));
    // Serves as a position for the tip to point at; the test does not add it to the field.
    CActor* bubble = CActor::AllocActor(KIND_PLAIN, -1, eng::Point(0, 0));
    struct Case {
        float x;
        eng::Point pointer;
        float rotation;
    } cases[] = {{60, {80, 380}, 135}, {159, {179, 380}, 135}, {160, {140, 380}, -135}, {280, {260, 380}, -135}};
    // The pointer sits 20 units below the bubble and 20 to one side: to the right when x is under
    // 160, to the left from 160 on. So 159 gives 179 with rotation 135, and 160 gives 140 with
    // -135.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Outlasts the previous tip's minimum second, so the next call can take effect.
        host.stepSeconds(1.1f);
        bubble->setPosition(c.x, 400);
        game()->setHelpStep(100, bubble);
        const CGameScene* scene = CGameScene::sharedScene();
        ASSERT_NE(scene->helpTipSprite, nullptr);
        EXPECT_EQ(scene->helpTipSprite->getPosition(), c.pointer);
        EXPECT_EQ(scene->helpTipSprite->getRotation(), c.rotation);
        // The frame keeps clear of the pointer it shows.
        const eng::Node* tipFrame = scene->helpTipFrame;
        const eng::Point frame = tipFrame->getPosition();
        // The content size is unscaled, so the scale is applied to get the drawn half extents. The
        // pointer lies inside the frame when both distances from its centre are below them.
        const float halfW = tipFrame->getContentSize().width * tipFrame->getScaleX() / 2;
        const float halfH = tipFrame->getContentSize().height * tipFrame->getScaleY() / 2;
        EXPECT_FALSE(std::abs(frame.x - c.pointer.x) < halfW && std::abs(frame.y - c.pointer.y) < halfH);
    }
    // Within the second neither a closing shot nor a tutorial tip replaces it.
    game()->setHelpStep(-1);
    game()->setHelpStep(1);
    EXPECT_EQ(game()->m_helpId, 100);
    host.stepSeconds(0.5f);
    game()->setHelpStep(-1);
    EXPECT_EQ(game()->m_helpId, 100);
    // Together with the half second above this makes 1.1 seconds, so the next closing call is
    // obeyed.
    host.stepSeconds(0.6f);
    game()->setHelpStep(-1);
    EXPECT_EQ(game()->m_helpId, -1);
    EXPECT_EQ(CGameScene::sharedScene()->helpTipSprite, nullptr);
}

TEST(HelpStep, OneOffTipsShowOnceAcrossRestarts) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, 4, 25, 1500));
    game()->updateNinjaAppear(1);
    host.stepSeconds(2);
    EXPECT_EQ(game()->m_helpId, 101);
    host.restart();
    // The default is false, so a true value must have been stored before the restart.
    EXPECT_TRUE(eng::UserDefault::shared().getBoolForKey("NORMAL_NINJA_APPEAR", false));
    ASSERT_TRUE(startLevel(host, 4, 25, 1500));
    game()->updateNinjaAppear(1);
    host.stepSeconds(2);
    // Level index 4 has no tutorial tip of its own, so -1 here means that the same trigger showed
    // nothing the second time.
    EXPECT_EQ(game()->m_helpId, -1);
}
