// The buttons of the level-play screen's documents and alerts: the lock
// that lets one button act at a time, the pause menu with its sound and
// music switches, the out-of-bubbles offer (ten bubbles for gems, or give
// up), the too-few-gems alert, and the result dialogs' way back to the map.
// The item bag's buttons are CGameSceneItems.cpp's.
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/controls/Button.h"
#include "engine/platform/UserDefault.h"
#include "level/CGameScene.h"
#include "ui/LevelHandOver.h"
#include "platform/CAppFlurry.h"
#include "record/CRecordManager.h"
#include "kit/QPLKit.h"
#include "record/Economy.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

constexpr int EVENT_UP_INSIDE = eng::CONTROL_EVENT_TOUCH_UP_INSIDE;
constexpr int PAUSE_TAG = 5;
constexpr int PAUSE_SOUND = 1, PAUSE_MUSIC = 2, PAUSE_RESUME = 3, PAUSE_LEAVE = 4;
constexpr int RESULT_MAP_TAG = 4;
constexpr int RESULT_AGAIN_TAG = 8;  // Next on the win dialog, Retry on the fail dialog
constexpr int OFFER_BUY = 0, OFFER_GIVE_UP = 1;
constexpr int BAG_BUTTON_TAG = 0;
constexpr int DIALOG_Z = 50;
constexpr int QUIT_CONFIRM_TAG = ALERT_SHOP_TAG, QUIT_CANCEL_TAG = 2;

// A null menu, or a child with this tag that is not a button, leaves the picture as it is, so
// callers need not check first.
void showSwitch(eng::Node* menu, int tag, const char* image) {
    if (auto* button = dynamic_cast<eng::Button*>(menu ? menu->getChildByTag(tag) : nullptr))
        button->setBackgroundImageForState(image, eng::ControlState::Normal);
}

void goToMap() { LevelHandOver::backToMap(); }

}  // namespace

// Each call builds a new lock over the same four scene fields. handleButton asks for it twice,
// once to admit and once to let go, so what must last between the two lives in the scene.
ButtonLock CGameScene::buttonLock() {
    return ButtonLock(gsomeButtonClicked, gclickedButton, gtimer_running, gclickTimer);
}

