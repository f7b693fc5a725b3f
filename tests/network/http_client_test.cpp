// The engine's HTTP client on its own: answers wait for a frame, arrive on
// the main thread with status and body, and the request lets go of its
// target afterwards.
#include <thread>

#include "engine/base/MainThread.h"
#include "engine/net/HttpClient.h"
#include "engine/scheduler/Scheduler.h"
#include "network/NetworkFixture.h"
#include "network/NetworkTestSupport.h"

namespace {

// What a callback saw, copied out of the response so the checks can run after the exchange is
// over.
struct Delivery {
    bool succeed;
    long code;
    std::string body;
    std::string tag;
    bool onMainThread;
};

class HttpClientTest : public NetworkTest {};

}  // namespace

TEST_F(HttpClientTest, AnswersArriveOnlyWithAFrameAndOnTheMainThread) {
    service::ServiceStandIn server;
    for (const service::Answer& answer : {service::Answer{200, "first"}, {404, "second"}, {201, ""}})
        server.answerNext(answer);
    std::vector<Delivery> deliveries;
    // Made with new, so the test owns one reference and the counts below start from 1.
    auto* target = new eng::Ref();
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const char* tag : {"a", "b", "c"}) {
        eng::HttpRequest* request = eng::HttpRequest::create();
        request->setUrl("http://" + server.hostAndPort() + "/x");
        request->setRequestType(eng::HttpRequest::Type::Post);
        // The 3 is the number of bytes in "k=v".
        request->setRequestData("k=v", 3);
        request->setTag(tag);
        // Captures locals by reference, so the callbacks must have run or been dropped by shutdown
        // before this test's locals are used again; stepUntil below waits for all three.
        request->setResponseCallback(target, [&](eng::HttpClient*, eng::HttpResponse* response) {
            deliveries.push_back({response->succeed, response->responseCode,
                                  std::string(response->body.begin(), response->body.end()),
                                  response->request->getTag(), std::this_thread::get_id() == mainThread});
        });
        eng::HttpClient::shared().send(request);
    }
    eng::AutoreleasePool::shared().drain();  // the client holds the requests
    // One reference of the test and one for each of the three waiting requests: 1 + 3 = 4.
    EXPECT_EQ(target->referenceCount(), 4u);
    EXPECT_EQ(eng::HttpClient::shared().pendingCount(), 3u);

    // The server answers all three; without a frame nobody hears of it.
    for (int i = 0; i < 100 && server.requests().size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The server lists a request before its answer has necessarily reached the client; the extra
    // wait gives the answers time to arrive, so an early callback would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(deliveries.empty());

    // stepUntil runs the queued main thread tasks, which is where the callbacks finally happen.
    ASSERT_TRUE(nettest::stepUntil([&] { return deliveries.size() == 3; }));
    EXPECT_EQ(eng::HttpClient::shared().pendingCount(), 0u);
    // Once delivered, the requests are gone and have released the target, leaving the test's own
    // reference.
    EXPECT_EQ(target->referenceCount(), 1u);
    int successes = 0;
    for (const Delivery& d : deliveries) {
        EXPECT_TRUE(d.onMainThread);
        successes += d.succeed;
        // Answers are told apart by body, since nothing here fixes the order in which the three
        // exchanges finish.
        if (d.body == "first") {
            EXPECT_EQ(d.code, 200);
        }
        if (d.body == "second") {
            EXPECT_EQ(d.code, 404);
            EXPECT_FALSE(d.succeed);
        }
    }
    EXPECT_EQ(successes, 2);  // 200 and 201
    target->release();
}

TEST_F(HttpClientTest, OnlyWebUrlsAreFetched) {
    std::vector<std::string> errors;
    // None of these has an http scheme, so each must end in an error, not in a local file or an
    // FTP transfer.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", ""}) {
        eng::HttpRequest* request = eng::HttpRequest::create();
        request->setUrl(url);
        request->setResponseCallback(nullptr, [&](eng::HttpClient*, eng::HttpResponse* response) {
            EXPECT_FALSE(response->succeed);
            // -1 stands for an exchange that got no HTTP status at all.
            EXPECT_EQ(response->responseCode, -1);
            EXPECT_TRUE(response->body.empty());
            errors.push_back(response->errorBuffer);
        });
        eng::HttpClient::shared().send(request);
    }
    // Even a URL refused at once reports through the callback on a later frame, which is why the
    // test has to step.
    ASSERT_TRUE(nettest::stepUntil([&] { return errors.size() == 3; }));
    for (const std::string& error : errors) EXPECT_EQ(error, "unsupported URL");
}

TEST_F(HttpClientTest, AnswersWaitWhileTheEngineIsPausedAndKeepTheirOrder) {
    std::vector<std::string> order;
    for (const char* tag : {"first", "second", "third"}) {
        eng::HttpRequest* request = eng::HttpRequest::create();
        request->setUrl("ftp://127.0.0.1/");  // fails without the network
        request->setTag(tag);
        request->setResponseCallback(nullptr, [&](eng::HttpClient*, eng::HttpResponse* response) {
            order.push_back(response->request->getTag());
        });
        eng::HttpClient::shared().send(request);
    }
    eng::Scheduler::shared().setPaused(true);
    // Runs the tasks as a frame would, but while paused the answers must stay queued.
    for (int frame = 0; frame < 3; ++frame) eng::runMainThreadTasks();
    EXPECT_TRUE(order.empty());
    // An answer that is ready but not delivered still counts as pending.
    EXPECT_EQ(eng::HttpClient::shared().pendingCount(), 3u);
    eng::Scheduler::shared().setPaused(false);
    // One pass after the pause delivers all three, in the order they were sent.
    eng::runMainThreadTasks();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(eng::HttpClient::shared().pendingCount(), 0u);
}

TEST_F(HttpClientTest, ShutdownDropsAnswersAlreadyQueuedForTheMainThread) {
    auto* target = new eng::Ref();
    bool called = false;
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setUrl("ftp://127.0.0.1/");  // its answer is queued at once
    request->setResponseCallback(target, [&](eng::HttpClient*, eng::HttpResponse*) { called = true; });
    eng::HttpClient::shared().send(request);
    // Comes before any frame, so the answer is in the queue but its callback has not run.
    eng::HttpClient::shared().shutdown();
    // Drops the pool's reference to the request; with the request gone its hold on the target
    // ends, and the count is back to 1.
    eng::AutoreleasePool::shared().drain();  // the request is gone now
    EXPECT_EQ(target->referenceCount(), 1u);
    // The frame that would have delivered the answer; it must find nothing to call.
    eng::runMainThreadTasks();
    EXPECT_FALSE(called);
    EXPECT_EQ(eng::HttpClient::shared().pendingCount(), 0u);
    target->release();
}
