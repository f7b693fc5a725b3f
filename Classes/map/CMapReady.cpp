// The level start dialog "ready": the level's title, stars and best score,
// three item slots priced in coins, the item hint and help, and the start of
// the level (coins and a life spent, the chosen items handed to the level).
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/controls/Button.h"
#include "engine/director/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Label.h"
#include "map/CMapScene.h"
#include "data/ItemCode.h"
#include "record/CRecordManager.h"
#include "record/Economy.h"
#include "kit/QPLKit.h"
#include "ui/CTouchLayer.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

// Level numbers here count from 0 while the title shows level + 1, so 6 is the level the player
// knows as 7 and FIRST_ADVISED_LEVEL, 7, is the player's level 8.
constexpr int SEVENTH_LEVEL = 6;
constexpr int FIRST_ADVISED_LEVEL = 7;
// The children of slot k carry 6 + k for the button, 9 + k for the icon and 12 + k for the price.
// The ranges touch, so there is room for exactly three slots: a fourth button would take tag 9,
// the first icon's.
constexpr int TAG_FIRST_SLOT = 6;
constexpr int TAG_FIRST_ICON = 9;
constexpr int TAG_FIRST_PRICE = 12;
constexpr int TAG_PLAY = 15;
constexpr int TAG_HELP = 16;
constexpr int TAG_HINT = 30;  // the hint's frame, text and arrow
constexpr float HINT_ABOVE_ICON = 150;
constexpr float ARROW_ABOVE_ICON = 60;
constexpr float HINT_FRAME_SCALE_X = 1.1f;  // the 160-wide text box with a margin
constexpr float HAND_SECONDS = 0.4f;
const char* const HAND_BLOCKER = "readyHandBlocker";

void setText(eng::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<eng::Label*>(node)) label->setString(text);
}

// The slot's icon, or nothing for a slot that offers no item.
void showIcon(eng::Node* icon, int item) {
    // The cast gives null for a missing child as well as for one of another type, so a layout
    // without this icon is simply passed over.
    auto* sprite = dynamic_cast<eng::Sprite*>(icon);
    if (!sprite) return;
    if (item == ItemCode::NO_ITEM) {
        sprite->setVisible(false);
        return;
    }
    const std::string frameName = eng::format("%s%s", ItemCode::itemName(item), ".png");
    eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(frameName);
    if (!frame) {
        eng::log("CMapScene: no item picture %s (items.plist not loaded)", frameName.c_str());
        sprite->setVisible(false);
        return;
    }
    sprite->setDisplayFrame(frame);
    sprite->setVisible(true);
}

void showSlotChosen(eng::Node* slot, bool chosen) {
    if (auto* button = dynamic_cast<eng::Button*>(slot))
        button->setBackgroundImageForState(chosen ? "item_selected.png" : "item_normal.png", eng::ControlState::Normal);
}

}  // namespace

// Dialogs hang on the map's parent where there is one, because placeLayer moves the map itself
// with the camera and would carry them along.
eng::Node* CMapScene::dialogParent() { return getParent() ? getParent() : this; }

