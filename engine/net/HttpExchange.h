#pragma once
// The two halves of one exchange as they pass between the main thread and a
// network transport (engine/net/curl on the desktop, engine/net/web in the
// browser build): what the transport needs of a request, and what it hands
// back. Private to engine/net.
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

namespace eng {

// What the worker needs of a request: a copy, so it never touches the
// reference-counted object (whose count belongs to the main thread).
struct HttpClient::Job {
    HttpRequest* request = nullptr;  // an id for the worker, never dereferenced there
    std::string url;
    bool post = false;
    std::vector<std::string> headers;
    std::vector<char> data;
    long connectTimeoutMs = 0, totalTimeoutMs = 0;
    size_t maxResponseSize = 0;
    std::weak_ptr<const int> run;  // the client's run it was sent in
};

struct HttpClient::Result {
    HttpRequest* request = nullptr;
    std::weak_ptr<const int> run;
    std::string url;
    bool succeed = false;
    long responseCode = -1;
    std::vector<char> body;
    std::string error;
};

}  // namespace eng
