#pragma once
// A stand-in for the game service, for tests and for manual play. It listens
// on 127.0.0.1 only (a free port unless one is asked for), reads one request
// per connection, answers it and closes the connection.
//
// It knows the messages the game sends: "lssl" lists the stored sale logs
// with the clock as "tm", "rmsl" deletes the sale log named by "uuids", any
// other kind gets an empty object. Answers are gzip-compressed unless a
// script says otherwise; scripts also produce every fault a real service or
// network can: wrong compression, empty or garbage bodies, oversized or
// truncated answers, an error status with a body, a connection closed in
// the middle of the body, no answer at all, and deeply nested JSON. Under a
// fault script the store does not change. Tests of the transport may also
// script an answer word for word (any status, body and extra headers).
//
// Every wait is bounded: the server thread polls with short timeouts and
// stops when told (or when the object goes away), a held connection is
// closed at stop.
#include <json/value.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace service {

enum class Script {
    Gzip,          // the normal answer, gzip-compressed
    Zlib,          // the normal answer, zlib-wrapped
    Raw,           // the normal answer, not compressed
    Empty,         // 200 with no body
    Garbage,       // bytes that are no compressed stream
    NotJson,       // gzip-compressed text that is not JSON
    Oversize,      // a valid answer with entries, over 100 KB once inflated
    Truncated,     // the first half of the compressed normal answer
    Status500,     // status 500 with the normal answer as its body
    CloseMidBody,  // announces the whole answer, sends half, closes
    NoAnswer,      // reads the request and never answers
    DeepNesting,   // a small answer nested 1000 deep
};

// "gzip", "zlib", ... "deep": the names the command-line tool accepts.
const char* scriptName(Script script);
bool scriptFromName(const std::string& name, Script& script);

// An answer given as it stands, for tests of the transport itself: the
// status, the body sent unchanged, and extra header lines (each ending in
// "\r\n", e.g. a redirect's "Location: ...").
struct Answer {
    Answer() = default;
    Answer(int status, std::string body, std::string extraHeaders = {})
        : status(status), body(std::move(body)), extraHeaders(std::move(extraHeaders)) {}

    int status = 200;
    std::string body;
    std::string extraHeaders;
};

struct SaleLog {
    std::string pid;
    std::string uuid;
};

struct Request {
    std::string requestLine;  // "POST /server/gr HTTP/1.1"
    std::string contentType;
    std::string body;         // as received
    Json::Value message;      // the decoded "rq" object (null when it had none)
    std::string key() const;  // message["key"] or ""
};

class ServiceStandIn {
public:
    // Binds 127.0.0.1:port (0 = a free port) and starts serving.
    explicit ServiceStandIn(int port = 0);
    ~ServiceStandIn();
    ServiceStandIn(const ServiceStandIn&) = delete;
    ServiceStandIn& operator=(const ServiceStandIn&) = delete;

    bool running() const { return m_port > 0 && !m_stop; }
    int port() const { return m_port; }
    std::string hostAndPort() const;
    // Stops serving and closes every connection; idempotent.
    void stop();

    // The sale-log store.
    void addSaleLog(const std::string& pid, const std::string& uuid);
    std::vector<SaleLog> saleLogs() const;
    // A service slow to drop acknowledged entries: "rmsl" is answered but
    // the entry stays listed.
    void setRemovalsIgnored(bool ignored);

    // The clock sent as "tm", in ms. Settable, or following the wall clock
    // (plus whatever advanceClock added).
    void setClock(int64_t milliseconds);
    void advanceClock(int64_t milliseconds);
    void followWallClock(bool follow);
    int64_t clock() const;

    // Scripts: the next requests take the queued scripts in order, then the
    // default one (Gzip unless set).
    void scriptNext(Script script, int times = 1);
    // The next request (after those already scripted) gets `answer`; the
    // store does not change.
    void answerNext(const Answer& answer);
    void setDefaultScript(Script script);

    std::vector<Request> requests() const;
    std::vector<Request> requestsOfKind(const std::string& key) const;
    void clearRequests();
    // Connections held by NoAnswer right now.
    size_t heldConnections() const;

    // The normal answer's JSON for a message (changes the store for "rmsl").
    std::string answerFor(const Json::Value& message);

private:
    // A queued script; `verbatim` answers with `answer` instead.
    struct Scripted {
        Script script = Script::Gzip;
        bool verbatim = false;
        Answer answer;
    };

    void serve();
    void handle(int client);
    Scripted nextScript();
    std::string saleLogAnswer() const;

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::vector<SaleLog> m_saleLogs;
    int64_t m_clock = 1700000000000;
    bool m_followWallClock = false;
    bool m_removalsIgnored = false;
    int64_t m_wallOffset = 0;
    std::deque<Scripted> m_scripts;
    Script m_defaultScript = Script::Gzip;
    std::vector<Request> m_requests;
    std::vector<int> m_held;
};

// Helpers shared with the tests.
std::string gzipText(const std::string& text, bool zlibWrapper = false);
// Form value decoding: '+' is a space, %XX (either case) a byte.
std::string formDecode(const std::string& text);

}  // namespace service
