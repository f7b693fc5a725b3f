// The desktop's network transport: one worker thread runs every transfer in
// flight at once through curl's multi interface.
#include <curl/curl.h>

#include <map>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpExchange.h"

namespace eng {

namespace {

// One transfer on the worker.
struct Transfer {
    std::unique_ptr<HttpClient::Job> job;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<char> body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {0};
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    Transfer* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (bytes > transfer->job->maxResponseSize - transfer->body.size()) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer with a write error
    }
    transfer->body.insert(transfer->body.end(), data, data + bytes);
    return bytes;
}

void configure(Transfer& t) {
    const HttpClient::Job& job = *t.job;
    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxResponseSize));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    for (const std::string& header : job.headers) t.headers = curl_slist_append(t.headers, header.c_str());
    // No "Expect: 100-continue" round trip for larger bodies.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    if (job.post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.data.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.data.empty() ? "" : job.data.data());
    }
}

std::shared_ptr<HttpClient::Result> resultOf(Transfer& t, CURLcode code) {
    auto result = std::make_shared<HttpClient::Result>();
    result->request = t.job->request;
    result->run = t.job->run;
    result->url = t.job->url;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    result->responseCode = status > 0 ? status : -1;
    if (code == CURLE_OK) {
        result->succeed = status >= 200 && status < 300;
        if (!result->succeed) result->error = "HTTP status " + std::to_string(status);
        result->body.swap(t.body);
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result->error = "answer larger than " + std::to_string(t.job->maxResponseSize) + " bytes";
    } else {
        result->error = t.error[0] ? t.error : curl_easy_strerror(code);
    }
    return result;
}

void release(Transfer& t) {
    curl_easy_cleanup(t.easy);
    curl_slist_free_all(t.headers);
    t.easy = nullptr;
    t.headers = nullptr;
}

}  // namespace

HttpClient::~HttpClient() {
    // Static destruction: join the worker but leave reference-counted
    // objects alone, their pool may be gone already. Answers still queued
    // for the main thread belong to the run that ends here.
    m_run.reset();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    }
    if (m_worker.joinable()) m_worker.join();
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void HttpClient::startTransfer(std::unique_ptr<Job> job) {
    ensureWorker();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_incoming.push_back(std::move(job));
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void HttpClient::ensureWorker() {
    if (m_worker.joinable()) return;
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_stopping = false;
    m_multi = curl_multi_init();
    m_worker = std::thread([this] { workerLoop(); });
}

void HttpClient::workerLoop() {
    CURLM* multi = static_cast<CURLM*>(m_multi);
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) break;
            while (!m_incoming.empty()) {
                auto transfer = std::make_unique<Transfer>();
                transfer->job = std::move(m_incoming.front());
                m_incoming.pop_front();
                transfer->easy = curl_easy_init();
                if (!transfer->easy) {
                    auto result = std::make_shared<Result>();
                    result->request = transfer->job->request;
                    result->run = transfer->job->run;
                    result->url = transfer->job->url;
                    result->error = "out of transfer handles";
                    post(std::move(result));
                    continue;
                }
                configure(*transfer);
                curl_multi_add_handle(multi, transfer->easy);
                active[transfer->easy] = std::move(transfer);
            }
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = active.find(message->easy_handle);
            if (found == active.end()) continue;
            Transfer& transfer = *found->second;
            std::shared_ptr<Result> result = resultOf(transfer, message->data.result);
            curl_multi_remove_handle(multi, transfer.easy);
            release(transfer);
            active.erase(found);
            post(std::move(result));
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Cancelled: their requests are the main thread's to release (shutdown).
    for (auto& entry : active) {
        curl_multi_remove_handle(multi, entry.first);
        release(*entry.second);
    }
}

void HttpClient::stopTransport() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    }
    if (m_worker.joinable()) m_worker.join();
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    m_multi = nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_incoming.clear();
    m_stopping = false;
}

}  // namespace eng
