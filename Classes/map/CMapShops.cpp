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
#include "shell/QPLKit.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

constexpr int TAG_AMOUNT = 1;
constexpr int TAG_FREE_BUTTON = 3;
constexpr int TAG_PRICE = 4;
// What a row shows when the store names no price: never a made-up one.
const char* const NO_PRICE = "\u2013";

// Rows 1..6 of a shop: amounts "%d Gems" / "%d Coins", the store packs'
// prices as the platform's store asks them, row 1 only while the kit offers
// free packs.
void fillShop(eng::Node* shop, const int* amounts, const char* const* products, const char* format) {
    if (!shop) return;
    for (int row = 1; row <= CMapScene::SHOP_ROWS; ++row) {
        eng::Node* rowNode = shop->getChildByTag(row);
        if (!rowNode) continue;
        if (auto* label = dynamic_cast<eng::Label*>(rowNode->getChildByTag(TAG_AMOUNT)))
            label->setString(LocalizedText::formatInt(format, amounts[row - 1]));
        if (auto* price = dynamic_cast<eng::Label*>(rowNode->getChildByTag(TAG_PRICE))) {
            const std::string asked = CAppPlatform::productPrice(products[row - 1]);
            price->setString(asked.empty() ? NO_PRICE : asked);
        }
        if (row != CMapScene::SHOP_FREE_ROW) continue;
        const bool free = QPLKit::showFree();
        rowNode->setVisible(free);
        if (auto* button = dynamic_cast<eng::Button*>(rowNode->getChildByTag(TAG_FREE_BUTTON)))
            button->setEnabled(free);
    }
}

}  // namespace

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

void CMapScene::initGemsShop() { fillShop(nodeNamed("add_gems"), GEMS_BUY_NUM, GEMS_PRODUCTS, "%d Gems"); }

void CMapScene::initCoinsShop() { fillShop(nodeNamed("add_coins"), COINS_BUY_NUM, COINS_PRODUCTS, "%d Coins"); }

void CMapScene::closeDialog(const char* name) {
    removeNode(name);
    backState();
}

void CMapScene::handleShopButton(eng::Node* shop, eng::Node* parent, int tag, bool gems) {
    if (!shop || !parent) return;
    if (parent == shop) {
        if (tag == 0) closeDialog(gems ? "add_gems" : "add_coins");
        return;
    }
    if (parent->getParent() != shop) return;
    const int row = parent->getTag();
    if (row == SHOP_FREE_ROW) {
        QPLKit::getFree(gems ? "free_gems" : "free_coins", true);
    } else if (row > SHOP_FREE_ROW && row <= SHOP_ROWS) {
        InPurchase::sharedInPurchase()->makePayment(gems ? GEMS_PRODUCTS[row - 1] : COINS_PRODUCTS[row - 1], this,
                                                    &CMapScene::purchaseDone);
    }
}

void CMapScene::purchaseDone(const std::string& productId, bool success) {
    if (!success) return;
    eng::log("CMapScene::purchaseDone : %s", productId.c_str());
    CRecordManager* record = CRecordManager::sharedRecord();
    bool credited = false;
    for (int row = SHOP_FREE_ROW + 1; row <= SHOP_ROWS && !credited; ++row) {
        if (productId == COINS_PRODUCTS[row - 1]) {
            CAppFlurry::sharedAppFlurry()->logEventWithKey("BUY_COINS");
            record->coins = eng::saturatingAdd(record->coins, COINS_BUY_NUM[row - 1]);
            credited = true;
        } else if (productId == GEMS_PRODUCTS[row - 1]) {
            CAppFlurry::sharedAppFlurry()->logEventWithKey("BUY_GEMS");
            record->gems = eng::saturatingAdd(record->gems, GEMS_BUY_NUM[row - 1]);
            credited = true;
        }
    }
    if (!credited) eng::log("CMapScene: %s is none of the store's packs, nothing credited", productId.c_str());
    record->saveRecord();
}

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
        nextState(STATE_GEMS_ALERT);
        QPLKit::playEffect("not_enough_coins.mp3");
    } else if (tag == 1) {
        record->gems -= LIFE_REFILL_GEMS;
        record->lives = CRecordManager::MAX_LIVES;
        CAppFlurry::sharedAppFlurry()->logEventWithKey("BUY_LIFES");
        record->saveRecord();
        updateLabelInfo();
        closeDialog("add_life");
        // This alert is the node cache's to close.
        cache->addAlertViewFromFile(ALERT_MESSAGE, nullptr, LocalizedString("FILLED_LIFE"), this, nullptr,
                                    "MessageAlert");
    }
}

void CMapScene::handleAlertButton(int tag) {
    const bool gems = isState(STATE_GEMS_ALERT);
    CUINodeCache::sharedUINodeCache()->removeAlertNode("MessageAlert");
    backState();
    if (tag != ALERT_SHOP_TAG) return;
    if (gems)
        openGemsShop();
    else
        openCoinsShop();
}
