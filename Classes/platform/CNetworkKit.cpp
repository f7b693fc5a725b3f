#include "platform/CNetworkKit.h"

#include "engine/base/Log.h"
#include "platform/CAppPlatform.h"
#include "ui/CSceneNode.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

const char* const WAITING_BOX_NAME = "NETWORK_CONNECTING";
const char* const ERROR_BOX_NAME = "NetworkConnectAlert";

CSceneNode* currentScreen() { return CSceneNode::shownScreen(); }

// What the waiting box waits for, and whether that is a free offer (whose
// answers are the ad space's, not the store's).
std::string g_waitingFor;
bool g_freeOfferWaits = false;

// An ad space's answer closes only the box of a free offer: a late or
// repeated one must not close the box of a purchase that waits.
void answerFreeOffer() {
    if (!g_freeOfferWaits) {
        eng::log("QPLKit: no free offer is waiting, the ad space's answer is ignored");
        return;
    }
    CNetworkKit::closeWaitingBox();
}

}  // namespace

bool CNetworkKit::openNetworkBox(const std::string& request) {
    if (!g_waitingFor.empty()) {
        eng::log("QPLKit: %s refused, %s is still waiting for its answer", request.c_str(), g_waitingFor.c_str());
        return false;
    }
    CUINodeCache* cache = CUINodeCache::sharedUINodeCache();
    if (CAppPlatform::connectedToNet()) {
        cache->addAlertViewFromFile(ALERT_WAITING, nullptr, LocalizedString("NETWORK_CONNECT_WAITING"), currentScreen(),
                                    nullptr, WAITING_BOX_NAME);
        g_waitingFor = request.empty() ? "a request" : request;
        return true;
    }
    cache->addAlertViewFromFile(ALERT_ERROR, nullptr, LocalizedString("NETWORK_CONNECT_FAILED"), currentScreen(),
                                nullptr, ERROR_BOX_NAME);
    return false;
}

const std::string& CNetworkKit::waitingRequest() { return g_waitingFor; }

void CNetworkKit::closeWaitingBox() {
    g_waitingFor.clear();
    g_freeOfferWaits = false;
    CUINodeCache::sharedUINodeCache()->removeNodeByName(WAITING_BOX_NAME, true);
}

void CNetworkKit::purge() {
    g_waitingFor.clear();
    g_freeOfferWaits = false;
}

void CNetworkKit::getFree(const char* adSpace, bool flag) {
    if (!openNetworkBox(adSpace ? adSpace : "")) return;
    g_freeOfferWaits = true;
    // Without the platform's advertisement no answer would ever close the box.
    if (!CAppPlatform::displayFlurryAds(adSpace ? adSpace : "")) getFreeFailed();
}

void CNetworkKit::getFreeSuccess() { answerFreeOffer(); }

void CNetworkKit::getFreeFailed() { answerFreeOffer(); }
