#pragma once
// Asynchronous HTTP exchanges. `HttpClient::send` hands a request to one
// worker thread, which runs every transfer in flight at once; each finished
// exchange is handed to the main thread's task queue (engine/base/
// MainThread.h), so every response callback runs at the start of a later
// frame on the main thread, never on the worker and never within `send`.
// Answers are delivered in the order the exchanges finished. While the
// scheduler is paused (the app in the background) answers wait for resume.
//
// Limits, for servers that cannot be trusted: a connect timeout, a total
// timeout, a cap on the answer body (a larger answer fails and its bytes are
// dropped), no redirects followed and only http and https URLs.
//
// `shutdown` cancels every outstanding exchange, drops answers not yet
// delivered (their callbacks never run, though their tasks may still sit in
// the main thread's queue) and joins the worker. A later `send` starts a
// fresh worker. Destroying the client (static destruction) only joins the
// worker: queued answers then reach nothing.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class HttpClient;
class HttpRequest;

struct HttpResponse {
    HttpRequest* request = nullptr;  // the originating request
    bool succeed = false;            // transfer complete with a 2xx status
    long responseCode = -1;          // -1 when no answer arrived
    std::vector<char> body;
    std::string errorBuffer;
};

class HttpRequest : public Ref {
public:
    enum class Type { Get, Post };
    // The callback runs on the main thread; `target` is retained until the
    // request goes away, so it outlives the exchange.
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    static HttpRequest* create();
    ~HttpRequest() override;

    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    void setRequestData(const char* data, size_t length) { m_data.assign(data, data + length); }
    const std::vector<char>& getRequestData() const { return m_data; }
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }
    // Retained while the request lives.
    void setUserData(Ref* userData) { assignRetained(m_userData, userData); }
    Ref* getUserData() const { return m_userData; }
    void setResponseCallback(Ref* target, Callback callback);
    Ref* getTarget() const { return m_target; }
    const Callback& getCallback() const { return m_callback; }

private:
    std::string m_url;
    Type m_type = Type::Get;
    std::vector<std::string> m_headers;
    std::vector<char> m_data;
    std::string m_tag;
    Ref* m_userData = nullptr;
    Ref* m_target = nullptr;
    Callback m_callback;
};

class HttpClient {
public:
    static HttpClient& shared();
    ~HttpClient();

    // Retains the request until its callback has run (or shutdown).
    void send(HttpRequest* request);

    void setTimeoutForConnect(int seconds) { m_connectTimeout = seconds; }
    int getTimeoutForConnect() const { return m_connectTimeout; }
    void setTimeoutForRead(int seconds) { m_totalTimeout = seconds; }  // whole exchange
    int getTimeoutForRead() const { return m_totalTimeout; }
    // Largest answer body accepted, in bytes.
    void setMaxResponseSize(size_t bytes) { m_maxResponseSize = bytes; }
    size_t getMaxResponseSize() const { return m_maxResponseSize; }

    // Requests sent and not yet delivered.
    size_t pendingCount() const { return m_outstanding.size(); }

    void shutdown();

    struct Job;
    struct Result;

private:
    HttpClient() = default;
    // The transport's side (engine/net/curl or engine/net/web): takes an
    // exchange and later posts its result; stops and forgets every exchange.
    void startTransfer(std::unique_ptr<Job> job);
    void stopTransport();
    void ensureWorker();
    void workerLoop();
    // Any thread: hands a finished exchange to the main thread.
    void post(std::shared_ptr<Result> result);
    // Main thread: runs the callback of a finished exchange.
    void deliver(Result& result);

    int m_connectTimeout = 10;
    int m_totalTimeout = 30;
    size_t m_maxResponseSize = 4u << 20;
    // Main thread only: the requests sent and not yet delivered (each
    // retained), and the token of this run of the client. Answers carry the
    // token they were sent under; shutdown (and destruction) replaces it, so
    // answers of an earlier run find theirs expired and reach nothing.
    std::vector<HttpRequest*> m_outstanding;
    std::shared_ptr<const int> m_run = std::make_shared<const int>(0);

    std::mutex m_mutex;
    std::deque<std::unique_ptr<Job>> m_incoming;  // sent, not yet on the worker
    bool m_stopping = false;
    void* m_multi = nullptr;  // the worker's transfer set, for waking it
    std::thread m_worker;
};

}  // namespace eng