// The state picks the case first, then the button's parent and tag, because tags repeat between
// documents: 4 leaves the level in the pause menu and goes to the map in a result dialog. Cases
// end with break, not return, so that every admitted event reaches letGo at the bottom.
void CGameScene::handleButton(eng::Ref* sender, int event) {
    if (!buttonLock().admit(sender, event)) return;
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (event == EVENT_UP_INSIDE && button) {
        QPLKit::playEffect("button.mp3");
        eng::Node* parent = button->getParent();
        const int tag = button->getTag();
        CUINodeCache* nodes = CUINodeCache::sharedUINodeCache();
        eng::Node* bag = nodeNamed("item_bag");
        switch (state) {
        case GAME_STATE_WIN:
        case GAME_STATE_RESULT:
            // The result is still counting: its buttons hurry it along.
            speedUpFinale();
            break;
        case GAME_STATE_NORMAL:
            // The parent is tested for null first, or a button without a parent would match a top
            // layer that is null.
            if (parent && parent == gameTopLayer && tag == PAUSE_TAG)
                pauseGame();
            else if (parent && parent == bag && tag == BAG_BUTTON_TAG)
                openItemBag();
            break;
        case GAME_STATE_PAUSE:
            if (parent != nodeNamed("pause_menu")) break;
            if (tag == PAUSE_SOUND) {
                eng::UserDefault& store = eng::UserDefault::shared();
                // A key that was never stored counts as on, so the first tap ever turns the sound
                // off.
                const bool on = !store.getBoolForKey("MySoundOn", true);
                store.setBoolForKey("MySoundOn", on);
                store.flush();
                showSwitch(parent, PAUSE_SOUND, on ? "sound_on.png" : "sound_off.png");
            } else if (tag == PAUSE_MUSIC) {
                eng::UserDefault& store = eng::UserDefault::shared();
                const bool on = !store.getBoolForKey("MyMusicOn", true);
                store.setBoolForKey("MyMusicOn", on);
                store.flush();
                showSwitch(parent, PAUSE_MUSIC, on ? "music_on.png" : "music_off.png");
                if (on)
                    playStageMusic();
                else
                    QPLKit::stopBackgroundMusic();
            } else if (tag == PAUSE_RESUME) {
                // The menu goes before the state steps back, undoing pauseGame's nextState.
                nodes->removeNodeByName("pause_menu", true);
                backState();
            } else if (tag == PAUSE_LEAVE) {
                // The pause menu stays up under the question, so Cancel returns to it.
                askToQuit();
            }
            break;
        case GAME_STATE_ITEM:
            eng::log("handle button : GAME_STATE_ITEM");
            // Tags count from 4 inside the bag's child 1: tag 6 there gives item 2. A button from
            // anywhere else gives -1.
            useItem(bag && parent == bag->getChildByTag(1) ? tag - 4 : -1);
            break;
        case GAME_STATE_WIN_RESULT:
        case GAME_STATE_FAIL_RESULT:
            if (!parent || (parent != nodeNamed("game_win") && parent != nodeNamed("game_fail"))) break;
            if (tag == RESULT_AGAIN_TAG) {
                // The map opens the level's start dialog, where Play spends
                // what a tap on the marker would.
                const int level = isState(GAME_STATE_WIN_RESULT) ? nextLevel() : m_curLevel;
                // With no level to go to, the break also skips goToMap below, and the dialog stays
                // open.
                if (level < 0) break;
                eng::log("CGameScene: level %d asked for from the result", level + 1);
                // The request is made before goToMap runs, as the map acts on it when it arrives.
                LevelHandOver::openOnArrival(level);
            }
            if (tag == RESULT_MAP_TAG || tag == RESULT_AGAIN_TAG) goToMap();
            break;
        case GAME_STATE_TIMES_UP:
            if (parent != nodeNamed("fail_tip")) break;
            if (tag == OFFER_BUY)
                buyBubbles();
            else if (tag == OFFER_GIVE_UP)
                giveUp();
            break;
        case GAME_STATE_ALERT:
            // Both alerts share the ALERT_SHOP_TAG value, so the parent tells quitting from
            // shopping. Any tag other than the confirm one counts as Cancel: the box closes and
            // the pause state returns.
            if (parent && parent == nodeNamed(QUIT_ALERT)) {
                nodes->removeNodeByName(QUIT_ALERT, true);
                backState();
                if (tag == QUIT_CONFIRM_TAG) {
                    eng::log("CGameScene: level %d left from the pause menu", m_curLevel + 1);
                    goToMap();
                }
                break;
            }
            // Only the message box answers here: a button below it, let go
            // in the frame the box opened, is no answer and leaves it up.
            if (!parent || parent != nodeNamed("MessageAlert")) break;
            // The box is removed and the state stepped back before the shop opens, so the shop
            // starts from the state that raised the alert, not from the alert itself.
            nodes->removeNodeByName("MessageAlert", true);
            backState();
            if (tag == ALERT_SHOP_TAG) openGemsShop();
            break;
        case GAME_STATE_SHOP:
            handleGemsShopButton(nodeNamed("add_gems"), parent, tag);
            break;
        default:
            break;
        }
    }
    buttonLock().letGo(event);
}

void CGameScene::playStageMusic() const {
    constexpr int STAGE_MUSIC_FIRST = 21;  // sound table: "stage1.mp3" .. "stage3.mp3"
    // Level 4 gives 4 % 3 = 1, so sound 22, the second track. The remainder of a negative level is
    // negative or zero, and abs keeps the index within 21 to 23.
    QPLKit::playBackgroundMusic(QPLKit::soundName(STAGE_MUSIC_FIRST + std::abs(m_curLevel % 3)), true);
}

