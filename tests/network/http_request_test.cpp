// The service request end to end against the service stand-in: what goes on
// the wire, how answers are inflated and converted, and how every failure
// ends in exactly one failure callback on the main thread.
#include <stdlib.h>

#include <json/reader.h>

#include <sstream>

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "network/CHttpRequest.h"
#include "network/JsonDictionary.h"
#include "network/NetworkFixture.h"
#include "network/NetworkTestSupport.h"

using nettest::Receiver;

namespace {

// Keeps one receiver per exchange. Tests that run several exchanges release it after each round,
// because exchange() overwrites the pointer with a new one.
class HttpRequestTest : public NetworkTest {
protected:
    void TearDown() override {
        // Runs before the base class shuts the client down; the pointer may already be null here
        // when a test has released the receiver itself.
        eng::releaseAndNull(receiver);
        NetworkTest::TearDown();
    }

    // Sends an "lssl" message to `host` and steps frames until a callback ran.
    void exchange(const std::string& host, Json::Value message = Json::Value(Json::objectValue)) {
        // The last argument overwrites a host left by an earlier round; the base TearDown removes
        // the variable.
        setenv("GD_SERVICE_HOST", host.c_str(), 1);
        // Gives every message a kind unless the test brought its own.
        if (!message.isMember("key")) message["key"] = "lssl";
        receiver = new Receiver();
        CHttpRequest* request = CHttpRequest::create();
        request->setPostData(message);
        request->setTarget(receiver);
        request->setOnSuccess(CHttpRequest::handler(&Receiver::onSuccess));
        request->setOnFailure(CHttpRequest::handler(&Receiver::onFailure));
        request->sendPost();
        EXPECT_EQ(receiver->calls(), 0);  // never within the send
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(nettest::stepUntil([this] { return receiver->calls() > 0; }));
        // The condition never holds, so this simply runs frames for 0.1 s and its result is of no
        // interest.
        nettest::stepUntil([] { return false; }, 0.1);  // nothing else arrives
        EXPECT_EQ(receiver->calls(), 1);
        EXPECT_TRUE(receiver->onMainThread);
    }

    // For exchanges that yielded no text to convert: one failure, and a null dictionary handed to
    // the callback.
    void expectFailureWithoutAnswer() {
        EXPECT_EQ(receiver->failures, 1);
        EXPECT_EQ(receiver->successes, 0);
        EXPECT_FALSE(receiver->hadAnswer);
    }

    // Owned by the fixture through the reference that new gives.
    Receiver* receiver = nullptr;
};

// Returns a marker text for null or another type, so a wrong entry shows up as a readable mismatch
// and not as a crash.
std::string text(eng::Ref* object) {
    auto* string = dynamic_cast<eng::String*>(object);
    return string ? string->getString() : "<not a string>";
}

// The tm value is larger than a 32-bit int can hold (2147483647), so a narrowing conversion would
// change its digits.
const char* const kSaleLogAnswer = R"({"out":[{"pid":"free_coins","UUID":"u-1"}],"tm":1700000000123})";

}  // namespace

TEST_F(HttpRequestTest, CompressedAnswersAreInflatedAndConverted) {
    for (nettest::Wrapper wrapper : {nettest::Wrapper::Gzip, nettest::Wrapper::Zlib}) {
        // A new server for each wrapper, so each exchange gets its own scripted answer.
        service::ServiceStandIn server;
        server.answerNext({200, nettest::compress(kSaleLogAnswer, wrapper)});
        exchange(server.hostAndPort());
        ASSERT_EQ(receiver->successes, 1);
        eng::Dictionary* answer = receiver->answer;
        // The service's text has no "key"; the kind of the message that was sent is filled in.
        EXPECT_EQ(answer->textForKey("key"), "lssl");
        // Numbers arrive as text, here with all 13 digits.
        EXPECT_EQ(answer->textForKey("tm"), "1700000000123");
        eng::Array* out = answer->arrayForKey("out");
        ASSERT_TRUE(out);
        ASSERT_EQ(out->count(), 1u);
        auto* entry = dynamic_cast<eng::Dictionary*>(out->objectAtIndex(0));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->count(), 2u);
        EXPECT_EQ(text(entry->objectForKey("pid")), "free_coins");
        EXPECT_EQ(text(entry->objectForKey("UUID")), "u-1");
        EXPECT_TRUE(logged("response code: 200"));
        eng::releaseAndNull(receiver);
    }
}

