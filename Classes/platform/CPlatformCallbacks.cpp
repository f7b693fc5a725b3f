#include "platform/CPlatformCallbacks.h"

#include "engine/base/MainThread.h"
#include "platform/InPurchase.h"
#include "platform/CNetworkKit.h"

// The platform side may report from a thread of its own; the purchase state
// and the alert boxes belong to the main thread, so such a report waits for
// the next frame there.
extern "C" {

void Java_com_manvex_common_AppPlatform_nativePaymentResult(void* env, void* cls, bool success) {
    eng::runOnMainThread([success] { InPurchase::sharedInPurchase()->completedPurchase(success); });
}

void Java_com_manvex_common_AppPlatform_flurryDidReceiveAd(void* env, void* cls) {
    eng::runOnMainThread([] { CNetworkKit::getFreeSuccess(); });
}

void Java_com_manvex_common_AppPlatform_flurryDidFailToReceiveAd(void* env, void* cls) {
    eng::runOnMainThread([] { CNetworkKit::getFreeFailed(); });
}
}
