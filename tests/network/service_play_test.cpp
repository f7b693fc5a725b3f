// The headless game against the service stand-in, played as a player would:
// launch, background and foreground, a service that pays free offers, moves
// its clock, disappears, or answers with every fault there is.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "network/ServiceTestSupport.h"
#include "record/CLivesRefill.h"
#include "ui/UiTestSupport.h"

using servicetest::record;
using servicetest::savedRecordInt;
using servicetest::stepUntil;

namespace {

// savedRecordInt reads four bytes from each of these places in the record file: coins from bytes
// 16 to 19, gems from bytes 20 to 23.
constexpr int kCoinsOffset = 16, kGemsOffset = 20;
// What a record holds in a fresh data directory. The tests compare with absolute totals built on
// these, so they must follow the game's starting amounts.
constexpr int kNewRecordCoins = 10000, kNewRecordGems = 20;

// A set folds repeated removals of one UUID into one, so a test that cares how many requests went
// out has to check requestsOfKind("rmsl").size() as well.
std::set<std::string> removedUuids(const service::ServiceStandIn& stand) {
    std::set<std::string> uuids;
    for (const auto& request : stand.requestsOfKind("rmsl")) uuids.insert(request.message["uuids"].asString());
    return uuids;
}

// Null when no box of that name is up, which the tests use as the sign that nothing was announced.
eng::Node* alertNamed(const char* name) { return uitest::cache()->UINodeByName(name); }

}  // namespace

TEST(ServicePlay, LaunchCreditsTwoFreeCoinsOnceAndAcknowledgesThem) {
    // Declared before the host, so it is destroyed after it and the game has a service to talk to
    // for its whole life.
    service::ServiceStandIn stand;
    stand.addSaleLog("free_coins", "c-1");
    stand.addSaleLog("free_coins", "c-2");
    TestHost host(servicetest::gameOptions(&stand, true));
    // Each sale log gets its own removal request, hence two. Waiting for them comes before settle,
    // because settle returns at once whenever no request happens to be pending.
    ASSERT_TRUE(stepUntil(host, [&] { return stand.requestsOfKind("rmsl").size() == 2; }));
    ASSERT_TRUE(servicetest::settle(host));

    const auto asked = stand.requestsOfKind("lssl");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].requestLine, "POST /server/gr HTTP/1.1");
    EXPECT_EQ(asked[0].message["appId"].asString(), "com.manvex.glimmerdrop");
    EXPECT_EQ(asked[0].message["appVersion"].asString(), "15");
    EXPECT_TRUE(std::regex_match(asked[0].message["deviceId"].asString(), std::regex("[0-9a-f]{32}")));

    EXPECT_EQ(removedUuids(stand), (std::set<std::string>{"c-1", "c-2"}));
    EXPECT_TRUE(stand.saleLogs().empty());
    // Two entries at 2800 coins each make 5600. The memory and the saved file are both checked, so
    // a credit that was not written would show.
    EXPECT_EQ(record()->coins, kNewRecordCoins + 5600);
    EXPECT_EQ(savedRecordInt(host, kCoinsOffset), kNewRecordCoins + 5600);
    EXPECT_EQ(record()->serverTime, stand.clock());
    ASSERT_NE(alertNamed("free_coins_success"), nullptr);
    host.step(20);  // the box has popped up
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("free_coins_success")));

    // The next return to the foreground asks again and finds nothing to pay.
    host.background();
    host.foreground();
    ASSERT_TRUE(stepUntil(host, [&] { return stand.requestsOfKind("lssl").size() == 2; }));
    ASSERT_TRUE(servicetest::settle(host));
    EXPECT_EQ(record()->coins, kNewRecordCoins + 5600);
    // Still the two removals of the launch: the second answer lists nothing, so it causes no
    // further request.
    EXPECT_EQ(stand.requestsOfKind("rmsl").size(), 2u);
}

TEST(ServicePlay, TwoAnswersInFlightPayAnEntryOnce) {
    service::ServiceStandIn stand;
    stand.setRemovalsIgnored(true);  // both answers list the entry
    stand.addSaleLog("free_gems", "g-1");
    TestHost host(servicetest::gameOptions(&stand));
    host.background();  // at once: the launch's answer is still out
    host.foreground();
    ASSERT_TRUE(stepUntil(host, [&] { return stand.requestsOfKind("lssl").size() == 2; }));
    ASSERT_TRUE(servicetest::settle(host));
    // A removal goes out only once an answer has been handled, so the first settle may end before
    // it is sent. Waiting for one and settling again covers both orders.
    ASSERT_TRUE(stepUntil(host, [&] { return !stand.requestsOfKind("rmsl").empty(); }));
    ASSERT_TRUE(servicetest::settle(host));
    EXPECT_EQ(stand.requestsOfKind("lssl").size(), 2u);
    // One or two removals are both accepted, since the number depends on how the two answers
    // overlap. What must not vary is the credit below.
    EXPECT_LE(stand.requestsOfKind("rmsl").size(), 2u);
    // 20 + 22 = 42 gems. Paying the entry from both answers would give 64.
    EXPECT_EQ(record()->gems, kNewRecordGems + 22);
    EXPECT_EQ(savedRecordInt(host, kGemsOffset), kNewRecordGems + 22);
    EXPECT_EQ(removedUuids(stand), (std::set<std::string>{"g-1"}));
}

