// The map's economy dialogs: the gems and coins shops (five store packs and
// the free offer each), the lives dialog (a refill for gems) and the alerts
// for too few coins or gems that lead to the shops and back.
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Saturating.h"
#include "engine/controls/Button.h"
#include "engine/text/Label.h"
#include "map/CMapScene.h"
#include "platform/CAppFlurry.h"
#include "platform/CAppPlatform.h"
#include "platform/InPurchase.h"
#include "record/CRecordManager.h"
#include "record/Economy.h"
#include "kit/QPLKit.h"
#include "platform/CNetworkKit.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

// Opens the map's shop and lives dialogs and answers their buttons. Each open method loads its
// node, gives up without a state change if that fails, attaches the node only when it has no
// parent yet, and enters its state with nextState; closeDialog is the counterpart that removes the
// node and calls backState. The lives refill changes the shared record on the spot, while a store
// purchase is credited only when purchaseDone is called.
void CMapScene::openGemsShop() {
    eng::Node* shop =
        CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/add_gems.ccbi", this, true, "add_gems");
    if (!shop) return;
    initGemsShop();
    if (!shop->getParent()) dialogParent()->addChild(shop, DIALOG_Z + 2);
    nextState(STATE_GEMS_SHOP);
}

void CMapScene::openCoinsShop() {
    eng::Node* shop =
        CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/add_coins.ccbi", this, true, "add_coins");
    if (!shop) return;
    initCoinsShop();
    if (!shop->getParent()) dialogParent()->addChild(shop, DIALOG_Z + 2);
    nextState(STATE_COINS_SHOP);
}

void CMapScene::openLivesDialog() {
    eng::Node* lives =
        CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/add_life.ccbi", this, true, "add_life");
    if (!lives) return;
    if (!lives->getParent()) dialogParent()->addChild(lives, DIALOG_Z + 1);
    nextState(STATE_LIVES);
}

// Looks the dialog up by the name it was loaded under, so openGemsShop must load it first; the
// flag picks gems over coins.
void CMapScene::initGemsShop() { ShopRows::fill(nodeNamed("add_gems"), true); }

void CMapScene::initCoinsShop() { ShopRows::fill(nodeNamed("add_coins"), false); }

void CMapScene::closeDialog(const char* name) {
    removeNode(name);
    backState();
}

// The button's parent tells what was pressed: the shop itself for the close button (tag 0), or a
// direct child of the shop whose tag is the row number.
void CMapScene::handleShopButton(eng::Node* shop, eng::Node* parent, int tag, bool gems) {
    if (!shop || !parent) return;
    if (parent == shop) {
        if (tag == 0) closeDialog(gems ? "add_gems" : "add_coins");
        return;
    }
    if (parent->getParent() != shop) return;
    const int row = parent->getTag();
    if (row == SHOP_FREE_ROW) {
        CNetworkKit::getFree(gems ? "free_gems" : "free_coins", true);
    } else if (row > SHOP_FREE_ROW && row <= SHOP_ROWS) {
        // Row 2 buys entry 1 and row 6 entry 5; entry 0 stands at the free row's place and is not
        // reached here.
        InPurchase::sharedInPurchase()->makePayment(gems ? GEMS_PRODUCTS[row - 1] : COINS_PRODUCTS[row - 1], this,
                                                    &CMapScene::purchaseDone);
    }
}

void CMapScene::purchaseDone(const std::string& productId, bool success) { ShopRows::credit(productId, success); }

// The order of the branches matters: full lives are tested before the price, so a player with full
// lives and no gems gets the notice, not the alert. The last branch can then subtract the price
// without going below zero.
void CMapScene::handleLivesButton(int tag) {
    CRecordManager* record = CRecordManager::sharedRecord();
    CUINodeCache* cache = CUINodeCache::sharedUINodeCache();
    if (tag == 0) {
        closeDialog("add_life");
    } else if (tag == 1 && record->lives >= CRecordManager::MAX_LIVES) {
        // The clock refilled the lives while the dialog was open: there is
        // nothing left to buy, and nothing is charged.
        eng::log("CMapScene: the lives are full already, the refill charges nothing");
        closeDialog("add_life");
        cache->addAlertViewFromFile(ALERT_MESSAGE, nullptr, LocalizedString("LIFE_FILLED"), this, nullptr,
                                    "MessageAlert");
    } else if (tag == 1 && record->gems < LIFE_REFILL_GEMS) {
        cache->addAlertViewFromFile(ALERT_MESSAGE, nullptr, LocalizedString("NOT_ENOUGH_GEMS"), this, this,
                                    "MessageAlert");
        // The lives dialog stays open under this alert; the separate state is what
        // handleAlertButton reads to choose the shop.
        nextState(STATE_GEMS_ALERT);
        QPLKit::playEffect("not_enough_coins.mp3");
    } else if (tag == 1) {
        record->gems -= LIFE_REFILL_GEMS;
        record->lives = CRecordManager::MAX_LIVES;
        CAppFlurry::sharedAppFlurry()->logEventWithKey("BUY_LIFES");
        // Saved once both fields have changed, so payment and lives are stored together.
        record->saveRecord();
        updateLabelInfo();
        closeDialog("add_life");
        // This alert is the node cache's to close.
        cache->addAlertViewFromFile(ALERT_MESSAGE, nullptr, LocalizedString("FILLED_LIFE"), this, nullptr,
                                    "MessageAlert");
    }
}

void CMapScene::handleAlertButton(int tag) {
    // Must be read before backState, which leaves the alert's state and so loses which currency
    // was short.
    const bool gems = isState(STATE_GEMS_ALERT);
    CUINodeCache::sharedUINodeCache()->removeAlertNode("MessageAlert");
    backState();
    if (tag != ALERT_SHOP_TAG) return;
    if (gems)
        openGemsShop();
    else
        openCoinsShop();
}
