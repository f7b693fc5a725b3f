// Service answers as a hostile server could send them: the completion of a
// service request with arbitrary body bytes, through inflation, JSON parsing
// and conversion into dictionaries. The first byte chooses whether the rest
// is delivered as it stands or compressed first (so the JSON reader and the
// converter see arbitrary text, not only what survives the inflater), and
// whether the exchange reports success, and whether the answer goes to the
// game's own service handling (crediting sale logs, acknowledging them and
// correcting the lives on a scratch record) or to a receiver that walks it.
//
// On the game's handling it checks the rules of paying: every credit comes
// from one entry whose "UUID" is a JSON string and enters the ledger of paid
// sale logs with that id, no id is paid twice over the whole run (the ledger
// lives on between inputs), and nothing is paid from a failed exchange or
// from text that is not exactly one JSON document.
#include <zlib.h>

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/JsonParse.h"
#include "engine/base/MainThread.h"
#include "engine/base/String.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "fuzz/FuzzSetup.h"
#include "network/CHttpRequest.h"
#include "network/CHttpService.h"
#include "network/CNetData.h"
#include "network/JsonDictionary.h"
#include "network/SaleLogLedger.h"
#include "record/CRecordManager.h"

namespace {

class Receiver : public eng::Ref {
public:
    void onAnswer(eng::Dictionary* answer) {
        if (answer) walk(answer, 0);
    }
    size_t leaves = 0;

private:
    void walk(eng::Ref* object, int depth) {
        if (auto* dictionary = dynamic_cast<eng::Dictionary*>(object)) {
            for (const auto& entry : dictionary->entries()) walk(entry.second, depth + 1);
        } else if (auto* array = dynamic_cast<eng::Array*>(object)) {
            for (eng::Ref* item : *array) walk(item, depth + 1);
        } else if (auto* string = dynamic_cast<eng::String*>(object)) {
            leaves += string->length() > 0;
        }
    }
};

// Every id the game has paid in this run.
std::set<std::string> g_paidEver;

// The ids of the entries that may pay: the answer's body inflated as the
// request does it, when the text is exactly one JSON document; each entry's
// "UUID" a JSON string, its "pid" a free offer. Empty when nothing may pay.
std::set<std::string> payableIds(const std::vector<char>& body) {
    std::set<std::string> ids;
    std::vector<unsigned char> text(CHttpRequest::ANSWER_LIMIT);
    size_t length = text.size();
    if (CNetData::httpgzdecompress(reinterpret_cast<const unsigned char*>(body.data()), body.size(), text.data(),
                                   &length) != 0)
        return ids;
    eng::JsonParseOptions options;
    options.collectComments = true;
    options.failIfExtra = true;
    Json::Value root;
    std::string errors;
    if (!eng::parseJson(std::string(text.begin(), text.begin() + length), root, errors, options)) return ids;
    if (!root.isObject() || !root["out"].isArray()) return ids;
    for (const Json::Value& entry : root["out"]) {
        if (!entry.isObject() || !entry["UUID"].isString() || !entry["pid"].isString()) continue;
        const std::string product = JsonValueToString(entry["pid"]);
        if (product == "free_coins" || product == "free_gems") ids.insert(JsonValueToString(entry["UUID"]));
    }
    return ids;
}

std::vector<char> compressed(const uint8_t* data, size_t size) {
    uLongf length = compressBound(size);
    std::vector<char> out(length);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, data, size, 1) != Z_OK) return {};
    out.resize(length);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    // A scratch writable directory for the record and the settings.
    char scratch[] = "/tmp/gd-answer-fuzz-XXXXXX";
    if (mkdtemp(scratch)) eng::FileUtils::shared().setWritablePath(scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t mode = data[0];
    ++data;
    --size;
    const bool toService = (mode & 4) != 0;

    Receiver* receiver = new Receiver();
    CHttpRequest* request = CHttpRequest::create();
    if (toService) {
        // A known record: coins and the server clock the answer may change.
        CRecordManager::purgeRecoreManager();
        CRecordManager* record = CRecordManager::sharedRecord();
        record->lives = 3;
        record->coins = 1000;
        record->serverTime = (mode & 8) ? 1000000 : -1;
        eng::UserDefault::shared().setDoubleForKey("lastTime", (mode & 16) ? 100.0 : -1.0);
        CHttpService* service = CHttpService::sharedHttpService();
        request->setTarget(service);
        request->setOnSuccess(CHttpRequest::handler(&CHttpService::onRequestSucceed));
        request->setOnFailure(CHttpRequest::handler(&CHttpService::onRequestException));
    } else {
        request->setTarget(receiver);
        request->setOnSuccess(CHttpRequest::handler(&Receiver::onAnswer));
        request->setOnFailure(CHttpRequest::handler(&Receiver::onAnswer));
    }
    request->setResponseHeaders();

    eng::HttpRequest* engineRequest = eng::HttpRequest::create();
    engineRequest->setUserData(eng::String::create("lssl"));

    eng::HttpResponse response;
    response.request = engineRequest;
    response.succeed = (mode & 2) == 0;
    response.responseCode = response.succeed ? 200 : 500;
    response.errorBuffer = "HTTP status 500";
    if (mode & 1)
        response.body = compressed(data, size);
    else
        response.body.assign(data, data + size);
    request->onHttpRequestCompleted(nullptr, &response);

    if (toService) {
        // Acknowledgements go nowhere without a service host: their failures
        // arrive here, as on the next frame of the game.
        CRecordManager* record = CRecordManager::sharedRecord();
        if (record->lives < 0 || record->lives > CRecordManager::MAX_LIVES || record->coins < 1000) abort();
        const int coinsPaid = record->coins - 1000, gemsPaid = record->gems;
        if (coinsPaid % 2800 != 0 || gemsPaid % 22 != 0) abort();
        const size_t credits = static_cast<size_t>(coinsPaid / 2800 + gemsPaid / 22);
        const std::set<std::string> payable = response.succeed ? payableIds(response.body) : std::set<std::string>();
        // What the ledger gained is what was paid: one id per credit, each
        // from an entry that may pay, none paid before.
        std::set<std::string> paid;
        for (const std::string& id : CHttpService::sharedHttpService()->ledger().ids())
            if (!g_paidEver.count(id)) paid.insert(id);
        if (paid.size() != credits) abort();
        for (const std::string& id : paid)
            if (!payable.count(id)) abort();
        g_paidEver.insert(paid.begin(), paid.end());
        eng::runMainThreadTasks();
        CHttpService::purgeHttpService();
        CRecordManager::purgeRecoreManager();
    }
    eng::AutoreleasePool::shared().drain();
    receiver->release();
    return 0;
}