// Fills the dialog already registered as "ready" and sets the slot items, costs and choices that
// handleReadyButton and playGame work on. Without that node nothing is touched.
void CMapScene::initReady() {
    eng::Node* ready = nodeNamed("ready");
    if (!ready) return;
    const CRecordManager* record = CRecordManager::sharedRecord();

    int code = m_levelItems;
    // The slots are filled by split itself. A false result is logged and the dialog goes on, and a
    // slot left as NO_ITEM is hidden and disabled below.
    if (!ItemCode::split(code, m_slotItem))
        eng::log("CMapScene: level %d has item code %d, a slot without an item stays empty", record->currentLevel + 1,
                 code);
    for (int slot = 0; slot < ItemCode::SLOTS; ++slot) m_slotChosen[slot] = ItemCode::NO_ITEM;

    int level = record->currentLevel;
    m_stageIndex = level / LEVELS_PER_STAGE;
    const bool monthly = m_monthly && level >= CRecordManager::MONTHLY_LEVEL_BASE;
    // A monthly level is stored as MONTHLY_LEVEL_BASE plus its index. From here on level is the
    // bare index, which the monthly arrays need and which makes the first monthly level show as 1.
    if (monthly) level -= CRecordManager::MONTHLY_LEVEL_BASE;
    const int limit = monthly ? CRecordManager::MONTHLY_LEVEL_COUNT : CRecordManager::NORMAL_LEVEL_COUNT;
    // Guards the array reads below: an index outside its family's count shows no stars and a best
    // score of 0.
    const bool known = level >= 0 && level < limit;
    const int stars = !known ? 0 : monthly ? record->monthlyStars[level] : record->levelStars[level];
    const int best = !known ? 0 : monthly ? record->monthlyScores[level] : record->levelScores[level];

    setText(ready->getChildByTag(1), LocalizedText::formatInt("Level %d", level + 1));
    const char* starPictures[3] = {"star_side.png", "star_mid.png", "star_side.png"};
    for (int k = 0; k < 3; ++k) {
        // The stars have the tags 2 to 4, and star k is earned when stars > k: with two stars, k =
        // 0 and 1 light up and k = 2 stays grey.
        auto* star = dynamic_cast<eng::Sprite*>(ready->getChildByTag(2 + k));
        if (!star) continue;
        const bool earned = stars > k;
        if (earned) star->setTexture(eng::TextureCache::shared().addImage(starPictures[k]));
        // Stars not earned stay as grey outlines.
        star->setColor(earned ? eng::Color3B(255, 255, 255) : eng::Color3B(90, 90, 100));
        star->setOpacity(earned ? 255 : 140);
    }

    // Every item is free on the seventh normal level, so the item playGame picks there by itself
    // costs nothing.
    const bool free = !monthly && level == SEVENTH_LEVEL;
    for (int slot = 0; slot < ItemCode::SLOTS; ++slot) {
        const int item = m_slotItem[slot];
        showIcon(ready->getChildByTag(TAG_FIRST_ICON + slot), item);
        showSlotChosen(ready->getChildByTag(TAG_FIRST_SLOT + slot), false);
        if (auto* button = dynamic_cast<eng::Button*>(ready->getChildByTag(TAG_FIRST_SLOT + slot)))
            button->setEnabled(item != ItemCode::NO_ITEM);
        // NO_ITEM is ruled out before ITEM_COINS is indexed with the item. playGame adds up these
        // stored costs, so the price shown and the price paid are the same number.
        m_slotCost[slot] = free || item == ItemCode::NO_ITEM ? 0 : ITEM_COINS[item];
        const std::string price = item == ItemCode::NO_ITEM ? ""
                                  : free                    ? LocalizedString("Free")
                                                            : eng::format("%d", m_slotCost[slot]);
        setText(ready->getChildByTag(TAG_FIRST_PRICE + slot), price);
    }
    setText(ready->getChildByTag(5), eng::format("%d", best));

    // A hand left from an earlier opening would make handleReadyButton ignore every tap in this
    // one.
    m_helpHand = nullptr;
    while (eng::Node* old = ready->getChildByTag(TAG_HINT)) old->removeFromParentAndCleanup(true);
    // Of the normal levels, indices 0, 6 and everything from 7 up get a hint; 1 to 5 and the
    // monthly levels get none.
    if (!monthly && (level == 0 || level == SEVENTH_LEVEL || level >= FIRST_ADVISED_LEVEL)) showReadyHint(ready, level);
}

