#pragma once
// One message to the game service and its answer. The message is a JSON
// object; the request adds the fields every message carries, posts it
// form-encoded to "http://<host>/server/gr" on the configured service host,
// inflates the gzip (or zlib) answer, parses it as JSON and hands it to the
// receiver as a dictionary of dictionaries, arrays and string objects.
//
// Usage: create(), setPostData(message), setTarget + setOnSuccess /
// setOnFailure, sendPost(). The engine's request keeps this object (and the
// target) alive until the answer has been delivered; both callbacks run on
// the main thread, at most one of them once per request.
//
// A failure gets the converted answer plus "error" when one arrived, and
// null otherwise. An answer that is not exactly one valid JSON document (a
// truncated one, or one with anything after it) is a failure too: its
// members are never handed on as a success.
#include <json/value.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {
class Dictionary;
class HttpClient;
struct HttpResponse;
}  // namespace eng

// Every byte but ASCII letters and digits becomes %XX (uppercase hex).
std::string encodeURL(const std::string& text);
// '+' becomes a space and %XX (uppercase hex only) that byte.
std::string decodeUrl(const std::string& text);

class CHttpRequest : public eng::Ref {
public:
    using Handler = void (eng::Ref::*)(eng::Dictionary* answer);
    // A member function of a receiver class, as a handler.
    template <typename T>
    static Handler handler(void (T::*method)(eng::Dictionary*)) {
        return static_cast<Handler>(method);
    }

    // Largest answer text after inflating, in bytes.
    static const size_t ANSWER_LIMIT = 102400;

    static CHttpRequest* create();
    ~CHttpRequest() override;
    bool init();

    // Stores the message with "appId", "appVersion" and "deviceId" added.
    void setPostData(const Json::Value& message);
    const Json::Value& postData() const { return m_postData; }

    // The receiver is retained until the request goes away.
    void setTarget(eng::Ref* target);
    void setOnSuccess(Handler handler) { m_onSuccess = handler; }
    void setOnFailure(Handler handler) { m_onFailure = handler; }

    void sendPost();

    void setResponseHeaders();
    bool isResponseCompressed() const;
    static std::string encodePostData(const Json::Value& object);
    // The service URL for a host:port; empty without a host.
    static std::string serviceUrl(const std::string& host);

    void onHttpRequestCompleted(eng::HttpClient* sender, eng::HttpResponse* response);

private:
    CHttpRequest() = default;
    void fail(eng::Dictionary* answer);
    void succeed(eng::Dictionary* answer);
    // The answer's text: inflated when compressed; false when it has none.
    bool answerText(const std::vector<char>& body, std::string& text) const;

    Json::Value m_postData;
    eng::Ref* m_target = nullptr;
    Handler m_onSuccess = nullptr;
    Handler m_onFailure = nullptr;
    bool m_gzipResponse = false;
    std::vector<std::string> m_responseHeaders;
};
