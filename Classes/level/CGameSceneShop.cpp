// The gem shop a level opens from its too-few-gems alert: the world map's
// gem shop document and rows, with purchases credited by the map.
#include "engine/base/Log.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"
#include "platform/InPurchase.h"
#include "record/Economy.h"
#include "platform/CNetworkKit.h"
#include "ui/CUINodeCache.h"

namespace {
constexpr int SHOP_Z = 30;
}  // namespace

void CGameScene::openGemsShop() {
    eng::Node* shop =
        CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/add_gems.ccbi", this, true, "add_gems");
    if (!shop) {
        eng::log("CGameScene: ccbi/add_gems.ccbi is missing, the gem shop stays shut");
        return;
    }
    CMapScene::sharedScene()->initGemsShop();
    if (!shop->getParent()) (getParent() ? getParent() : this)->addChild(shop, SHOP_Z);
    nextState(GAME_STATE_SHOP);
}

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
    if (row == CMapScene::SHOP_FREE_ROW)
        CNetworkKit::getFree("free_gems", true);
    else if (row > CMapScene::SHOP_FREE_ROW && row <= CMapScene::SHOP_ROWS)
        InPurchase::sharedInPurchase()->makePayment(GEMS_PRODUCTS[row - 1], this, &CGameScene::purchaseDone);
}

void CGameScene::purchaseDone(const std::string& productId, bool success) {
    CMapScene::sharedScene()->purchaseDone(productId, success);
}