TEST_F(HttpRequestTest, TheRequestIsAFormPostToTheServicePath) {
    service::ServiceStandIn server;
    exchange(server.hostAndPort());
    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].requestLine, "POST /server/gr HTTP/1.1");
    EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded; charset=utf-8");
    // The address the fixture scripts in SetUp, so the identifier in the body is known beforehand.
    std::string id = CDevice::md5Hex("00:11:22:33:44:55");
    // Compares the whole body: the JSON is written without spaces and with its names in sorted
    // order, then escaped as a single form value. Another field in the message would change this
    // string.
    EXPECT_EQ(received[0].body,
              "rq=" + encodeURL(R"({"appId":"com.manvex.glimmerdrop","appVersion":"15","deviceId":")" + id +
                                R"(","key":"lssl"})"));
}

TEST_F(HttpRequestTest, NoValueCanBreakTheForm) {
    service::ServiceStandIn server;
    Json::Value message(Json::objectValue);
    // Holds the characters that mean something in a form (&, =, +, %), a space, a two-byte UTF-8
    // letter, a quote and a line break; the next line puts an & into a name as well.
    message["uuids"] = "a&b=c+d%20e\xC3\xA9\"\n";
    message["a&b"] = 1;
    exchange(server.hostAndPort(), message);
    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    const std::string& body = received[0].body;
    ASSERT_EQ(body.compare(0, 3, "rq="), 0);
    std::string value = body.substr(3);
    // Stricter than a form needs: everything but letters and digits must be escaped. The cast is
    // needed because isalnum is undefined for negative char values.
    for (char c : value) EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '%') << c;

    Json::Value sent;
    // Undoes the escaping and parses the result, to show that the values survive the trip and are
    // not just harmless in the form.
    std::istringstream json(decodeUrl(value));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), json, &sent, nullptr));
    EXPECT_EQ(sent["uuids"].asString(), message["uuids"].asString());
    EXPECT_EQ(sent["a&b"].asInt(), 1);
    EXPECT_EQ(sent["key"].asString(), "lssl");
}

