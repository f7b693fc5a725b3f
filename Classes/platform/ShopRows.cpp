/*
 * Fills the shop's rows and credits finished purchases from the same tables, indexed by row - 1.
 * The product id links the two halves: fill asks the store for its price, and credit searches for
 * it to find the amount. Credit changes the shared record in memory, then saves it.
 */
#include "platform/ShopRows.h"

#include "engine/base/Log.h"
#include "engine/base/Saturating.h"
#include "engine/controls/Button.h"
#include "engine/text/Label.h"
#include "platform/CAppFlurry.h"
#include "platform/CAppPlatform.h"
#include "platform/CNetworkKit.h"
#include "record/CRecordManager.h"
#include "record/Economy.h"
#include "ui/LocalizedString.h"

namespace ShopRows {

namespace {
// These tags are looked up inside a row node, so they do not clash with the row numbers, which are
// tags directly under the shop.
constexpr int TAG_AMOUNT = 1;
constexpr int TAG_FREE_BUTTON = 3;
constexpr int TAG_PRICE = 4;
// What a row shows when the store names no price: never a made-up one.
const char* const NO_PRICE = "\u2013";
}  // namespace

void fill(eng::Node* shop, bool gems) {
    if (!shop) return;
    const int* amounts = gems ? GEMS_BUY_NUM : COINS_BUY_NUM;
    const char* const* products = gems ? GEMS_PRODUCTS : COINS_PRODUCTS;
    const char* format = gems ? "%d Gems" : "%d Coins";
    for (int row = 1; row <= ROWS; ++row) {
        eng::Node* rowNode = shop->getChildByTag(row);
        if (!rowNode) continue;
        // The cast gives null for a missing child as well as for one of another type, so either is
        // skipped.
        if (auto* label = dynamic_cast<eng::Label*>(rowNode->getChildByTag(TAG_AMOUNT)))
            label->setString(LocalizedText::formatInt(format, amounts[row - 1]));
        if (auto* price = dynamic_cast<eng::Label*>(rowNode->getChildByTag(TAG_PRICE))) {
            const std::string asked = CAppPlatform::productPrice(products[row - 1]);
            price->setString(asked.empty() ? NO_PRICE : asked);
        }
        if (row != FREE_ROW) continue;
        const bool free = CNetworkKit::showFree();
        rowNode->setVisible(free);
        if (auto* button = dynamic_cast<eng::Button*>(rowNode->getChildByTag(TAG_FREE_BUTTON)))
            button->setEnabled(free);
    }
}

void credit(const std::string& productId, bool success) {
    if (!success) return;
    // The shops' log lines, whichever screen the purchase began on.
    eng::log("CMapScene::purchaseDone : %s", productId.c_str());
    CRecordManager* record = CRecordManager::sharedRecord();
    bool credited = false;
    // Starts at row 2, so the free row's ids are never credited here. An id equal to
    // COINS_PRODUCTS[2] matches at row 3 and adds COINS_BUY_NUM[2]; the loop then stops, so one
    // purchase pays one pack.
    for (int row = FREE_ROW + 1; row <= ROWS && !credited; ++row) {
        if (productId == COINS_PRODUCTS[row - 1]) {
            CAppFlurry::sharedAppFlurry()->logEventWithKey("BUY_COINS");
            // A sum that wrapped below zero would be clamped to 0 coins when the record is next
            // read.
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

}  // namespace ShopRows