TEST(ServicePlay, AnHourAwayByTheServiceClockBringsTwoLives) {
    service::ServiceStandIn stand;
    TestHost host(servicetest::gameOptions(&stand));
    ASSERT_TRUE(stepUntil(host, [] { return record()->serverTimeSynced; }));
    ASSERT_TRUE(servicetest::settle(host));
    // Changed only after the launch exchange has settled, so that the lives gained below come from
    // the return to the foreground alone.
    record()->lives = 3;
    record()->saveRecord();

    host.background();
    // The service clock counts milliseconds, so this is 3,600,000 ms, one hour. It moves while the
    // game is in the background, so the next answer is the first to show it.
    stand.advanceClock(3600 * 1000);
    host.foreground();
    ASSERT_TRUE(stepUntil(host, [&] { return stand.requestsOfKind("lssl").size() == 2; }));
    ASSERT_TRUE(servicetest::settle(host));
    EXPECT_EQ(record()->lives, 5);
    EXPECT_EQ(savedRecordInt(host, 8), 5);
    EXPECT_EQ(uitest::labelText(alertNamed("MessageAlert"), 1), CLivesRefill::freeLifeMessage(2));
}

TEST(ServicePlay, WithTheServiceGoneTheTimeSinceBootBringsTheLives) {
    service::ServiceStandIn stand;
    TestHost::Options options = servicetest::gameOptions(&stand);
    // The time since boot counts seconds, unlike the service clock. A fixed start of 100 makes the
    // time away exactly 3600 when it is set to 3700 below.
    options.scriptPlatform = [](DesktopPlatform& platform) { platform.elapsedRealtime = 100; };
    TestHost host(options);
    ASSERT_TRUE(stepUntil(host, [] { return record()->serverTimeSynced; }));
    ASSERT_TRUE(servicetest::settle(host));
    record()->lives = 3;
    record()->saveRecord();

    host.background();  // "lastTime" = 100
    // Stopped before the return to the foreground, so the request made there fails and the game
    // has only the time since boot to go by.
    stand.stop();
    host.platform().elapsedRealtime = 100 + 3600;
    host.foreground();
    ASSERT_TRUE(stepUntil(host, [] { return record()->serverTime == -1; }));
    EXPECT_EQ(record()->lives, 5);
    EXPECT_EQ(uitest::labelText(alertNamed("MessageAlert"), 1), CLivesRefill::freeLifeMessage(2));
    EXPECT_TRUE(host.logContains("response code: -1"));
}

TEST(ServicePlay, NoHostileAnswerPaysCrashesOrStopsTheGame) {
    const service::Script scripts[] = {
        service::Script::Raw,       service::Script::Empty,        service::Script::Garbage,
        service::Script::NotJson,   service::Script::Oversize,     service::Script::Truncated,
        service::Script::Status500, service::Script::CloseMidBody, service::Script::DeepNesting,
    };
    for (service::Script script : scripts) {
        SCOPED_TRACE(service::scriptName(script));
        service::ServiceStandIn stand;
        // The default applies to each request and not just the next one, so a repeated request
        // would meet the same fault.
        stand.setDefaultScript(script);
        stand.addSaleLog("free_coins", "h-1");
        TestHost host(servicetest::gameOptions(&stand));
        // serverTimeSynced means that the exchange is over, not that a time was received: it turns
        // true here while serverTime stays -1.
        ASSERT_TRUE(stepUntil(host, [] { return record()->serverTimeSynced; }));
        ASSERT_TRUE(servicetest::settle(host));
        EXPECT_EQ(record()->coins, kNewRecordCoins);
        EXPECT_EQ(savedRecordInt(host, kCoinsOffset), kNewRecordCoins);
        EXPECT_EQ(record()->serverTime, -1);
        EXPECT_EQ(alertNamed("free_coins_success"), nullptr);
        EXPECT_TRUE(stand.requestsOfKind("rmsl").empty());
        // The frame count has to grow by exactly the 60 steps asked for, which shows that the loop
        // still runs after the faulty answer.
        const unsigned long frames = host.host().framesRun();
        host.step(60);
        EXPECT_EQ(host.host().framesRun(), frames + 60);
    }
}

TEST(ServicePlay, QuittingWhileTheServiceHoldsTheAnswerBackExitsCleanly) {
    service::ServiceStandIn stand;
    stand.setDefaultScript(service::Script::NoAnswer);
    stand.addSaleLog("free_coins", "q-1");
    TestHost host(servicetest::gameOptions(&stand));
    // The request has to be held by the service before the quit, otherwise the test would end a
    // game with nothing outstanding.
    ASSERT_TRUE(stepUntil(host, [&] { return stand.heldConnections() == 1; }));
    host.step(10);
    EXPECT_FALSE(record()->serverTimeSynced);
    host.quit();
    // Quitting must give up the held request without an answer, as none will come from this
    // script.
    EXPECT_EQ(eng::HttpClient::shared().pendingCount(), 0u);
    EXPECT_EQ(savedRecordInt(host, kCoinsOffset), kNewRecordCoins);
}
