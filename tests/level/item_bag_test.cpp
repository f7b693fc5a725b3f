// The item bag in play, opened and used by touches: chosen items in colour
// with their uses, offered ones in grey, the bomb, pulse and rainbow items
// on the loaded bubble, and the items that act by themselves.
#include <gtest/gtest.h>

#include "actors/CActor.h"
#include "engine/controls/Button.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/LabelText.h"
#include "desktop/HostOptions.h"
#include "level/level_play_support.h"

using namespace playtest;

namespace {

// A level with a full field and no tutorial.
constexpr int PLAIN_LEVEL = 4;

// Bomb and pulse chosen, rainbow offered but not chosen, in slots 0, 1, 2.
const int CHOSEN[7] = {-1, 3, 3, -1, -1, -1, -1};
const int SLOTS[3] = {1, 2, 3};

std::string countText(int slot) {
    auto* label = dynamic_cast<eng::LabelText*>(bagPanel()->getChildByTag(7 + slot));
    return label ? label->getString() : "?";
}

eng::Button* itemButton(int slot) { return dynamic_cast<eng::Button*>(bagPanel()->getChildByTag(4 + slot)); }

bool shows(eng::Button* button, eng::ControlState state, const char* frame) {
    auto* sprite = dynamic_cast<eng::Sprite*>(button->getBackgroundForState(state));
    return sprite && sprite->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(frame));
}

// Opens the bag (the panel grows in half a second) and presses slot `slot`.
void useSlot(TestHost& host, int slot) {
    pressAndWait(host, node("item_bag"), 0);
    host.stepSeconds(0.4f);
    ASSERT_EQ(game()->state, CGameScene::GAME_STATE_ITEM);
    pressAndWait(host, bagPanel(), 4 + slot);
    host.stepSeconds(0.5f);
}

}  // namespace

TEST(ItemBag, ShowsChosenItemsInColourAndOfferedOnesGrey) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, PLAIN_LEVEL, 25, 1500, CHOSEN, SLOTS));
    ASSERT_NE(bagPanel(), nullptr);
    EXPECT_EQ(bagPanel()->getScale(), 0);
    EXPECT_EQ(countText(0), "x 3");
    EXPECT_EQ(countText(1), "x 3");
    EXPECT_EQ(countText(2), "");
    EXPECT_TRUE(shows(itemButton(0), eng::ControlState::Normal, "item_bomb_bubble.png"));
    EXPECT_TRUE(itemButton(0)->isEnabled());
    EXPECT_TRUE(shows(itemButton(2), eng::ControlState::Normal, "item_rainbow_bubble_grey.png"));
    EXPECT_TRUE(shows(itemButton(2), eng::ControlState::Disabled, "item_rainbow_bubble_grey.png"));
    EXPECT_FALSE(itemButton(2)->isEnabled());
    auto* name = dynamic_cast<eng::LabelText*>(bagPanel()->getChildByTag(1));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Bomb Bubble");
}

TEST(ItemBag, ItemsChangeTheLoadedBubbleAndAreUsedUpOnlyByAChange) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, PLAIN_LEVEL, 25, 1500, CHOSEN, SLOTS));
    host.stepSeconds(1);  // the shooter is loaded
    ASSERT_NE(game()->loadedBubble(), nullptr);

    useSlot(host, 0);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);
    EXPECT_EQ(game()->loadedBubble()->m_type, BUBBLE_BOMB);
    EXPECT_EQ(game()->m_itemCount[1], 2);
    EXPECT_EQ(countText(0), "x 2");
    EXPECT_EQ(bagPanel()->getScale(), 0);

    // A bomb on a bomb bubble closes the bag and keeps the item.
    useSlot(host, 0);
    EXPECT_EQ(game()->m_itemCount[1], 2);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);

    // Pulse turns the bomb bubble into a pulse bubble; bomb turns it back.
    useSlot(host, 1);
    EXPECT_EQ(game()->loadedBubble()->m_type, BUBBLE_PULSE);
    EXPECT_EQ(game()->m_itemCount[2], 2);
    useSlot(host, 0);
    useSlot(host, 1);
    useSlot(host, 0);
    EXPECT_EQ(game()->m_itemCount[1], 0);
    EXPECT_EQ(countText(0), "x 0");
    EXPECT_EQ(game()->loadedBubble()->m_type, BUBBLE_BOMB);

    // Used up: the press only closes the bag.
    useSlot(host, 1);
    ASSERT_NE(game()->loadedBubble(), nullptr);
    useSlot(host, 0);
    EXPECT_EQ(game()->loadedBubble()->m_type, BUBBLE_PULSE);
    EXPECT_EQ(game()->m_itemCount[1], 0);
    EXPECT_EQ(countText(0), "x 0");

    // The grey item does nothing either.
    useSlot(host, 2);
    EXPECT_EQ(game()->loadedBubble()->m_type, BUBBLE_PULSE);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);
}

