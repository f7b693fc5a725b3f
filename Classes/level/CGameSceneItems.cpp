// The item bag of the level-play screen: a button at the right edge that
// opens a panel of the level's three offered items, chosen ones in colour
// with their uses left, the others grey and disabled. Pressing a bomb, pulse
// or rainbow item turns the loaded bubble into that special bubble.
#include "actors/CActor.h"
#include "data/ItemCode.h"
#include "engine/base/Dictionary.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/controls/Button.h"
#include "engine/text/LabelText.h"
#include "level/CGameScene.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

constexpr int BAG_PANEL_TAG = 1;
// Each slot owns one tag from each run: slot 0 has name 1, button 4 and count 7, and slot 2 has 3,
// 6 and 9. A fourth slot would make the runs overlap.
constexpr int NAME_TAG_FIRST = 1, BUTTON_TAG_FIRST = 4, COUNT_TAG_FIRST = 7;
constexpr float BAG_SECONDS = 0.5f;
constexpr int HELP_ITEM_BAG = 4, HELP_ITEM_USE = 5;
constexpr int BAG_Z = 0;  // under the dialogs added after it

// Looks the bag up by name on each call, so no pointer to it is kept; gives null when the layout
// did not load, and callers must test for that.
eng::Node* bagPanel() {
    eng::Node* bag = CUINodeCache::sharedUINodeCache()->UINodeByName("item_bag");
    return bag ? bag->getChildByTag(BAG_PANEL_TAG) : nullptr;
}

// The cast gives null for a missing panel, a missing child or a child of another class, and the
// text is then dropped.
void setCountLabel(eng::Node* panel, int slot, const std::string& text) {
    if (auto* label = dynamic_cast<eng::LabelText*>(panel ? panel->getChildByTag(COUNT_TAG_FIRST + slot) : nullptr))
        label->setString(text);
}

}  // namespace

const char* CGameScene::itemName(int id) { return ItemCode::itemName(id); }

void CGameScene::chooseItems(const std::vector<int>& ids) {
    // -1 marks an item that was not chosen, while 0 means chosen and used up. If ITEM_COUNT grows,
    // add a -1 here, or the new entry starts at 0.
    int count[ITEM_COUNT] = {-1, -1, -1, -1, -1, -1, -1};
    int slots[BAG_SLOTS] = {-1, -1, -1};
    int filled = 0;
    for (int id : ids) {
        if (id < 0 || id >= ITEM_COUNT) {
            eng::log("CGameScene: there is no item %d", id);
            continue;
        }
        count[id] = ITEM_USES[id];
        // Ids beyond the last slot still get their uses but no button.
        if (filled < BAG_SLOTS) slots[filled++] = id;
    }
    setItems(count, slots);
}

// -1 tells useItem that the item does not change the loaded bubble, so pressing it spends nothing.
int CGameScene::itemTargetType(int id) {
    switch (id) {
    case ITEM_BOMB_BUBBLE:
        return BUBBLE_BOMB;
    case ITEM_PULSE_BUBBLE:
        return BUBBLE_PULSE;
    case ITEM_RAINBOW_BUBBLE:
        return BUBBLE_RAINBOW;
    default:
        return -1;
    }
}

void CGameScene::initItemBag() {
    eng::Node* bag = CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/item_bag.ccbi", this, "item_bag");
    if (!bag) {
        eng::log("CGameScene: ccbi/item_bag.ccbi did not load, the level has no item bag");
        return;
    }
    eng::Node* panel = bag->getChildByTag(BAG_PANEL_TAG);
    eng::Dictionary* texts = LocalizedText::sharedTextDict();
    for (int slot = 0; slot < BAG_SLOTS && panel; ++slot) {
        const int id = m_bagSlot[slot];
        if (id < 0 || id >= ITEM_COUNT) {
            // An empty slot shows nothing.
            if (eng::Node* button = panel->getChildByTag(BUTTON_TAG_FIRST + slot)) button->setVisible(false);
            continue;
        }
        const int count = m_itemCount[id];
        const std::string name = itemName(id);
        if (auto* label = dynamic_cast<eng::LabelText*>(panel->getChildByTag(NAME_TAG_FIRST + slot)))
            label->setString(texts->textForKey(name + "_name", name));
        // Both -1 and 0 leave the label blank; 3 uses read "x 3".
        setCountLabel(panel, slot, count > 0 ? eng::format("x %d", count) : "");
        auto* button = dynamic_cast<eng::Button*>(panel->getChildByTag(BUTTON_TAG_FIRST + slot));
        if (!button) continue;
        // Tests for -1 and not for "no uses left", since just the items not chosen are greyed.
        if (count == -1) {
            button->setBackgroundFrameForState(name + "_grey.png", eng::ControlState::Normal);
            button->setBackgroundFrameForState(name + "_grey.png", eng::ControlState::Disabled);
            button->setEnabled(false);
        } else {
            button->setBackgroundFrameForState(name + ".png", eng::ControlState::Normal);
        }
    }
    // The cached bag may already hang on a parent, and a node must not be added twice.
    if (!bag->getParent()) addChild(bag, BAG_Z);
    if (panel) panel->setScale(0);
    bag->stopAllActions();
}

void CGameScene::openItemBag() {
    eng::Node* bag = CUINodeCache::sharedUINodeCache()->UINodeByName("item_bag");
    eng::Node* panel = bagPanel();
    const int running = bag ? static_cast<int>(bag->numberOfRunningActions()) : 0;
    eng::log("gamescene button: item bag, parent node running actions: %d", running);
    // The running actions are counted on the bag node, while the scaling runs on its panel. A
    // panel still shrinking therefore does not block reopening: its action is stopped and it grows
    // again from 0.
    if (running == 0 && panel) {
        panel->stopAllActions();
        panel->setScale(0);
        panel->runAction(eng::ScaleTo::create(BAG_SECONDS, 1));
        nextState(GAME_STATE_ITEM);
    }
    if (m_helpId == HELP_ITEM_BAG || m_helpId == HELP_ITEM_USE) helpStepNext(true);
}

void CGameScene::useItem(int slot) {
    if (slot >= 0 && slot < BAG_SLOTS) {
        const int id = m_bagSlot[slot];
        // The id is checked before it indexes the counts, so an empty slot (-1) ends as target -1.
        const int target = id >= 0 && id < ITEM_COUNT && m_itemCount[id] > 0 ? itemTargetType(id) : -1;
        CActor* loaded = loadedBubble();
        // A bubble that already has the target type is left alone, so no use is lost on it.
        if (target != -1 && loaded && loaded->m_type != target) {
            m_itemCount[id] -= 1;
            loaded->setType(target);
            setCountLabel(bagPanel(), slot, eng::format("x %d", m_itemCount[id]));
            eng::log("CGameScene: %s used, %d left", itemName(id), m_itemCount[id]);
        }
    }
    closeItemBag();
}

void CGameScene::closeItemBag() {
    if (m_helpId == HELP_ITEM_USE) helpStepNext(true);
    if (eng::Node* panel = bagPanel()) panel->runAction(eng::ScaleTo::create(BAG_SECONDS, 0));
    // The state is tested first so that a call from another state does not step back out of that
    // one.
    if (isState(GAME_STATE_ITEM)) backState();
}
