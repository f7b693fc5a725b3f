// The gem shop a level opens from its too-few-gems alert: the world map's
// gem shop document, its rows filled and its purchases credited as there.
#include "engine/base/Log.h"
#include "level/CGameScene.h"
#include "platform/InPurchase.h"
#include "platform/ShopRows.h"
#include "record/Economy.h"
#include "platform/CNetworkKit.h"
#include "ui/CUINodeCache.h"

namespace {
constexpr int SHOP_Z = 30;
}  // namespace

// Opens the shop and enters its state; handleGemsShopButton leaves both again. If the document
// can't be loaded, the state stays unchanged, so the level isn't stuck behind a shop that never
// appeared.
void CGameScene::openGemsShop() {
    eng::Node* shop =
        CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/add_gems.ccbi", this, true, "add_gems");
    if (!shop) {
        eng::log("CGameScene: ccbi/add_gems.ccbi is missing, the gem shop stays shut");
        return;
    }
    ShopRows::fill(nodeNamed("add_gems"), true);
    // A shop that already has a parent isn't added a second time.
    if (!shop->getParent()) (getParent() ? getParent() : this)->addChild(shop, SHOP_Z);
    nextState(GAME_STATE_SHOP);
}

// Tells buttons apart by depth: one directly on the shop closes it if its tag is 0, and one inside
// a row acts on that row's tag.
void CGameScene::handleGemsShopButton(eng::Node* shop, eng::Node* parent, int tag) {
    if (!shop || !parent) return;
    if (parent == shop) {
        if (tag != 0) return;
        shop->removeFromParentAndCleanup(false);
        CUINodeCache::sharedUINodeCache()->removeNodeByName("add_gems", true);
        backState();
        return;
    }
    if (parent->getParent() != shop) return;
    const int row = parent->getTag();
    if (row == ShopRows::FREE_ROW)
        CNetworkKit::getFree("free_gems", true);
    else if (row > ShopRows::FREE_ROW && row <= ShopRows::ROWS)
        InPurchase::sharedInPurchase()->makePayment(GEMS_PRODUCTS[row - 1], this, &CGameScene::purchaseDone);
}

void CGameScene::purchaseDone(const std::string& productId, bool success) { ShopRows::credit(productId, success); }
