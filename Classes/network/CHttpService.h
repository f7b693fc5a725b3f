#pragma once
// The game's calls to its service and what the game does with the answers.
// "lssl" fetches the sale logs (free coins and gems earned outside the game)
// and the service's clock; each entry is credited, announced and deleted on
// the service with "rmsl"; the clock goes to the lives correction. "LSEN" and
// "upnf" are defined calls that no flow makes.
//
// Answers are untrusted: members of the wrong kind are skipped with a log
// line, and an entry is credited only when its "UUID" is a JSON string that
// can acknowledge it. Every credited id goes into the ledger of paid sale
// logs (SaleLogLedger) before the service is asked to remove it, and leaves
// it only once the removal succeeded, so an id is paid at most once across
// launches however the removals fare. Removals go out a few at a time.
#include <json/value.h>

#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "network/SaleLogLedger.h"

namespace eng {
class Dictionary;
}

class CHttpService : public eng::Ref {
public:
    static CHttpService* sharedHttpService();
    static void purgeHttpService();

    // Removal requests in flight at most.
    static constexpr size_t REMOVALS_IN_FLIGHT = 8;

    // Each sends one message; the answer arrives later on the main thread.
    void saleLogs();                               // "lssl"
    void removeSaleLogs(const std::string& uuid);  // "rmsl" with "uuids"
    void serverList();                             // "LSEN" with "all": true
    void serverConfig();                           // "upnf"

    void onRequestSucceed(eng::Dictionary* answer);
    // `answer` may be null (no answer at all).
    void onRequestException(eng::Dictionary* answer);

    // The server time of an answer's "tm" (its text read as a number, then
    // truncated toward zero): -1 when absent, not a number, not finite or
    // beyond a 64-bit integer.
    static int64_t serverTimeOf(eng::Dictionary* answer);

    // The answer to the removal of `uuid`: a success takes it off the ledger.
    void removalAnswered(const std::string& uuid, bool removed);
    const SaleLogLedger& ledger() const { return m_ledger; }
    size_t removalsWaiting() const { return m_removalQueue.size() + m_removalsInFlight.size(); }

private:
    CHttpService() = default;
    ~CHttpService() override;
    void send(const Json::Value& message, eng::Ref* receiver);
    void handleSaleLogs(eng::Dictionary* answer);
    // Credits one "out" entry; its UUID (empty when it has none) in `uuid`.
    void creditEntry(eng::Ref* entry, size_t index, std::string& uuid, bool& credited);
    void queueRemoval(const std::string& uuid);
    // Sends queued removals while fewer than REMOVALS_IN_FLIGHT are out.
    void sendRemovals();

    SaleLogLedger m_ledger;
    std::set<std::string> m_creditedUuids;  // this run's credited entries
    std::deque<std::string> m_removalQueue;
    std::set<std::string> m_removalsQueued;  // in the queue or in flight
    std::set<std::string> m_removalsInFlight;
    int m_removedSinceSave = 0;
};
