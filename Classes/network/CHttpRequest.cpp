/*
 * Builds a form-encoded POST from a JSON message and turns the reply into one success or failure
 * call on the receiver. sendPost wraps the stored message and passes it to the engine's client,
 * whose callback leads to onHttpRequestCompleted. There the body becomes text, then JSON, then a
 * dictionary, and a reply without usable text ends early in a failure without a dictionary. The
 * message, receiver and handlers must be set before sendPost.
 */
#include "network/CHttpRequest.h"

#include <cstring>
#include <memory>

#include "engine/base/Dictionary.h"
#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/net/HttpClient.h"
#include "network/CDevice.h"
#include "network/CNetData.h"
#include "network/JsonDictionary.h"
#include "platform/PlatformConfig.h"

namespace {

const char* const HEX_DIGITS = "0123456789ABCDEF";

bool isAsciiAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int upperHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string encodeURL(const std::string& text) {
    std::string encoded;
    encoded.reserve(text.size() * 3);
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127, so 0xE9 becomes %E9
    // instead of indexing outside the digit table.
    for (unsigned char c : text) {
        if (isAsciiAlnum(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += HEX_DIGITS[c >> 4];
            encoded += HEX_DIGITS[c & 15];
        }
    }
    return encoded;
}

// An escape that is incomplete or has lowercase digits is copied as it stands: "%2F" gives '/', as
// 2 * 16 + 15 is 47, but "%2f" and a trailing "%2" stay unchanged.
std::string decodeUrl(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < text.size() && upperHexValue(text[i + 1]) >= 0 &&
                   upperHexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(upperHexValue(text[i + 1]) * 16 + upperHexValue(text[i + 2]));
            // Skips the two digits just used; the loop's own step passes the '%'.
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

CHttpRequest* CHttpRequest::create() {
    CHttpRequest* request = new CHttpRequest();
    request->init();
    // The caller gets no reference of its own to release, so it must retain the request or send it
    // before the pool drains.
    request->autorelease();
    return request;
}

CHttpRequest::~CHttpRequest() { eng::releaseAndNull(m_target); }

bool CHttpRequest::init() {
    m_gzipResponse = true;
    return true;
}

void CHttpRequest::setPostData(const Json::Value& message) {
    // Anything but an object is replaced by an empty one, because the member writes below need an
    // object. They come after the copy, so they override members of the same name in the message.
    m_postData = message.isObject() ? message : Json::Value(Json::objectValue);
    m_postData["appId"] = "com.manvex.glimmerdrop";
    m_postData["appVersion"] = "15";
    m_postData["deviceId"] = CDevice::uniqueDeviceIdentifier();
}

void CHttpRequest::setTarget(eng::Ref* target) { eng::assignRetained(m_target, target); }

void CHttpRequest::setResponseHeaders() {
    // This line is written here and not taken from the reply. isResponseCompressed reads it later,
    // so the flag set in init decides whether answerText inflates the body.
    if (m_gzipResponse) m_responseHeaders.push_back("Content-Type: application/x-gzip;charset=UTF-8");
}

// The first line that mentions Content-Type decides; without such a line the body is treated as
// plain.
bool CHttpRequest::isResponseCompressed() const {
    for (const std::string& line : m_responseHeaders)
        if (line.find("Content-Type") != std::string::npos) return line.find("gzip") != std::string::npos;
    return false;
}

std::string CHttpRequest::encodePostData(const Json::Value& object) {
    std::string body;
    if (!object.isObject()) return body;
    std::vector<std::string> names = object.getMemberNames();  // ascending byte order
    for (size_t i = 0; i < names.size(); ++i) {
        // Names and values are both escaped, so a literal '&' or '=' in the body is always a
        // separator; one inside a value becomes %26 or %3D.
        body += encodeURL(names[i]) + "=" + encodeURL(JsonValueToString(object[names[i]]));
        if (i + 1 < names.size()) body += "&";
    }
    return body;
}

std::string CHttpRequest::serviceUrl(const std::string& host) {
    return host.empty() ? "" : eng::format("http://%s/server/gr", host.c_str());
}

void CHttpRequest::sendPost() {
    // Must run before the answer arrives, since answerText depends on the line it adds.
    setResponseHeaders();
    Json::Value envelope(Json::objectValue);
    // The whole message travels as the text of a single form field, "rq".
    envelope["rq"] = m_postData;
    std::string body = encodePostData(envelope);

    std::string host = PlatformConfig::serviceHost();
    if (host.empty()) eng::log("CHttpRequest: no service host configured");

    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setUrl(serviceUrl(host));
    request->setRequestType(eng::HttpRequest::Type::Post);
    request->setHeaders({"Content-Type: application/x-www-form-urlencoded; charset=utf-8"});
    request->setResponseCallback(this, [this](eng::HttpClient* client, eng::HttpResponse* response) {
        onHttpRequestCompleted(client, response);
    });
    const Json::Value& kind = m_postData.get("key", "");
    // The message's kind rides along with the engine's request and returns as "key" in the answer,
    // by which CHttpService::onRequestSucceed chooses what to do. A missing or non-text kind
    // becomes an empty string.
    request->setUserData(eng::String::create(kind.isString() ? kind.asString() : ""));
    request->setRequestData(body.data(), body.size());
    request->setTag("POST Request");
    eng::HttpClient::shared().send(request);
}

void CHttpRequest::fail(eng::Dictionary* answer) {
    // The handler was cast from a method of the receiver's own class, so target and handler must
    // be set as a matching pair, as CHttpService::send does.
    if (m_target && m_onFailure) (m_target->*m_onFailure)(answer);
}

void CHttpRequest::succeed(eng::Dictionary* answer) {
    if (m_target && m_onSuccess) (m_target->*m_onSuccess)(answer);
}

bool CHttpRequest::answerText(const std::vector<char>& body, std::string& text) const {
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[ANSWER_LIMIT]);
    size_t length = 0;
    if (isResponseCompressed()) {
        // Goes in as the buffer's capacity and comes back as the number of bytes produced.
        length = ANSWER_LIMIT;
        if (CNetData::httpgzdecompress(reinterpret_cast<const unsigned char*>(body.data()), body.size(), buffer.get(),
                                       &length) != 0) {
            eng::log("Response data Decompress Error!");
            // Drops partial output of a corrupt stream, so the text is empty and the caller
            // reports a failure.
            length = 0;
        }
    } else {
        // Up to the first zero byte, leaving room for a terminator.
        const void* zero = std::memchr(body.data(), 0, body.size());
        length = zero ? static_cast<const char*>(zero) - body.data() : body.size();
        // Plain answers are cut at 102399 bytes, one less than the limit for inflated ones.
        if (length > ANSWER_LIMIT - 1) length = ANSWER_LIMIT - 1;
        std::memcpy(buffer.get(), body.data(), length);
    }
    text.assign(reinterpret_cast<const char*>(buffer.get()), length);
    return !text.empty();
}

void CHttpRequest::onHttpRequestCompleted(eng::HttpClient*, eng::HttpResponse* response) {
    if (!response) {
        fail(nullptr);
        return;
    }
    eng::log("response code: %ld", response->responseCode);
    // Only -1 ends here; other codes, HTTP errors included, go on so that their body can still
    // reach the receiver.
    if (response->responseCode == -1) {
        fail(nullptr);
        return;
    }
    std::string text;
    if (!answerText(response->body, text)) {
        fail(nullptr);
        return;
    }

    eng::JsonParseOptions options;
    options.collectComments = true;
    // Two documents, or one with bytes after it, are not an answer.
    options.failIfExtra = true;
    Json::Value root;
    std::string parseErrors;
    bool parsed = eng::parseJson(text, root, parseErrors, options);

    eng::Dictionary* answer = eng::Dictionary::create();
    eng::Ref* key = response->request ? response->request->getUserData() : nullptr;
    if (key) answer->setObject(key, "key");

    if (!parsed) {
        eng::log("Response data is not valid JSON: %s", parseErrors.c_str());
        // When the transfer itself succeeded, the error buffer would not explain the failure, so a
        // fixed text names the bad JSON.
        std::string error = response->succeed ? "invalid JSON answer" : response->errorBuffer;
        answer->setObject(eng::String::create(error), "error");
        fail(answer);
        return;
    }
    JsonValueToDictionary(root, answer);
    if (response->succeed) {
        succeed(answer);
    } else {
        answer->setObject(eng::String::create(response->errorBuffer), "error");
        fail(answer);
    }
}
