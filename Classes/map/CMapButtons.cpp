// The buttons of the world map's documents, each sent to the dialog or bar
// it belongs to under the button lock, and those of the top bar while the
// map is browsed: the shops, the lives, the change to the other map or the
// monthly map (or the notice why not yet), and the stage award's close.
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/text/Label.h"
#include "kit/QPLKit.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {
// Compared with unlockedLevel + 1, so an unlockedLevel of 16 is the first to pass (17 > 16).
constexpr int MONTHLY_UNLOCK_LEVELS = 16;
}  // namespace

void CMapScene::handleButton(eng::Ref* sender, int event) {
    if (!buttonLock().admit(sender, event)) return;
    // Called ahead of the event test below, so the lock hears of each admitted event and not just
    // of those that go on to press a button.
    buttonLock().letGo(event);
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (event != 32 || !node) return;
    QPLKit::playEffect("button.mp3");
    eng::Node* parent = node->getParent();
    const int tag = node->getTag();
    // The state picks one branch, and the parent must be that state's own dialog. A top bar button
    // pressed while the start dialog is up therefore does nothing. The null tests matter because a
    // missing dialog and a missing parent would otherwise compare equal.
    if (isState(STATE_BROWSE)) {
        handleBrowseButton(parent, tag);
    } else if (isState(STATE_READY) && parent && parent == nodeNamed("ready")) {
        handleReadyButton(node, tag);
    } else if (isState(STATE_ITEM_HELP) && parent && parent == nodeNamed("item_help")) {
        handleItemHelpButton(tag);
    } else if (isState(STATE_GEMS_SHOP) || isState(STATE_COINS_SHOP)) {
        const bool gems = isState(STATE_GEMS_SHOP);
        // The shop gets both its dialog and the button's parent, as no parent test has been made
        // for it here.
        handleShopButton(nodeNamed(gems ? "add_gems" : "add_coins"), parent, tag, gems);
    } else if (isState(STATE_LIVES) && parent && parent == nodeNamed("add_life")) {
        handleLivesButton(tag);
    } else if ((isState(STATE_GEMS_ALERT) || isState(STATE_COINS_ALERT)) && parent &&
               parent == nodeNamed("MessageAlert")) {
        handleAlertButton(tag);
    } else if (isState(STATE_STAGE_AWARD) && parent && parent == nodeNamed("stageAward") && tag == 0) {
        closeStageAward();
    }
}

void CMapScene::handleBrowseButton(eng::Node* parent, int tag) {
    if (!parent) return;
    // The notices open without a change of state, so their close button arrives here, among the
    // browsing ones.
    if ((parent == nodeNamed("monthnotice") || parent == nodeNamed("changenotice")) && tag == 2) {
        removeNode(parent == nodeNamed("monthnotice") ? "monthnotice" : "changenotice");
        return;
    }
    if (parent == nodeNamed("map_setting")) {
        handleSettingButton(parent, tag);
        return;
    }
    if (parent != nodeNamed("map_top")) return;
    CRecordManager* record = CRecordManager::sharedRecord();
    CUINodeCache* cache = CUINodeCache::sharedUINodeCache();
    // A notice goes beside the shown screen, under the same parent; with no screen shown this
    // stays null and no notice is built.
    eng::Node* screenParent = shownScreen() ? shownScreen()->getParent() : nullptr;
    switch (tag) {
    case 0:
    case 1:
        openGemsShop();
        break;
    case 2:
    case 3:
        openCoinsShop();
        break;
    case 4:
    case 5:
        // The full lives' alert is the node cache's to close.
        if (record->lives >= CRecordManager::MAX_LIVES)
            cache->addAlertViewFromFile(ALERT_MESSAGE, nullptr, LocalizedString("LIFE_FILLED"), this, nullptr,
                                        "MessageAlert");
        else
            openLivesDialog();
        break;
    case 7:
        // The way on opens when the level after the frontier lies past the first map: with 100
        // levels there, 100 passes (101 > 100) and 99 does not. From the second map the way back
        // needs no such count.
        if (record->unlockedLevel + 1 > stageCount(0) * LEVELS_PER_STAGE || m_mapVariant == 1) {
            // The touch that pressed the button is dropped, so that no marker takes it for a tap
            // of its own.
            m_touchStart = NO_POINT;
            m_monthly = false;
            // changeMap() takes no arguments, so the flags must be set before it is called.
            m_keepVariant = false;
            changeMap();
        } else if (!nodeNamed("changenotice") && screenParent) {
            if (eng::Node* notice = cache->addUINodeFromFile("ccbi/notice.ccbi", this, true, "changenotice"))
                screenParent->addChild(notice, DIALOG_Z);
        }
        break;
    case 8:
        eng::log("monthly map!!!");
        m_touchStart = NO_POINT;
        // The level count guards just the way in from the first map; a player already in the
        // monthly map, or on the second map, gets through without it.
        if (record->unlockedLevel + 1 > MONTHLY_UNLOCK_LEVELS || m_mapVariant != 0 || m_monthly) {
            m_monthly = !m_monthly;
            if (m_monthly) {
                eng::UserDefault& settings = eng::UserDefault::shared();
                settings.setIntegerForKey("showMark", 1);
                settings.setIntegerForKey("showWords", 1);
                if (m_markSprite) m_markSprite->setVisible(false);
                settings.flush();
            }
            m_keepVariant = true;
            changeMap();
        } else if (!nodeNamed("monthnotice") && screenParent) {
            // The same document serves both notices. The name tells them apart, so each can be
            // found and removed alone, and this one has its text replaced.
            if (eng::Node* notice = cache->addUINodeFromFile("ccbi/notice.ccbi", this, true, "monthnotice")) {
                if (auto* text = dynamic_cast<eng::Label*>(notice->getChildByTag(1)))
                    text->setString(LocalizedString("You must pass 16 stages to access monthly stage"));
                screenParent->addChild(notice, DIALOG_Z);
            }
        }
        break;
    default:
        break;
    }
}

void CMapScene::removeNode(const char* name) { CUINodeCache::sharedUINodeCache()->removeNodeByName(name, true); }

void CMapScene::closeStageAward() {
    // The counters are refreshed as the award closes; the return to browsing then lets the bar's
    // buttons act again.
    updateLabelInfo();
    removeNode("stageAward");
    setState(STATE_BROWSE);
}