// Levels 0 and 6 point at the middle slot with the general text, later ones at the slot
// advisedSlot picks from the offered items. The parts fade out but stay in the dialog under
// TAG_HINT until initReady removes them.
void CMapScene::showReadyHint(eng::Node* ready, int levelIndex) {
    const bool middle = levelIndex == 0 || levelIndex == SEVENTH_LEVEL;
    const int tag = middle ? TAG_FIRST_ICON + 1 : TAG_FIRST_ICON + ItemCode::advisedSlot(m_slotItem);
    eng::Node* target = ready->getChildByTag(tag);
    if (!target) return;
    const eng::Point p = target->getPosition();
    const float w = eng::Director::shared().getWinSize().width;

    const char* key = middle ? "HELP_ITEM_SELECT" : "ITEM_BEST_SELECT";
    eng::String* text = LocalizedText::sharedTextDict()->stringForKey(key);
    if (!text) eng::log("CMapScene: the text dictionary has no %s", key);
    eng::Sprite* frame = eng::Sprite::create("alert_frame1.png");
    eng::Label* label = eng::Label::create(text ? text->getCString() : "", "MarkerFelt-Wide.ttf", 14,
                                           eng::Size(160, 80), eng::TextHAlign::Center, eng::TextVAlign::Center);
    if (label) label->setColor(eng::Color3B(90, 52, 24));
    for (eng::Node* part : {static_cast<eng::Node*>(frame), static_cast<eng::Node*>(label)}) {
        if (!part) continue;
        part->setTag(TAG_HINT);
        part->runAction(eng::Sequence::createWith(eng::DelayTime::create(3.0f), eng::FadeOut::create(1.0f)));
        ready->addChild(part, 5);
    }
    // The frame holds nothing but the text, so the text sits in its middle,
    // in the dialog's room above the items (the layout keeps that band free).
    if (frame) {
        frame->setPosition(w / 2, p.y + HINT_ABOVE_ICON);
        frame->setScaleX(HINT_FRAME_SCALE_X);
    }
    if (label) label->setPosition(w / 2, p.y + HINT_ABOVE_ICON);

    if (eng::Sprite* arrow = eng::Sprite::create("help_arrow.png")) {
        arrow->setTag(TAG_HINT);
        arrow->setPosition(p.x, p.y + ARROW_ABOVE_ICON);
        // Three blinks of 1 second and a last fade of 0.5 end the arrow after 3.5 seconds, while
        // the text is gone after 4. Each blink ends faded in, so the closing fade is what hides
        // it.
        arrow->runAction(eng::Sequence::createWith(
            eng::Repeat::create(eng::Sequence::createWith(eng::FadeOut::create(0.5f), eng::FadeIn::create(0.5f)), 3),
            eng::FadeOut::create(0.5f)));
        ready->addChild(arrow, 5);
    }
}

// Each slot has three children in a row, icon, name and description: slot 0 uses the tags 1 to 3,
// slot 1 the tags 4 to 6. A text the dictionary lacks is shown empty.
void CMapScene::initItemHelp() {
    eng::Node* help =
        CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/item_help.ccbi", this, true, "item_help");
    if (!help) return;
    eng::Dictionary* texts = LocalizedText::sharedTextDict();
    for (int k = 0; k < ItemCode::SLOTS; ++k) {
        const int item = m_slotItem[k];
        showIcon(help->getChildByTag(1 + 3 * k), item);
        const std::string name = ItemCode::itemName(item);
        // An empty item name is not looked up, since the key would be just the suffix.
        eng::String* title = name.empty() ? nullptr : texts->stringForKey(name + "_name");
        eng::String* intro = name.empty() ? nullptr : texts->stringForKey(name + "_intro");
        setText(help->getChildByTag(2 + 3 * k), title ? title->getCString() : "");
        setText(help->getChildByTag(3 + 3 * k), intro ? intro->getCString() : "");
    }
    // A node that already has a parent is not added a second time.
    if (!help->getParent()) dialogParent()->addChild(help, DIALOG_Z + 1);
}

// Tag 0 closes the dialog, the slot tags toggle an item, and the other two play or open the help.
// Nothing is paid here; playGame compares the coins with the whole choice.
void CMapScene::handleReadyButton(eng::Node* button, int tag) {
    // While the seventh level's hand shows, the level is on its way.
    if (m_helpHand) return;
    if (tag == 0) {
        removeNode("ready");
        backState();
        // Closing must end in browsing, whatever state backState returned to, because mapUpdate
        // runs from updateScene in that state alone.
        if (!isState(STATE_BROWSE)) setState(STATE_BROWSE);
        return;
    }
    // Tag 7 gives slot 1. The play tag gives 9 and falls through to the branches below.
    const int slot = tag - TAG_FIRST_SLOT;
    if (slot >= 0 && slot < ItemCode::SLOTS) {
        if (m_slotItem[slot] == ItemCode::NO_ITEM) return;
        const bool choose = m_slotChosen[slot] == ItemCode::NO_ITEM;
        showSlotChosen(button, choose);
        m_slotChosen[slot] = choose ? m_slotItem[slot] : ItemCode::NO_ITEM;
        QPLKit::playEffect("item_select.mp3");
    } else if (tag == TAG_PLAY) {
        playGame();
    } else if (tag == TAG_HELP) {
        initItemHelp();
        nextState(STATE_ITEM_HELP);
    }
}

void CMapScene::handleItemHelpButton(int tag) {
    if (tag != 0) return;
    removeNode("item_help");
    backState();
}

// The hand's delayed call counts only while that hand is the current one. Once initReady or
// startLevel has cleared m_helpHand, a late call starts nothing.
void CMapScene::callBackAction(eng::Node* sender) {
    if (sender && sender == m_helpHand) playGame();
}