void CGameScene::pauseGame() {
    if (!isState(GAME_STATE_NORMAL)) return;
    eng::Node* menu =
        CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/pause_menu.ccbi", this, true, "pause_menu");
    // The state changes only once a menu exists; otherwise the game would be paused with no button
    // to resume it.
    if (!menu) {
        eng::log("CGameScene: ccbi/pause_menu.ccbi is missing, play goes on");
        return;
    }
    eng::UserDefault& store = eng::UserDefault::shared();
    showSwitch(menu, PAUSE_SOUND, store.getBoolForKey("MySoundOn", true) ? "sound_on.png" : "sound_off.png");
    showSwitch(menu, PAUSE_MUSIC, store.getBoolForKey("MyMusicOn", true) ? "music_on.png" : "music_off.png");
    // A menu the loader has already attached is left where it is. Otherwise it becomes a sibling
    // of the scene, or its child when the scene has no parent.
    if (!menu->getParent()) (getParent() ? getParent() : this)->addChild(menu, DIALOG_Z);
    nextState(GAME_STATE_PAUSE);
}

// Quitting keeps the life the level took: the player is asked first, the
// message box's shop button turned into the quit and its OK into Cancel.
void CGameScene::askToQuit() {
    // The box gets its own name, QUIT_ALERT, by which handleButton tells it from the plain
    // "MessageAlert".
    eng::Node* alert = CUINodeCache::sharedUINodeCache()->addAlertViewFromFile(
        ALERT_MESSAGE, nullptr, LocalizedString("UI_QUIT_LEVEL_ASK"), this, this, QUIT_ALERT);
    if (!alert) {
        eng::log("CGameScene: no message box to ask with, the level is left");
        goToMap();
        return;
    }
    if (auto* quit = dynamic_cast<eng::Button*>(alert->getChildByTag(QUIT_CONFIRM_TAG)))
        quit->setTitleForState(LocalizedString("UI_QUIT_LEVEL"), eng::ControlState::Normal);
    if (auto* cancel = dynamic_cast<eng::Button*>(alert->getChildByTag(QUIT_CANCEL_TAG)))
        cancel->setTitleForState(LocalizedString("UI_CANCEL"), eng::ControlState::Normal);
    nextState(GAME_STATE_ALERT);
}

void CGameScene::buyBubbles() {
    CRecordManager* record = CRecordManager::sharedRecord();
    // Gems equal to the price are enough and leave zero. When they fall short, the offer stays up
    // beneath the alert, and closing the alert brings the player back to it.
    if (record->gems < BUBBLES_PRICE_GEMS) {
        CUINodeCache::sharedUINodeCache()->addAlertViewFromFile(
            ALERT_MESSAGE, nullptr, LocalizedString("NOT_ENOUGH_GEMS"), this, this, "MessageAlert");
        nextState(GAME_STATE_ALERT);
        QPLKit::playEffect("not_enough_coins.mp3");
        return;
    }
    // The bubbles left and the level's total grow by the same amount, so the number already used
    // stays the same.
    lastBubbleNum += BUBBLES_BOUGHT;
    totalBubbleNum += BUBBLES_BOUGHT;
    CAppFlurry::sharedAppFlurry()->buyBubbleCount += 1;
    record->gems -= BUBBLES_PRICE_GEMS;
    record->saveRecord();
    showBubbleCount();
    showCountEffect(BUBBLES_BOUGHT);
    CUINodeCache::sharedUINodeCache()->removeNodeByName("fail_tip", true);
    // The label pointer is cleared along with the dialog here and in giveUp, the two ways out of
    // the offer.
    lblTimesUp = nullptr;
    showHelpTip(true);
    eng::log("CGameScene: 10 bubbles bought, %d gems left", record->gems);
    backState();
}

// Unlike buyBubbles, this does not step back to the earlier state: showResult takes over from the
// offer with a lost level.
void CGameScene::giveUp() {
    CUINodeCache::sharedUINodeCache()->removeNodeByName("fail_tip", true);
    lblTimesUp = nullptr;
    showResult(false);
}
