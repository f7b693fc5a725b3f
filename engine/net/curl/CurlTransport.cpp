// The desktop's network transport: one worker thread runs every transfer in
// flight at once through curl's multi interface.
#include <curl/curl.h>
#include <dlfcn.h>

#include <map>
#include <mutex>

#include "engine/net/HttpClient.h"
#include "engine/base/Log.h"
#include "engine/net/HttpExchange.h"

namespace eng {

namespace {

// libcurl, loaded when the first transfer starts rather than with the
// program: a run that never goes online does not carry curl and the TLS,
// name and protocol libraries it brings (some 4 MB resident).
struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;

    // Loads the library once (and runs its global set-up); null, with one
    // log line, when it or one of its functions cannot be found.
    static const CurlLibrary* get();
};

// The name the library has had since its ABI of 2006, the one the program
// was built against.
constexpr const char* kLibraryName = "libcurl.so.4";

template <typename Function>
bool find(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    if (!into) log("Network: libcurl has no %s; no transfer can run", name);
    return into != nullptr;
}

bool load(CurlLibrary& curl) {
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        log("Network: cannot load %s (%s); no transfer can run", kLibraryName, why ? why : "not found");
        return false;
    }
    // Kept loaded for the rest of the run: its handles live as long.
    return find(library, "curl_global_init", curl.global_init) && find(library, "curl_easy_init", curl.easy_init) &&
           find(library, "curl_easy_setopt", curl.easy_setopt) &&
           find(library, "curl_easy_getinfo", curl.easy_getinfo) &&
           find(library, "curl_easy_strerror", curl.easy_strerror) &&
           find(library, "curl_easy_cleanup", curl.easy_cleanup) &&
           find(library, "curl_slist_append", curl.slist_append) &&
           find(library, "curl_slist_free_all", curl.slist_free_all) &&
           find(library, "curl_multi_init", curl.multi_init) &&
           find(library, "curl_multi_add_handle", curl.multi_add_handle) &&
           find(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
           find(library, "curl_multi_perform", curl.multi_perform) &&
           find(library, "curl_multi_info_read", curl.multi_info_read) &&
           find(library, "curl_multi_poll", curl.multi_poll) && find(library, "curl_multi_wakeup", curl.multi_wakeup) &&
           find(library, "curl_multi_cleanup", curl.multi_cleanup) && curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

const CurlLibrary* CurlLibrary::get() {
    static CurlLibrary curl;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] { loaded = load(curl); });
    return loaded ? &curl : nullptr;
}

// Only once the library is loaded (`startTransfer` checks).
const CurlLibrary& curl() { return *CurlLibrary::get(); }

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
    curl().easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs);
    curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxResponseSize));
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    for (const std::string& header : job.headers) t.headers = curl().slist_append(t.headers, header.c_str());
    // No "Expect: 100-continue" round trip for larger bodies.
    t.headers = curl().slist_append(t.headers, "Expect:");
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    if (job.post) {
        curl().easy_setopt(easy, CURLOPT_POST, 1L);
        curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.data.size()));
        curl().easy_setopt(easy, CURLOPT_POSTFIELDS, job.data.empty() ? "" : job.data.data());
    }
}

std::shared_ptr<HttpClient::Result> resultOf(Transfer& t, CURLcode code) {
    auto result = std::make_shared<HttpClient::Result>();
    result->request = t.job->request;
    result->run = t.job->run;
    result->url = t.job->url;
    long status = 0;
    curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    result->responseCode = status > 0 ? status : -1;
    if (code == CURLE_OK) {
        result->succeed = status >= 200 && status < 300;
        if (!result->succeed) result->error = "HTTP status " + std::to_string(status);
        result->body.swap(t.body);
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result->error = "answer larger than " + std::to_string(t.job->maxResponseSize) + " bytes";
    } else {
        result->error = t.error[0] ? t.error : curl().easy_strerror(code);
    }
    return result;
}

// The answer to an exchange that never started.
std::shared_ptr<HttpClient::Result> failedResult(const HttpClient::Job& job, const char* why) {
    auto result = std::make_shared<HttpClient::Result>();
    result->request = job.request;
    result->run = job.run;
    result->url = job.url;
    result->error = why;
    return result;
}

void release(Transfer& t) {
    curl().easy_cleanup(t.easy);
    curl().slist_free_all(t.headers);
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
        if (m_multi) curl().multi_wakeup(static_cast<CURLM*>(m_multi));
    }
    if (m_worker.joinable()) m_worker.join();
    if (m_multi) curl().multi_cleanup(static_cast<CURLM*>(m_multi));
}

void HttpClient::startTransfer(std::unique_ptr<Job> job) {
    if (!CurlLibrary::get()) {  // logged once: every exchange fails as without a network
        post(failedResult(*job, "no network library"));
        return;
    }
    ensureWorker();
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_exchanging;
    m_incoming.push_back(std::move(job));
    curl().multi_wakeup(static_cast<CURLM*>(m_multi));
}

void HttpClient::ensureWorker() {
    if (m_worker.joinable()) return;
    m_stopping = false;
    m_multi = curl().multi_init();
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
                transfer->easy = curl().easy_init();
                if (!transfer->easy) {
                    post(failedResult(*transfer->job, "out of transfer handles"));
                    --m_exchanging;
                    continue;
                }
                configure(*transfer);
                curl().multi_add_handle(multi, transfer->easy);
                active[transfer->easy] = std::move(transfer);
            }
        }
        int running = 0;
        curl().multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl().multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = active.find(message->easy_handle);
            if (found == active.end()) continue;
            Transfer& transfer = *found->second;
            std::shared_ptr<Result> result = resultOf(transfer, message->data.result);
            curl().multi_remove_handle(multi, transfer.easy);
            release(transfer);
            active.erase(found);
            post(std::move(result));
            --m_exchanging;
        }
        curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Cancelled: their requests are the main thread's to release (shutdown).
    for (auto& entry : active) {
        curl().multi_remove_handle(multi, entry.first);
        release(*entry.second);
    }
}

void HttpClient::stopTransport() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        if (m_multi) curl().multi_wakeup(static_cast<CURLM*>(m_multi));
    }
    if (m_worker.joinable()) m_worker.join();
    if (m_multi) curl().multi_cleanup(static_cast<CURLM*>(m_multi));
    m_multi = nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_incoming.clear();
    m_exchanging = 0;
    m_stopping = false;
}

}  // namespace eng
