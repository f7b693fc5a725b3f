#include "platform/CNetworkKit.h"

#include "platform/CAppPlatform.h"
#include "ui/CSceneNode.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

const char* const WAITING_BOX_NAME = "NETWORK_CONNECTING";
const char* const ERROR_BOX_NAME = "NetworkConnectAlert";

CSceneNode* currentScreen() { return CSceneNode::shownScreen(); }

}  // namespace

bool CNetworkKit::openNetworkBox() {
    CUINodeCache* cache = CUINodeCache::sharedUINodeCache();
    if (CAppPlatform::connectedToNet()) {
        cache->addAlertViewFromFile(ALERT_WAITING, nullptr, LocalizedString("NETWORK_CONNECT_WAITING"), currentScreen(),
                                    nullptr, WAITING_BOX_NAME);
        return true;
    }
    cache->addAlertViewFromFile(ALERT_ERROR, nullptr, LocalizedString("NETWORK_CONNECT_FAILED"), currentScreen(),
                                nullptr, ERROR_BOX_NAME);
    return false;
}

void CNetworkKit::closeWaitingBox() { CUINodeCache::sharedUINodeCache()->removeNodeByName(WAITING_BOX_NAME, true); }

void CNetworkKit::getFree(const char* adSpace, bool flag) {
    if (!openNetworkBox()) return;
    // Without the platform's advertisement no answer would ever close the box.
    if (!CAppPlatform::displayFlurryAds(adSpace ? adSpace : "")) getFreeFailed();
}

void CNetworkKit::getFreeSuccess() { closeWaitingBox(); }

void CNetworkKit::getFreeFailed() { closeWaitingBox(); }
