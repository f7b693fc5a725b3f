// Free rewards across launches: a sale log is paid once however its removal
// fares, only from an answer that is exactly one JSON document, and a few
// thousand of them are paid and removed within a phone's open-file limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "network/CHttpService.h"
#include "network/SaleLogLedger.h"
#include "network/ServiceTestSupport.h"

using servicetest::record;
using servicetest::savedRecordInt;
using servicetest::stepUntil;

namespace {

constexpr int kCoinsOffset = 16;
constexpr int kNewRecordCoins = 10000;
constexpr int kFreeCoins = 2800;

// The soft limit of open files lowered for the test's life.
class FileLimit {
public:
    explicit FileLimit(rlim_t files) {
        getrlimit(RLIMIT_NOFILE, &m_old);
        struct rlimit lowered = m_old;
        lowered.rlim_cur = files;
        m_set = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~FileLimit() { setrlimit(RLIMIT_NOFILE, &m_old); }
    bool set() const { return m_set; }

private:
    struct rlimit m_old {};
    bool m_set = false;
};

// Until the game has nothing left to remove and no request is out.
bool settleRemovals(TestHost& host, double seconds = 8) {
    return stepUntil(
        host,
        [] {
            return CHttpService::sharedHttpService()->removalsWaiting() == 0 &&
                   eng::HttpClient::shared().pendingCount() == 0;
        },
        seconds);
}

}  // namespace

TEST(SaleLogLedger, ASaleLogWhoseRemovalFailedIsNotPaidAtTheNextLaunch) {
    service::ServiceStandIn stand;
    stand.addSaleLog("free_coins", "r-1");
    stand.scriptNext(service::Script::Gzip);       // the launch's "lssl"
    stand.scriptNext(service::Script::Status500);  // its "rmsl" fails
    TestHost host(servicetest::gameOptions(&stand));
    ASSERT_TRUE(stepUntil(host, [&] { return stand.requestsOfKind("rmsl").size() == 1; }));
    ASSERT_TRUE(settleRemovals(host));
    EXPECT_EQ(record()->coins, kNewRecordCoins + kFreeCoins);
    ASSERT_EQ(stand.saleLogs().size(), 1u);  // still listed
    EXPECT_TRUE(CHttpService::sharedHttpService()->ledger().contains("r-1"));

    host.restart();
    ASSERT_TRUE(stepUntil(host, [&] { return stand.requestsOfKind("rmsl").size() == 2; }));
    ASSERT_TRUE(settleRemovals(host));
    EXPECT_EQ(record()->coins, kNewRecordCoins + kFreeCoins);
    EXPECT_EQ(savedRecordInt(host, kCoinsOffset), kNewRecordCoins + kFreeCoins);
    EXPECT_TRUE(stand.saleLogs().empty());
    EXPECT_FALSE(CHttpService::sharedHttpService()->ledger().contains("r-1"));

    // Once removed it is gone from the ledger's file too.
    host.restart();
    ASSERT_TRUE(stepUntil(host, [] { return record()->serverTimeSynced; }));
    ASSERT_TRUE(settleRemovals(host));
    EXPECT_TRUE(CHttpService::sharedHttpService()->ledger().ids().empty());
    EXPECT_EQ(record()->coins, kNewRecordCoins + kFreeCoins);
}

TEST(SaleLogLedger, OnlyAnAnswerThatIsOneJsonDocumentPays) {
    const std::string answer = R"({"out":[{"pid":"free_coins","UUID":"t-1"}],"tm":5000})";
    struct Case {
        const char* name;
        std::string body;
        int credited;
    };
    const Case cases[] = {
        {"one document", answer, 1},
        {"one document and white space", answer + " \n\t", 1},
        {"two documents", answer + answer, 0},
        {"a document and text", answer + " and more", 0},
        {"a document and a bracket", answer + "]", 0},
        {"a document and a number", answer + " 7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service::ServiceStandIn stand;
        stand.addSaleLog("free_coins", "t-1");
        stand.answerNext({200, service::gzipText(c.body)});
        TestHost host(servicetest::gameOptions(&stand));
        ASSERT_TRUE(stepUntil(host, [] { return record()->serverTimeSynced; }));
        ASSERT_TRUE(settleRemovals(host));
        EXPECT_EQ(record()->coins, kNewRecordCoins + c.credited * kFreeCoins);
        EXPECT_EQ(savedRecordInt(host, kCoinsOffset), kNewRecordCoins + c.credited * kFreeCoins);
        EXPECT_EQ(stand.requestsOfKind("rmsl").size(), size_t(c.credited));
        EXPECT_EQ(record()->serverTime, c.credited ? 5000 : -1);
    }
}

// A ledger or a record that cannot be read (here a folder in its place)
// leaves every sale log where it is: nothing paid, nothing removed, until a
// launch that can keep what it pays.
TEST(SaleLogLedger, AnUnreadableLedgerOrRecordPaysAndRemovesNothing) {
    struct Case {
        const char* file;
        const char* logLine;
    };
    const Case cases[] = {
        {SaleLogLedger::FILE_NAME, "cannot be read; no sale log is paid"},
        {CRecordManager::RECORD_FILE_NAME, "the record cannot be saved, no sale log is handled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        service::ServiceStandIn stand;
        stand.addSaleLog("free_gems", "u-1");
        TempDir dir("gd-ledger");
        ASSERT_EQ(::mkdir(dir.file(c.file).c_str(), 0755), 0);
        TestHost::Options options = servicetest::gameOptions(&stand);
        options.dataDir = dir.path();
        TestHost host(options);
        ASSERT_TRUE(stepUntil(host, [] { return record()->serverTimeSynced; }));
        ASSERT_TRUE(settleRemovals(host));
        EXPECT_EQ(record()->gems, 20);
        EXPECT_TRUE(stand.requestsOfKind("rmsl").empty());
        EXPECT_EQ(stand.saleLogs().size(), 1u);
        EXPECT_TRUE(host.logContains(c.logLine));
    }
}

// 2400 free coins under a 256 open-file limit: removals go out a few at a
// time, a quit in the middle leaves the rest to the next launch, and every
// sale log pays exactly once over the two launches.
TEST(SaleLogLedger, ThousandsOfSaleLogsPayOnceEachAcrossTwoLaunchesUnderAFileLimit) {
    constexpr int kLogs = 2400;
    service::ServiceStandIn stand;
    for (int i = 0; i < kLogs; ++i) stand.addSaleLog("free_coins", "s" + std::to_string(i));
    FileLimit limit(256);
    ASSERT_TRUE(limit.set());
    TestHost host(servicetest::gameOptions(&stand));
    ASSERT_TRUE(stepUntil(
        host, [&] { return stand.saleLogs().size() < kLogs / 2; }, 30));
    EXPECT_EQ(record()->coins, kNewRecordCoins + kLogs * kFreeCoins);
    host.quit();  // removals still waiting
    ASSERT_FALSE(stand.saleLogs().empty());

    host.launch();
    ASSERT_TRUE(stepUntil(
        host, [&] { return stand.saleLogs().empty(); }, 30));
    ASSERT_TRUE(settleRemovals(host));
    EXPECT_EQ(record()->coins, kNewRecordCoins + kLogs * kFreeCoins);
    EXPECT_EQ(savedRecordInt(host, kCoinsOffset), kNewRecordCoins + kLogs * kFreeCoins);
    EXPECT_TRUE(CHttpService::sharedHttpService()->ledger().ids().empty());
    EXPECT_EQ(servicetest::countLines(host, "Too many open files"), 0);
}
