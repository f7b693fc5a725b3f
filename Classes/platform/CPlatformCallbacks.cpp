#include "platform/CPlatformCallbacks.h"

#include "engine/base/Log.h"
#include "shell/QPLKit.h"

extern "C" {

void Java_com_manvex_common_AppPlatform_nativePaymentResult(void* env, void* cls, bool success) {
    // Purchases are completed by the store code once it exists.
    eng::log("nativePaymentResult %d", success ? 1 : 0);
}

void Java_com_manvex_common_AppPlatform_flurryDidReceiveAd(void* env, void* cls) {
    QPLKit::sharedKit()->getFreeSuccess();
}

void Java_com_manvex_common_AppPlatform_flurryDidFailToReceiveAd(void* env, void* cls) {
    QPLKit::sharedKit()->getFreeFailed();
}

}