TEST(ItemBag, WithAnEmptyShooterAPressOnlyClosesTheBag) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, PLAIN_LEVEL, 25, 1500, CHOSEN, SLOTS));
    host.stepSeconds(1);
    for (eng::Ref* r : *game()->m_shooterQueue) static_cast<CActor*>(r)->setVisible(false);
    game()->m_shooterQueue->removeAllObjects();
    CGameScene::sharedScene()->totalBubbleNum = 0;
    pressAndWait(host, node("item_bag"), 0);
    host.stepSeconds(0.4f);
    pressAndWait(host, bagPanel(), 4);
    EXPECT_EQ(game()->m_itemCount[1], 3);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);
}

TEST(ItemBag, ATouchAnywhereClosesTheOpenBag) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, PLAIN_LEVEL, 25, 1500, CHOSEN, SLOTS));
    pressAndWait(host, node("item_bag"), 0);
    ASSERT_EQ(game()->state, CGameScene::GAME_STATE_ITEM);
    host.tap(160, 300);
    host.stepSeconds(0.6f);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);
    EXPECT_EQ(bagPanel()->getScale(), 0);
    EXPECT_EQ(game()->m_itemCount[1], 3);
}

TEST(ItemBag, AddBubblesGivesFiveMoreWhenPlayBegins) {
    TestHost host(options());
    const int addBubbles[7] = {0, -1, -1, -1, -1, -1, -1};
    const int slots[3] = {0, 1, 2};
    game()->setLevel(PLAIN_LEVEL, 25, 1500);
    game()->setItems(addBubbles, slots);
    CSceneManager::sharedSceneManager()->nextScene(game());
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_READY));
    EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 25);
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_NORMAL));
    EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 30);
}

TEST(ItemBag, TheItemsOptionTakesDistinctItemIds) {
    struct Case {
        const char* text;
        bool accepted;
        std::vector<int> items;
    } cases[] = {
        {"0,1,2", true, {0, 1, 2}},
        {"5", true, {5}},
        {"6,3,1,0", true, {6, 3, 1, 0}},
        {"1,1", false, {}},
        {"7", false, {}},
        {"1,", false, {}},
        {"", false, {}},
        {"a", false, {}},
        {"12", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> items;
        EXPECT_EQ(parseItemList(c.text, items), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(items, c.items);
        }
    }
    // The chosen items get their full uses; the first three fill the bag.
    TestHost host(options());
    game()->setLevel(4, 25, 1500);
    game()->chooseItems({6, 3, 1, 0});
    EXPECT_EQ(game()->m_itemCount[3], 3);
    EXPECT_EQ(game()->m_itemCount[6], 0);
    EXPECT_EQ(game()->m_itemCount[0], 0);
    EXPECT_EQ(game()->m_itemCount[2], -1);
    EXPECT_EQ(std::vector<int>(game()->m_bagSlot, game()->m_bagSlot + 3), (std::vector<int>{6, 3, 1}));
}
