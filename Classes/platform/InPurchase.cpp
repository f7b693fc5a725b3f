#include "platform/InPurchase.h"

#include "engine/base/Log.h"
#include "platform/CAppPlatform.h"
#include "shell/QPLKit.h"

namespace {
InPurchase* g_purchase = nullptr;
}

InPurchase* InPurchase::sharedInPurchase() {
    if (!g_purchase) g_purchase = new InPurchase();
    return g_purchase;
}

void InPurchase::purgeInPurchase() {
    delete g_purchase;
    g_purchase = nullptr;
}

void InPurchase::startPayment(const std::string& id, const void* owner, Callback handler) {
    // Refused while another purchase or a free offer waits for its answer.
    if (!QPLKit::openNetworkBox(id)) return;
    productId = id;
    target = owner;
    callback = std::move(handler);
    // Without the platform's store no answer would ever close the box.
    if (!CAppPlatform::purchasePayment(id)) completedPurchase(false);
}

void InPurchase::completedPurchase(bool success) {
    eng::log("------------------ purchase completed ------------------");
    if (!isPending()) {
        eng::log("InPurchase: no purchase is pending, the report is ignored");
        return;
    }
    // Forget the purchase before telling the screen, so nothing it does can
    // see it still pending, and no later report can credit it again.
    std::string id;
    id.swap(productId);
    Callback handler;
    handler.swap(callback);
    target = nullptr;

    // The box goes first: a handler that starts another purchase keeps the
    // box of that one.
    QPLKit::closeWaitingBox();
    if (success && handler) handler(id, true);
}
