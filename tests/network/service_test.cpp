// The service calls' handling of answers: the server time of "tm", the sale
// logs credited, acknowledged and announced, and answers of the wrong shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/base/JsonParse.h"
#include "engine/base/String.h"
#include "map/CMapScene.h"
#include "engine/text/LabelAtlas.h"
#include "network/CHttpService.h"
#include "network/JsonDictionary.h"
#include "network/ServiceTestSupport.h"
#include "platform/PlatformConfig.h"
#include "record/CRecordManager.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"
#include "ui/UiTestSupport.h"

using servicetest::record;

namespace {

// An answer as CHttpRequest hands it on: "key" plus the converted members.
eng::Dictionary* answerOf(const std::string& json, const char* kind = "lssl") {
    // Comes from create() and is not released by the caller: the autorelease pool owns it, and a
    // test keeps it only until the pool is drained.
    eng::Dictionary* answer = eng::Dictionary::create();
    answer->setObject(eng::String::create(kind), "key");
    Json::Value root;
    std::string errors;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one. The text is printed to tell which answer failed to parse.
    EXPECT_TRUE(eng::parseJson(json, root, errors)) << json;
    // The root is passed on whatever its type, so a case can hand over an array at the top, as "a
    // root array" does below.
    JsonValueToDictionary(root, answer);
    return answer;
}

}  // namespace

TEST(ServiceTime, TheAnswersTimeTextBecomesAnInt64OrAbsent) {
    struct Case {
        const char* answer;
        int64_t time;
    };
    // Fractions are cut towards zero: 1.9 gives 1 and -2.5 gives -2. An int64 ends near 9.22e18,
    // so -9.2e18 still fits while 9.3e18 and -9.3e18 count as absent. Quoted text must be a plain
    // decimal number from its first character on, so " 12" and "0x10" are refused.
    const Case cases[] = {
        {R"({"tm":1700000000123})", 1700000000123},
        {R"({"tm":1.9})", 1},
        {R"({"tm":-2.5})", -2},
        {R"({"tm":1e3})", 1000},
        {R"({"tm":"4600000"})", 4600000},  // the text of a number, quoted
        {R"({"tm":-9.2e18})", -9200000000000000000LL},
        {R"({})", -1},
        {R"({"tm":"soon"})", -1},
        {R"({"tm":"inf"})", -1},
        {R"({"tm":"nan"})", -1},
        {R"({"tm":"0x10"})", -1},
        {R"({"tm":" 12"})", -1},
        {R"({"tm":""})", -1},
        {R"({"tm":1e300})", -1},
        {R"({"tm":9.3e18})", -1},
        {R"({"tm":-9.3e18})", -1},
        {R"({"tm":null})", -1},
        {R"({"tm":true})", -1},
        {R"({"tm":[1]})", -1},
        {R"({"tm":{"ms":1}})", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(CHttpService::serverTimeOf(answerOf(c.answer)), c.time);
    }
    // No answer at all reads the same as an answer without a time.
    EXPECT_EQ(CHttpService::serverTimeOf(nullptr), -1);
    // No frame runs in this test, so the dictionaries made by answerOf are let go here.
    eng::AutoreleasePool::shared().drain();
}

// A game booted against the stand-in, with its launch exchange done.
class SaleLogAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stand.running());
        // The launch sends its own "lssl". It has to be finished and its request forgotten, or it
        // would mix with what the tests cause themselves.
        ASSERT_TRUE(servicetest::stepUntil(host, [] { return record()->serverTimeSynced; }));
        ASSERT_TRUE(servicetest::settle(host));
        stand.clearRequests();
    }

    // Hands `json` to the service as an "lssl" answer and lets every request
    // it causes finish; what was removed on the service comes back sorted.
    std::vector<std::string> handle(const std::string& json) {
        // Cleared first, so that lines counted after the call belong to this answer alone.
        host.clearLog();
        CHttpService::sharedHttpService()->onRequestSucceed(answerOf(json));
        EXPECT_TRUE(servicetest::settle(host));
        std::vector<std::string> removed;
        // A vector keeps duplicates, so a UUID removed twice within one answer would be seen.
        // Sorting takes out the order in which the requests arrived.
        for (const auto& request : stand.requestsOfKind("rmsl")) removed.push_back(request.message["uuids"].asString());
        std::sort(removed.begin(), removed.end());
        stand.clearRequests();
        return removed;
    }

    service::ServiceStandIn stand;
    TestHost host{servicetest::gameOptions(&stand)};
};

