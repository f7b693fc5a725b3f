// The browser build's network transport: there is none, so every exchange
// fails on a later frame as an unreachable server would, and the game plays
// on as it does offline.
#include "engine/net/HttpClient.h"
#include "engine/net/HttpExchange.h"

namespace eng {

HttpClient::~HttpClient() = default;

void HttpClient::startTransfer(std::unique_ptr<Job> job) {
    auto result = std::make_shared<Result>();
    result->request = job->request;
    result->run = job->run;
    result->url = job->url;
    result->error = "no network in this build";
    post(std::move(result));
}

void HttpClient::stopTransport() {}

void HttpClient::ensureWorker() {}

void HttpClient::workerLoop() {}

}  // namespace eng
