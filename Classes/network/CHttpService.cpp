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
#include "network/JsonDictionary.h"
#include "platform/CAppFlurry.h"
#include "record/CRecordManager.h"
#include "record/Economy.h"
#include "shell/CSceneManager.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

CHttpService* g_sharedService = nullptr;

// Removals taken off the ledger before it is written again; whatever is not
// yet written is sent again at the next answer (a removal asked twice does
// no harm, a paid id forgotten would).
constexpr int LEDGER_SAVE_EVERY = 64;

// The receiver of one removal request: it knows which sale log it was for.
class RemovalReceiver : public eng::Ref {
public:
    explicit RemovalReceiver(std::string uuid) : m_uuid(std::move(uuid)) {}
    void onRemoved(eng::Dictionary* answer) {
        CHttpService* service = CHttpService::sharedHttpService();
        service->onRequestSucceed(answer);
        service->removalAnswered(m_uuid, true);
    }
    void onFailed(eng::Dictionary* answer) {
        CHttpService* service = CHttpService::sharedHttpService();
        service->onRequestException(answer);
        service->removalAnswered(m_uuid, false);
    }

private:
    std::string m_uuid;
};

// One free offer: what it pays, into which field, and how it is announced.
struct FreeOffer {
    const char* product;
    const char* messageKey;
    const char* alertName;
    int amount;
    // A member pointer, so that creditEntry can pay coins and gems with the same code.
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
    // Checks characters, not their order: "1-2" passes here and is turned down in serverTimeOf,
    // where strtod stops at the '-'.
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

// Drops only this file's reference; a request still under way retains the service as its target.
// The next sharedHttpService call makes a new object with no credited identifiers.
void CHttpService::purgeHttpService() { eng::releaseAndNull(g_sharedService); }

CHttpService::~CHttpService() { m_ledger.save(); }

void CHttpService::send(const Json::Value& message, eng::Ref* receiver) {
    CHttpRequest* request = CHttpRequest::create();
    request->setPostData(message);
    if (auto* removal = dynamic_cast<RemovalReceiver*>(receiver)) {
        request->setTarget(removal);
        request->setOnSuccess(CHttpRequest::handler(&RemovalReceiver::onRemoved));
        request->setOnFailure(CHttpRequest::handler(&RemovalReceiver::onFailed));
    } else {
        request->setTarget(this);
        request->setOnSuccess(CHttpRequest::handler(&CHttpService::onRequestSucceed));
        request->setOnFailure(CHttpRequest::handler(&CHttpService::onRequestException));
    }
    request->sendPost();
}

void CHttpService::saleLogs() {
    eng::log("CHttpService::saleLogs");
    Json::Value message(Json::objectValue);
    message["key"] = "lssl";
    send(message, this);
}

void CHttpService::removeSaleLogs(const std::string& uuid) {
    Json::Value message(Json::objectValue);
    message["key"] = "rmsl";
    message["uuids"] = uuid;
    RemovalReceiver* receiver = new RemovalReceiver(uuid);
    send(message, receiver);
    receiver->release();  // the request holds it until the answer
}

void CHttpService::serverList() {
    Json::Value message(Json::objectValue);
    message["key"] = "LSEN";
    message["all"] = true;
    send(message, this);
}

void CHttpService::serverConfig() {
    Json::Value message(Json::objectValue);
    message["key"] = "upnf";
    send(message, this);
}

void CHttpService::onRequestSucceed(eng::Dictionary* answer) {
    if (!answer) return;
    const std::string kind = answer->textForKey("key");
    if (kind == "lssl") handleSaleLogs(answer);
    // "rmsl", "LSEN", "upnf" and any other kind: nothing to do.
}

void CHttpService::onRequestException(eng::Dictionary* answer) {
    if (answer) eng::log("CHttpService: request failed: %s", answer->textForKey("error").c_str());
    // A failure of any message type ends here, and -1 is also what serverTimeOf gives for an
    // unusable time.
    CRecordManager::sharedRecord()->updateServerTime(-1);
}

void CHttpService::handleSaleLogs(eng::Dictionary* answer) {
    std::vector<std::string> listed;
    bool creditedAny = false;
    if (!m_ledger.load()) {
        // Which entries were paid is unknown: none is paid and none removed,
        // so nothing is lost or paid twice.
        eng::log("CHttpService: the ledger of paid sale logs cannot be used, no sale log is handled");
    } else if (CRecordManager::sharedRecord()->fileUnreadable()) {
        // A credit could not be saved: the entries wait for a launch that can.
        eng::log("CHttpService: the record cannot be saved, no sale log is handled");
    } else if (eng::Ref* out = answer->objectForKey("out")) {
        eng::Array* entries = dynamic_cast<eng::Array*>(out);
        if (!entries) {
            eng::log("CHttpService: \"out\" of the sale logs is not a list, nothing credited");
        } else {
            for (size_t i = 0; i < entries->count(); ++i) {
                std::string uuid;
                bool credited = false;
                creditEntry(entries->objectAtIndex(i), i, uuid, credited);
                creditedAny = creditedAny || credited;
                if (!uuid.empty()) listed.push_back(uuid);
            }
        }
    }
    // The credit is on disk before the ledger, and both before the service
    // is told to forget the entries: a crash in between pays again rather
    // than not at all.
    if (creditedAny) {
        CRecordManager::sharedRecord()->saveRecord();
        m_ledger.save();
        CSceneManager* manager = CSceneManager::sharedSceneManager();
        if (CMapScene* map = dynamic_cast<CMapScene*>(manager->currentScreen)) map->updateLabelInfo();
    }
    for (const std::string& uuid : listed) queueRemoval(uuid);
    // Paid ids the service no longer lists may have been removed already
    // without the ledger knowing; asking again clears them.
    for (const std::string& uuid : m_ledger.ids()) queueRemoval(uuid);
    sendRemovals();
    CRecordManager::sharedRecord()->updateServerTime(serverTimeOf(answer));
}

void CHttpService::queueRemoval(const std::string& uuid) {
    if (!m_removalsQueued.insert(uuid).second) return;
    m_removalQueue.push_back(uuid);
}

void CHttpService::sendRemovals() {
    while (m_removalsInFlight.size() < REMOVALS_IN_FLIGHT && !m_removalQueue.empty()) {
        const std::string uuid = m_removalQueue.front();
        m_removalQueue.pop_front();
        m_removalsInFlight.insert(uuid);
        removeSaleLogs(uuid);
    }
}

void CHttpService::removalAnswered(const std::string& uuid, bool removed) {
    m_removalsInFlight.erase(uuid);
    m_removalsQueued.erase(uuid);
    if (removed && m_ledger.contains(uuid)) {
        m_ledger.remove(uuid);
        ++m_removedSinceSave;
    }
    sendRemovals();
    if (m_removedSinceSave >= LEDGER_SAVE_EVERY || (m_removalsInFlight.empty() && m_removedSinceSave > 0)) {
        m_ledger.save();
        m_removedSinceSave = 0;
    }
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
    eng::Ref* idValue = log->objectForKey("UUID");
    auto* id = isJsonText(idValue) ? static_cast<eng::String*>(idValue) : nullptr;
    if (!id || id->getString().empty()) {
        // Without an identifier it could never be removed and would pay at
        // every launch; a number, a boolean or null is no identifier.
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
    if (m_creditedUuids.count(uuid) || m_ledger.contains(uuid)) {
        eng::log("CHttpService: sale log %s was credited already", uuid.c_str());
        return;
    }
    if (!m_ledger.add(uuid)) {
        uuid.clear();  // kept on the service for a later answer
        return;
    }
    m_creditedUuids.insert(uuid);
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
    // For text that is no number, strtod is not called and end stays null, which the check below
    // tests before it reads *end.
    const double value = looksLikeNumber(text) ? std::strtod(text.c_str(), &end) : NAN;
    // 2^63 is exactly representable; anything at or beyond it is not an int64.
    const double limit = 9223372036854775808.0;
    // *end must be the terminator, so trailing characters are refused. "1e400" overflows to
    // infinity and is refused too, while -2^63 itself still fits.
    if (!end || *end != '\0' || !std::isfinite(value) || value >= limit || value < -limit) {
        eng::log("CHttpService: \"tm\" %s is not a usable time, ignored", text.c_str());
        return -1;
    }
    // The fraction is cut toward zero: "12.9" gives 12 and "1.7e3" gives 1700.
    return static_cast<int64_t>(std::trunc(value));
}