TEST_F(SaleLogAnswers, EachEntryIsCreditedAnnouncedAndRemoved) {
    struct Case {
        const char* name;
        const char* answer;
        int coins, gems;
        std::vector<std::string> removed;
        const char* alert;  // shown alert, or null
        // The record's value after the answer. It is -1 wherever "tm" is missing, even if the case
        // before had set a time.
        int64_t serverTime;
    };
    // All cases run in one game, and a UUID credited once is not paid again, so each case needs
    // UUIDs of its own. An entry without a usable text UUID or pid is neither paid nor removed. A
    // sound entry for another product is removed without pay, and "tm" is taken even when "out"
    // has the wrong shape.
    const Case cases[] = {
        {"two free coins",
         R"({"out":[{"pid":"free_coins","UUID":"a1"},{"pid":"free_coins","UUID":"a2"}],"tm":5000})",
         5600,
         0,
         {"a1", "a2"},
         "free_coins_success",
         5000},
        {"free gems", R"({"out":[{"pid":"free_gems","UUID":"b1"}]})", 0, 22, {"b1"}, "free_gems_success", -1},
        {"another product is only removed",
         R"({"out":[{"pid":"gmdrops_gem3","UUID":"c1"}],"tm":7})",
         0,
         0,
         {"c1"},
         nullptr,
         7},
        {"no out", R"({"tm":1.9})", 0, 0, {}, nullptr, 1},
        {"empty out", R"({"out":[],"tm":-2.5})", 0, 0, {}, nullptr, -2},
        {"a root array", R"([{"pid":"free_coins","UUID":"d1"}])", 0, 0, {}, nullptr, -1},
        {"out is a dictionary", R"({"out":{"pid":"free_coins","UUID":"e1"},"tm":9})", 0, 0, {}, nullptr, 9},
        {"out is text", R"({"out":"free_coins"})", 0, 0, {}, nullptr, -1},
        {"entries that are not dictionaries",
         R"({"out":["free_coins",5,null,[{"pid":"free_coins","UUID":"f1"}]]})",
         0,
         0,
         {},
         nullptr,
         -1},
        {"pid not text",
         R"({"out":[{"pid":{"k":"free_coins"},"UUID":"g1"},{"pid":["free_gems"],"UUID":"g2"}]})",
         0,
         0,
         {},
         nullptr,
         -1},
        {"UUID not text",
         R"({"out":[{"pid":"free_coins","UUID":["h1"]},{"pid":"free_coins","UUID":{}}]})",
         0,
         0,
         {},
         nullptr,
         -1},
        {"no UUID", R"({"out":[{"pid":"free_coins"},{"pid":"free_gems","UUID":""}]})", 0, 0, {}, nullptr, -1},
        {"UUID a number, a boolean or null",
         R"({"out":[{"pid":"free_coins","UUID":null},{"pid":"free_coins","UUID":12345},)"
         R"({"pid":"free_gems","UUID":true},{"pid":"free_gems","UUID":1.5}]})",
         0,
         0,
         {},
         nullptr,
         -1},
        {"one good entry among bad ones",
         R"({"out":[7,{"pid":"free_coins","UUID":[]},{"pid":"free_coins","UUID":"i1"}]})",
         2800,
         0,
         {"i1"},
         "free_coins_success",
         -1},
        {"the same UUID twice pays once and is removed once",
         R"({"out":[{"pid":"free_gems","UUID":"j1"},{"pid":"free_gems","UUID":"j1"}]})",
         0,
         22,
         {"j1"},
         "free_gems_success",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A box left by the case before would still be found by name and pass for one shown by
        // this answer.
        CUINodeCache::sharedUINodeCache()->removeAlertNode("free_coins_success");
        CUINodeCache::sharedUINodeCache()->removeAlertNode("free_gems_success");
        // The totals grow from case to case, so each case is judged by the difference it makes.
        const int coins = record()->coins, gems = record()->gems;
        const std::vector<std::string> removed = handle(c.answer);
        EXPECT_EQ(record()->coins - coins, c.coins);
        EXPECT_EQ(record()->gems - gems, c.gems);
        EXPECT_EQ(removed, c.removed);
        // The file must already hold the new totals once the answer is handled, without a later
        // save.
        EXPECT_EQ(servicetest::savedRecordInt(host, 16), record()->coins);
        EXPECT_EQ(servicetest::savedRecordInt(host, 20), record()->gems);
        // One line is logged for each entry paid, not for each box: 5600 coins give 5600 / 2800 =
        // 2 lines, and 22 gems give 22 / 22 = 1.
        const int alerts = (c.coins ? c.coins / 2800 : 0) + (c.gems ? c.gems / 22 : 0);
        EXPECT_EQ(servicetest::countLines(host, "CAppFlurry::logEventWithKey GET_FREE"), alerts);
        // Both names are looked up in each case, so a box for the wrong reward fails as well as a
        // missing one.
        for (const char* name : {"free_coins_success", "free_gems_success"})
            EXPECT_EQ(CUINodeCache::sharedUINodeCache()->UINodeByName(name) != nullptr,
                      c.alert && std::string(c.alert) == name)
                << name;
        EXPECT_EQ(record()->serverTime, c.serverTime);
    }
}

TEST_F(SaleLogAnswers, TheAlertCarriesTheAmount) {
    handle(R"({"out":[{"pid":"free_coins","UUID":"k1"}]})");
    eng::Node* alert = CUINodeCache::sharedUINodeCache()->UINodeByName("free_coins_success");
    ASSERT_NE(alert, nullptr);
    const std::string text = uitest::labelText(alert, 1);
    EXPECT_EQ(text, LocalizedText::formatInt("FreeCoins_Message", 2800));
    // The comparison above would also hold if both sides had kept the placeholder, so the number
    // and the absence of "%d" are checked on their own.
    EXPECT_NE(text.find("2800"), std::string::npos) << text;
    EXPECT_EQ(text.find("%d"), std::string::npos) << text;
}

TEST_F(SaleLogAnswers, AnEntryListedTwiceInOneRunPaysOnceAndIsRemovedEachTime) {
    const char* answer = R"({"out":[{"pid":"free_coins","UUID":"m1"},{"pid":"free_gems","UUID":"m2"}]})";
    const int coins = record()->coins, gems = record()->gems;
    EXPECT_EQ(handle(answer), (std::vector<std::string>{"m1", "m2"}));
    // The second time nothing is paid, yet both removals are sent again: an entry that is still
    // listed is one the service has not dropped.
    EXPECT_EQ(handle(answer), (std::vector<std::string>{"m1", "m2"}));
    // One payment's worth, 2800 and not 5600, after two answers with the same entry.
    EXPECT_EQ(record()->coins, coins + 2800);
    EXPECT_EQ(record()->gems, gems + 22);
    EXPECT_TRUE(host.logContains("sale log m1 was credited already"));
}

TEST_F(SaleLogAnswers, OtherKindsChangeNothing) {
    const int coins = record()->coins;
    const int64_t time = record()->serverTime;
    // The body would pay coins and set the time if it came as "lssl", so the kind alone decides
    // that it is ignored.
    for (const char* kind : {"rmsl", "LSEN", "upnf", "other"}) {
        CHttpService::sharedHttpService()->onRequestSucceed(
            answerOf(R"({"out":[{"pid":"free_coins","UUID":"n1"}],"tm":99})", kind));
        // Checked right after the call and without a frame in between, so a request just sent
        // would still be pending.
        EXPECT_EQ(eng::HttpClient::shared().pendingCount(), 0u) << kind;
    }
    EXPECT_EQ(record()->coins, coins);
    EXPECT_EQ(record()->serverTime, time);
}

TEST_F(SaleLogAnswers, EveryCallIsOneMessageOfItsKind) {
    CHttpService* service = CHttpService::sharedHttpService();
    service->saleLogs();
    service->removeSaleLogs("u-7");
    service->serverList();
    service->serverConfig();
    ASSERT_TRUE(servicetest::settle(host));
    std::set<std::string> kinds;
    for (const auto& request : stand.requests()) {
        // A set shows that each kind was sent, but would not show a kind sent twice.
        kinds.insert(request.key());
        EXPECT_EQ(request.message["appVersion"].asString(), "15");
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"lssl", "rmsl", "LSEN", "upnf"}));
    // at(0) throws when the request is missing, which fails the test, where an index would read
    // past the end.
    EXPECT_EQ(stand.requestsOfKind("rmsl").at(0).message["uuids"].asString(), "u-7");
    EXPECT_TRUE(stand.requestsOfKind("LSEN").at(0).message["all"].asBool());
}

