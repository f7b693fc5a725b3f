// The HTTP client's success flag at the edges of the 2xx range: an answer
// with a body succeeds only with a 2xx status; a redirect is not followed
// and not a success, whatever its body.
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "network/NetworkFixture.h"
#include "network/NetworkTestSupport.h"

namespace {

class HttpStatus : public NetworkTest {};

TEST_F(HttpStatus, OnlyTwoHundredsSucceedEvenWithABody) {
    struct Case {
        int status;
        std::string extraHeaders;
        bool succeed;
    } cases[] = {
        {200, "", true},
        {299, "", true},
        {300, "", false},
        {302, "Location: http://127.0.0.1:1/elsewhere\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        service::ServiceStandIn server;
        server.answerNext({c.status, "{\"a\":1}", c.extraHeaders});
        bool delivered = false, succeed = !c.succeed;
        long code = 0;
        std::string body;
        eng::HttpRequest* request = eng::HttpRequest::create();
        request->setUrl("http://" + server.hostAndPort() + "/x");
        request->setResponseCallback(nullptr, [&](eng::HttpClient*, eng::HttpResponse* response) {
            delivered = true;
            succeed = response->succeed;
            code = response->responseCode;
            body.assign(response->body.begin(), response->body.end());
        });
        eng::HttpClient::shared().send(request);
        ASSERT_TRUE(nettest::stepUntil([&] { return delivered; }));
        EXPECT_EQ(succeed, c.succeed);
        EXPECT_EQ(code, c.status);
        EXPECT_EQ(body, "{\"a\":1}");
        EXPECT_EQ(server.requests().size(), 1u);  // the redirect was not followed
    }
}

}  // namespace