// The answers of every failed exchange, with what the receiver gets.
TEST_F(HttpRequestTest, FailuresEndInOneFailureCallback) {
    struct Case {
        const char* name;
        service::Answer answer;
        bool withAnswer;  // a dictionary (with "error") rather than null
        const char* logLine;
    };
    // Valid JSON if read to the end, but the braces come after 200000 spaces. Compressed it is
    // small enough to pass the client's cap, so it is the inflated size that makes it fail.
    const std::string oversized = nettest::compress(std::string(200000, ' ') + "{}", nettest::Wrapper::Zlib);
    std::string incompressible;
    // Steps through byte values below 251: 0, 138, 25 and so on. It is sent uncompressed, so its
    // 9000 bytes are what meets the cap of 8192.
    for (int i = 0; i < 9000; ++i) incompressible += static_cast<char>(i * 7919 % 251);
    const std::string whole = nettest::compress(kSaleLogAnswer);
    // Half of a valid stream: the part that does inflate is not complete JSON, so the failure
    // comes from the parser and still carries a dictionary.
    const std::string truncated = whole.substr(0, whole.size() / 2);
    // 1000 arrays inside the outer object make 1001 levels. The brackets balance, so depth is the
    // only reason to refuse it.
    const std::string deep = "{\"out\":" + std::string(1000, '[') + std::string(1000, ']') + ",\"tm\":5}";
    Case cases[] = {
        {"server error with an answer", {500, nettest::compress(R"({"reason":"busy"})")}, true, "response code: 500"},
        {"server error without a body", {500, ""}, false, "response code: 500"},
        {"empty body", {200, ""}, false, "response code: 200"},
        {"plain answer", {200, R"({"tm":5})"}, false, "Response data Decompress Error!"},
        {"garbage", {200, nettest::compress("{\"tm\": 12, \"out\": [{\"pid\"")}, true, "not valid JSON"},
        {"inflates beyond the answer buffer", {200, oversized}, true, "not valid JSON"},
        {"body beyond the client's cap", {200, incompressible}, false, "larger than 8192 bytes"},
        {"truncated answer", {200, truncated}, true, "not valid JSON"},
        {"nested past the reader's limit", {200, nettest::compress(deep)}, true, "not valid JSON"},
        {"nested arrays only", {200, nettest::compress(std::string(5000, '['))}, true, "not valid JSON"},
    };
    // Low enough for the 9000-byte case to exceed, while the other bodies stay below it. TearDown
    // puts the usual limit back.
    eng::HttpClient::shared().setMaxResponseSize(8192);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that a line logged by the case before cannot satisfy this one.
        lines.clear();
        service::ServiceStandIn server;
        server.answerNext(c.answer);
        exchange(server.hostAndPort());
        EXPECT_EQ(receiver->failures, 1);
        EXPECT_EQ(receiver->successes, 0);
        // A body that inflates to some text gives a dictionary even if the text does not parse; an
        // empty or plain body, or one the client cut off, gives null.
        EXPECT_EQ(receiver->hadAnswer, c.withAnswer);
        if (c.withAnswer) {
            EXPECT_EQ(receiver->answer->textForKey("key"), "lssl");
            EXPECT_NE(receiver->answer->textForKey("error"), "");
        }
        EXPECT_TRUE(logged(c.logLine));
        eng::releaseAndNull(receiver);
    }
}

TEST_F(HttpRequestTest, NoResponseAtAllFailsWithoutAnAnswer) {
    receiver = new Receiver();
    CHttpRequest* request = CHttpRequest::create();
    request->setTarget(receiver);
    request->setOnSuccess(CHttpRequest::handler(&Receiver::onSuccess));
    request->setOnFailure(CHttpRequest::handler(&Receiver::onFailure));
    // Calls the completion by hand with no client and no response; nothing is sent and no frame is
    // needed.
    request->onHttpRequestCompleted(nullptr, nullptr);
    expectFailureWithoutAnswer();
}

TEST_F(HttpRequestTest, AFailedStatusStillHandsOnTheConvertedAnswer) {
    service::ServiceStandIn server;
    server.answerNext({503, nettest::compress(R"({"reason":"busy"})")});
    exchange(server.hostAndPort());
    ASSERT_EQ(receiver->failures, 1);
    EXPECT_EQ(receiver->answer->textForKey("reason"), "busy");
    // Added beside the service's own fields, so a caller can read both the status and the reason.
    EXPECT_EQ(receiver->answer->textForKey("error"), "HTTP status 503");
}

TEST_F(HttpRequestTest, ARefusedConnectionFailsWithoutAnAnswer) {
    service::ServiceStandIn stopped;
    stopped.stop();  // its port now refuses connections
    exchange(stopped.hostAndPort());
    expectFailureWithoutAnswer();
    EXPECT_TRUE(logged("response code: -1"));
}

TEST_F(HttpRequestTest, AServerThatNeverAnswersTimesOut) {
    // Must stay well below the 8 s that stepUntil waits, or the helper would give up before the
    // client does.
    eng::HttpClient::shared().setTimeoutForRead(1);
    service::ServiceStandIn server;
    server.scriptNext(service::Script::NoAnswer);
    exchange(server.hostAndPort());
    expectFailureWithoutAnswer();
    EXPECT_TRUE(logged("response code: -1"));
    EXPECT_TRUE(logged("HttpClient: http://" + server.hostAndPort() + "/server/gr failed"));
}

