#include "network/CHttpService.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Saturating.h"
#include "engine/base/String.h"
#include "map/CMapScene.h"
#include "network/CHttpRequest.h"
#include "platform/CAppFlurry.h"
#include "record/CRecordManager.h"
#include "record/Economy.h"
#include "shell/CSceneManager.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

CHttpService* g_sharedService = nullptr;

// One free offer: what it pays, into which field, and how it is announced.
struct FreeOffer {
    const char* product;
    const char* messageKey;
    const char* alertName;
    int amount;
    int CRecordManager::*field;
};

const FreeOffer FREE_OFFERS[] = {
    {"free_coins", "FreeCoins_Message", "free_coins_success", COINS_BUY_NUM[0], &CRecordManager::coins},
    {"free_gems", "FreeGems_Message", "free_gems_success", GEMS_BUY_NUM[0], &CRecordManager::gems},
};

const FreeOffer* offerFor(const std::string& product) {
    for (const FreeOffer& offer : FREE_OFFERS)
        if (product == offer.product) return &offer;
    return nullptr;
}

// The text of a JSON number as the writer spells it: sign, digits, point,
// exponent; nothing else (no hex, no "inf", no spaces).
bool looksLikeNumber(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    return true;
}

}  // namespace

CHttpService* CHttpService::sharedHttpService() {
    if (!g_sharedService) g_sharedService = new CHttpService();
    return g_sharedService;
}

void CHttpService::purgeHttpService() { eng::releaseAndNull(g_sharedService); }

void CHttpService::send(const Json::Value& message) {
    CHttpRequest* request = CHttpRequest::create();
    request->setPostData(message);
    request->setTarget(this);
    request->setOnSuccess(CHttpRequest::handler(&CHttpService::onRequestSucceed));
    request->setOnFailure(CHttpRequest::handler(&CHttpService::onRequestException));
    request->sendPost();
}

void CHttpService::saleLogs() {
    eng::log("CHttpService::saleLogs");
    Json::Value message(Json::objectValue);
    message["key"] = "lssl";
    send(message);
}

void CHttpService::removeSaleLogs(const std::string& uuid) {
    Json::Value message(Json::objectValue);
    message["key"] = "rmsl";
    message["uuids"] = uuid;
    send(message);
}

void CHttpService::serverList() {
    Json::Value message(Json::objectValue);
    message["key"] = "LSEN";
    message["all"] = true;
    send(message);
}

void CHttpService::serverConfig() {
    Json::Value message(Json::objectValue);
    message["key"] = "upnf";
    send(message);
}

void CHttpService::onRequestSucceed(eng::Dictionary* answer) {
    if (!answer) return;
    const std::string kind = answer->textForKey("key");
    if (kind == "lssl") handleSaleLogs(answer);
    // "rmsl", "LSEN", "upnf" and any other kind: nothing to do.
}

void CHttpService::onRequestException(eng::Dictionary* answer) {
    if (answer) eng::log("CHttpService: request failed: %s", answer->textForKey("error").c_str());
    CRecordManager::sharedRecord()->updateServerTime(-1);
}

void CHttpService::handleSaleLogs(eng::Dictionary* answer) {
    std::vector<std::string> acknowledged;
    bool creditedAny = false;
    if (eng::Ref* out = answer->objectForKey("out")) {
        eng::Array* entries = dynamic_cast<eng::Array*>(out);
        if (!entries) {
            eng::log("CHttpService: \"out\" of the sale logs is not a list, nothing credited");
        } else {
            for (size_t i = 0; i < entries->count(); ++i) {
                std::string uuid;
                bool credited = false;
                creditEntry(entries->objectAtIndex(i), i, uuid, credited);
                creditedAny = creditedAny || credited;
                if (!uuid.empty()) acknowledged.push_back(uuid);
            }
        }
    }
    // The credit is on disk before the service is told to forget the
    // entries: a crash in between pays again rather than not at all.
    if (creditedAny) {
        CRecordManager::sharedRecord()->saveRecord();
        CSceneManager* manager = CSceneManager::sharedSceneManager();
        if (CMapScene* map = dynamic_cast<CMapScene*>(manager->currentScreen)) map->updateLabelInfo();
    }
    for (const std::string& uuid : acknowledged) removeSaleLogs(uuid);
    CRecordManager::sharedRecord()->updateServerTime(serverTimeOf(answer));
}

void CHttpService::creditEntry(eng::Ref* entry, size_t index, std::string& uuid, bool& credited) {
    uuid.clear();
    credited = false;
    eng::Dictionary* log = dynamic_cast<eng::Dictionary*>(entry);
    if (!log) {
        eng::log("CHttpService: sale log %zu is not a dictionary, skipped", index);
        return;
    }
    eng::String* product = log->stringForKey("pid");
    eng::String* id = log->stringForKey("UUID");
    if (!id || id->getString().empty()) {
        // Without an identifier it could never be removed and would pay at
        // every launch.
        eng::log("CHttpService: sale log %zu has no text \"UUID\", skipped", index);
        return;
    }
    if (!product) {
        eng::log("CHttpService: sale log %zu (%s) has no text \"pid\", skipped", index, id->getCString());
        return;
    }
    uuid = id->getString();
    const FreeOffer* offer = offerFor(product->getString());
    if (!offer) return;  // another product: only removed
    if (!m_creditedUuids.insert(uuid).second) {
        eng::log("CHttpService: sale log %s was credited already in this run", uuid.c_str());
        return;
    }
    CRecordManager* record = CRecordManager::sharedRecord();
    record->*offer->field = eng::saturatingAdd(record->*offer->field, offer->amount);
    credited = true;
    CAppFlurry::sharedAppFlurry()->logEventWithKey("GET_FREE");
    const std::string message = LocalizedText::formatInt(offer->messageKey, offer->amount);
    CUINodeCache::sharedUINodeCache()->addAlertViewFromFile(ALERT_MESSAGE, nullptr, message.c_str(),
                                                            CSceneManager::sharedSceneManager()->currentScreen, nullptr,
                                                            offer->alertName);
}

int64_t CHttpService::serverTimeOf(eng::Dictionary* answer) {
    eng::String* tm = answer ? answer->stringForKey("tm") : nullptr;
    if (!tm) {
        if (answer && answer->objectForKey("tm")) eng::log("CHttpService: \"tm\" is not a number, ignored");
        return -1;
    }
    const std::string& text = tm->getString();
    char* end = nullptr;
    const double value = looksLikeNumber(text) ? std::strtod(text.c_str(), &end) : NAN;
    // 2^63 is exactly representable; anything at or beyond it is not an int64.
    const double limit = 9223372036854775808.0;
    if (!end || *end != '\0' || !std::isfinite(value) || value >= limit || value < -limit) {
        eng::log("CHttpService: \"tm\" %s is not a usable time, ignored", text.c_str());
        return -1;
    }
    return static_cast<int64_t>(std::trunc(value));
}