// Checks coins first, then lives, and spends nothing itself. On the seventh level without a choice
// it runs twice: the first pass picks the middle item and shows the hand, the second comes from
// callBackAction and goes on to the start.
void CMapScene::playGame() {
    CRecordManager* record = CRecordManager::sharedRecord();
    int sum = 0;
    int chosen = 0;
    for (int k = 0; k < ItemCode::SLOTS; ++k)
        if (m_slotChosen[k] != ItemCode::NO_ITEM) {
            sum += m_slotCost[k];
            ++chosen;
        }
    // Having exactly the sum is enough. The refusal leaves the choice as it is, so the player can
    // drop an item and try again.
    if (record->coins < sum) {
        CUINodeCache::sharedUINodeCache()->addAlertViewFromFile(
            ALERT_MESSAGE, nullptr, LocalizedString("NOT_ENOUGH_COINS"), this, this, "MessageAlert");
        nextState(STATE_COINS_ALERT);
        QPLKit::playEffect("not_enough_coins.mp3");
        return;
    }
    eng::UserDefault& settings = eng::UserDefault::shared();
    // Written on both passes of the seventh level: 0 before the hand has picked its item, then 1
    // when callBackAction comes back.
    settings.setIntegerForKey("itemCount", chosen);
    settings.flush();

    eng::Node* ready = nodeNamed("ready");
    // A player without lives skips the hand and gets the lives dialog below. Testing m_helpHand
    // keeps the second pass from showing another hand.
    if (record->lives > 0 && record->currentLevel == SEVENTH_LEVEL && chosen == 0 && !m_helpHand && ready) {
        eng::Node* slot = ready->getChildByTag(TAG_FIRST_SLOT + 1);
        if (slot && m_slotItem[1] != ItemCode::NO_ITEM) {
            showSlotChosen(slot, true);
            m_slotChosen[1] = m_slotItem[1];
            if (eng::Sprite* hand = eng::Sprite::create("help_hand.png")) {
                m_helpHand = hand;
            } else {
                // The plain node stands in for the picture because the delayed call runs on it:
                // without a node the level would never start.
                m_helpHand = eng::Node::create();
            }
            m_helpHand->setPosition(slot->getPositionX() - 10, slot->getPositionY() - 10);
            ready->addChild(m_helpHand, 6);
            m_helpHand->runAction(
                eng::Sequence::createWith(eng::DelayTime::create(HAND_SECONDS),
                                          eng::CallFuncN::create([this](eng::Node* hand) { callBackAction(hand); })));
            // Nothing else may be touched until the level replaces the map.
            if (CTouchLayer* blocker = CTouchLayer::create(true)) {
                blocker->setContentSize(eng::Director::shared().getWinSize());
                blocker->setPosition(0, 0);
                dialogParent()->addChild(blocker, DIALOG_Z + 5);
                CUINodeCache::sharedUINodeCache()->addUINode(blocker, HAND_BLOCKER);
            }
            QPLKit::playEffect("item_select.mp3");
            return;
        }
    }

    if (record->lives < 1) {
        openLivesDialog();
        return;
    }
    startLevel(sum);
}

// Relies on playGame having checked the coins and lives, as nothing is tested again here.
// itemCount is indexed by item kind, bagSlot by slot position.
void CMapScene::startLevel(int coinsSpent) {
    CRecordManager* record = CRecordManager::sharedRecord();
    int itemCount[ItemCode::ITEM_KINDS];
    int bagSlot[ItemCode::SLOTS];
    // -1 marks a kind that was not chosen; a chosen one gets its startUses below.
    for (int& count : itemCount) count = -1;
    for (int k = 0; k < ItemCode::SLOTS; ++k) {
        // The bag lists every offered item, chosen or not, and NO_ITEM for an empty slot.
        bagSlot[k] = m_slotItem[k];
        if (m_slotChosen[k] != ItemCode::NO_ITEM) itemCount[m_slotItem[k]] = ItemCode::startUses(m_slotItem[k]);
    }
    record->coins -= coinsSpent;
    record->lives -= 1;
    // Saved before the level takes over, so the coins and the life stay spent even if the level is
    // never finished.
    record->saveRecord();
    m_helpHand = nullptr;
    LevelHandOver::startLevel(record->currentLevel, itemCount, bagSlot);
}