TEST_F(HttpRequestTest, WithoutAServiceHostNothingLeavesTheDevice) {
    // A host carrying a path, a query or a user part is treated like a missing one, so the setting
    // cannot redirect the request elsewhere.
    for (const char* host : {"", "evil.example/path?x=", "user@127.0.0.1"}) {
        SCOPED_TRACE(host);
        lines.clear();
        exchange(host);
        expectFailureWithoutAnswer();
        EXPECT_TRUE(logged("CHttpRequest: no service host configured"));
        eng::releaseAndNull(receiver);
    }
}

TEST_F(HttpRequestTest, AnAnswerKeyReplacesTheMessageKind) {
    service::ServiceStandIn server;
    server.answerNext({200, nettest::compress(R"({"key":"other","n":null,"b":true,"r":3.5})")});
    exchange(server.hostAndPort());
    ASSERT_EQ(receiver->successes, 1);
    // The message was sent as "lssl"; a "key" in the answer wins over that default.
    EXPECT_EQ(receiver->answer->textForKey("key"), "other");
    // Null, booleans and reals all become text, so callers read every plain value the same way.
    EXPECT_EQ(receiver->answer->textForKey("n"), "null");
    EXPECT_EQ(receiver->answer->textForKey("b"), "true");
    EXPECT_EQ(receiver->answer->textForKey("r"), "3.5");
}

TEST_F(HttpRequestTest, ShutdownCancelsOutstandingExchangesWithoutCallbacks) {
    service::ServiceStandIn server;
    server.scriptNext(service::Script::NoAnswer);
    setenv("GD_SERVICE_HOST", server.hostAndPort().c_str(), 1);
    receiver = new Receiver();
    CHttpRequest* request = CHttpRequest::create();
    request->setPostData(Json::Value(Json::objectValue));
    request->setTarget(receiver);
    request->setOnFailure(CHttpRequest::handler(&Receiver::onFailure));
    request->sendPost();
    // Waits until the server has the request, so the shutdown hits an exchange that is under way
    // and not one still to be sent.
    nettest::stepUntil([&] { return !server.requests().empty(); });
    eng::HttpClient::shared().shutdown();
    eng::AutoreleasePool::shared().drain();
    // Runs frames for another 0.2 s, in which a late callback would show.
    nettest::stepUntil([] { return false; }, 0.2);
    EXPECT_EQ(receiver->calls(), 0);
    EXPECT_EQ(receiver->referenceCount(), 1u);  // the request let go of it
    EXPECT_EQ(eng::HttpClient::shared().pendingCount(), 0u);
}

TEST_F(HttpRequestTest, RedirectsAreNotFollowed) {
    service::ServiceStandIn server;
    // A redirect to a local file; following it would hand the file's content to the game as an
    // answer.
    server.answerNext({302, "", "Location: file:///etc/passwd\r\n"});
    exchange(server.hostAndPort());
    expectFailureWithoutAnswer();
    EXPECT_TRUE(logged("response code: 302"));
    // Exactly one request: the redirect led to no second one, and the 302 itself is the failure.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpRequestTest, AMessageWithoutAKindIsLeftAsItWas) {
    CHttpRequest* request = CHttpRequest::create();
    // A string cannot hold members, yet isMember and the lookup below work, so the request keeps
    // an object with the app's fields in place of the text and no kind is made up.
    request->setPostData(Json::Value("not an object"));
    request->sendPost();  // no host: fails on a later frame, nobody listens
    EXPECT_FALSE(request->postData().isMember("key"));
    EXPECT_EQ(request->postData()["appVersion"].asString(), "15");
}