TEST_F(SaleLogAnswers, AFailureForgetsTheServerTimeOnce) {
    host.clearLog();
    // A failure arrives as a dictionary too, with its reason under "error". That text is what the
    // log line has to repeat.
    eng::Dictionary* failed = answerOf(R"({"error":"HTTP status 503"})");
    CHttpService::sharedHttpService()->onRequestException(failed);
    EXPECT_EQ(record()->serverTime, -1);
    EXPECT_TRUE(host.logContains("request failed: HTTP status 503"));
    // The reset to -1 is logged on each call, so a count of 1 shows that one failure does not
    // reset the time twice.
    EXPECT_EQ(servicetest::countLines(host, "updateServerTime(int64_t serverTime : -1"), 1);
    // A failure may come without a dictionary. It must be accepted and leave the time at -1.
    CHttpService::sharedHttpService()->onRequestException(nullptr);
    EXPECT_EQ(record()->serverTime, -1);
}

TEST(ServiceHost, OnlyAHostAndPortIsTaken) {
    struct Case {
        const char* text;
        bool taken;
    };
    // A port must be a decimal number from 1 to 65535, so 0, 65536, an empty port and "8o" are
    // refused. A second colon is allowed only inside the brackets of an IPv6 address, which must
    // be closed. A scheme, a user, a path or a space rules the text out.
    const Case cases[] = {
        {"127.0.0.1:8080", true},
        {"localhost", true},
        {"service.example.org:80", true},
        {"[::1]:8080", true},
        {"127.0.0.1:0", false},
        {"127.0.0.1:65536", false},
        {"127.0.0.1:", false},
        {"host:80:81", false},
        {"evil.example/path?x=", false},
        {"user@127.0.0.1", false},
        {"http://127.0.0.1", false},
        {"[::1", false},
        {"host:8o", false},
        {"a b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied before each case, so that a refused text is seen to leave nothing behind and not
        // the host of the case before.
        PlatformConfig::setServiceHost("");
        EXPECT_EQ(PlatformConfig::setServiceHost(c.text), c.taken);
        EXPECT_EQ(PlatformConfig::serviceHost(), c.taken ? c.text : "");
    }
    // The setting is static and outlives the test, so it is put back to empty for those that run
    // after it.
    PlatformConfig::setServiceHost("");
}

TEST(ServiceHost, AGameGivenABadHostSendsNothing) {
    service::ServiceStandIn stand;
    TestHost::Options options = servicetest::gameOptions(nullptr);
    options.service = stand.hostAndPort() + "/elsewhere";
    TestHost host(options);
    // The exchange counts as over even if no request could be sent, so a game without a service
    // does not wait for one.
    ASSERT_TRUE(servicetest::stepUntil(host, [] { return record()->serverTimeSynced; }));
    EXPECT_TRUE(host.logContains("is not a host[:port], ignored"));
    EXPECT_TRUE(host.logContains("CHttpRequest: no service host configured"));
    EXPECT_EQ(record()->serverTime, -1);
    host.step(30);
    EXPECT_TRUE(stand.requests().empty());
}

TEST_F(SaleLogAnswers, CreditingOverTheMapRefreshesItsTopBar) {
    // This credit comes before the map is opened, the one below while it is on screen, which is
    // the case under test.
    handle(R"({"out":[{"pid":"free_coins","UUID":"p1"}]})");
    CSceneManager::sharedSceneManager()->nextScene(CMapScene::sharedScene());
    // The change of scene takes frames to complete, and the second answer must not be handled
    // before the map is the current screen.
    ASSERT_TRUE(servicetest::stepUntil(host, [] { return uitest::currentScreen() == CMapScene::sharedScene(); }));
    const int gemsBefore = CRecordManager::sharedRecord()->gems;
    handle(R"({"out":[{"pid":"free_gems","UUID":"p2"}]})");
    // Without a real change in gems, a label that was never refreshed would still match, so the
    // test stops here if nothing was paid.
    ASSERT_GT(CRecordManager::sharedRecord()->gems, gemsBefore);
    EXPECT_EQ(CMapScene::sharedScene()->m_gemsLabel->getString(), std::to_string(CRecordManager::sharedRecord()->gems));
}
