#include "engine/net/HttpClient.h"

#include <algorithm>
#include <map>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/net/HttpExchange.h"
#include "engine/scheduler/Scheduler.h"

namespace eng {

HttpRequest* HttpRequest::create() {
    HttpRequest* request = new HttpRequest();
    request->autorelease();
    return request;
}

HttpRequest::~HttpRequest() {
    releaseAndNull(m_userData);
    releaseAndNull(m_target);
}

void HttpRequest::setResponseCallback(Ref* target, Callback callback) {
    assignRetained(m_target, target);
    m_callback = std::move(callback);
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    m_outstanding.push_back(request);
    auto job = std::make_unique<Job>();
    job->request = request;
    job->run = m_run;
    job->url = request->getUrl();
    job->post = request->getRequestType() == HttpRequest::Type::Post;
    job->headers = request->getHeaders();
    job->data = request->getRequestData();
    job->connectTimeoutMs = m_connectTimeout * 1000L;
    job->totalTimeoutMs = m_totalTimeout * 1000L;
    job->maxResponseSize = m_maxResponseSize;

    const std::string& url = job->url;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        // Never reaches the worker; fails on the next frame like any other.
        auto result = std::make_shared<Result>();
        result->request = request;
        result->run = m_run;
        result->url = url;
        result->error = "unsupported URL";
        post(std::move(result));
        return;
    }
    startTransfer(std::move(job));
}

void HttpClient::post(std::shared_ptr<Result> result) {
    postToMainThread([this, result] {
        // An answer of a run that ended reaches nothing: the client may be
        // gone, and shutdown has released the request.
        if (result->run.expired()) return;
        if (Scheduler::shared().isPaused()) {
            post(result);  // waits for resume, still ahead of later answers
            return;
        }
        deliver(*result);
    });
}

void HttpClient::deliver(Result& result) {
    HttpRequest* request = result.request;
    if (!result.succeed)
        log("HttpClient: %s failed (%ld): %s", result.url.c_str(), result.responseCode, result.error.c_str());
    HttpResponse response;
    response.request = request;
    response.succeed = result.succeed;
    response.responseCode = result.responseCode;
    response.body.swap(result.body);
    response.errorBuffer = result.error;
    auto outstanding = std::find(m_outstanding.begin(), m_outstanding.end(), request);
    // Taken off the list before the callback runs, so a shutdown() called from the callback does
    // not release this request a second time.
    if (outstanding != m_outstanding.end()) m_outstanding.erase(outstanding);
    // The response lives on the stack: the callback must copy whatever it wants to keep.
    if (request->getCallback()) request->getCallback()(this, &response);
    request->release();
}

void HttpClient::shutdown() {
    stopTransport();
    // Answers already queued for the main thread belong to the run that
    // ends here and reach nothing.
    m_run = std::make_shared<const int>(0);
    std::vector<HttpRequest*> outstanding;
    outstanding.swap(m_outstanding);
    for (HttpRequest* request : outstanding) request->release();
}

}  // namespace eng
