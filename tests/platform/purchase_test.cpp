// Store purchases through the headless game: the waiting box, the one credit
// per purchase, failures, no network, a platform without a store, and
// reports that arrive from another thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/CPlatformCallbacks.h"
#include "platform/InPurchase.h"
#include "record/CRecordManager.h"
#include "shell/QPLKit.h"
#include "ui/UiTestSupport.h"

using uitest::cache;

namespace {

// Stands in for the screen that buys: it keeps every completion it is told.
struct Buyer {
    struct Done {
        std::string productId;
        bool success;
    };
    std::vector<Done> done;
    void purchaseDone(const std::string& productId, bool success) { done.push_back({productId, success}); }
};

bool waitingBoxUp() { return cache()->UINodeByName("NETWORK_CONNECTING") != nullptr; }

class PurchaseTest : public ::testing::Test {
protected:
    void boot(bool online, HostOptions::Answer store = HostOptions::Answer::Ok) {
        TestHost::Options options = uitest::options(online);
        options.store = store;
        host = std::make_unique<TestHost>(options);
        host->step(2);
    }
    void buy(const char* productId) {
        InPurchase::sharedInPurchase()->makePayment(productId, &buyer, &Buyer::purchaseDone);
    }
    std::unique_ptr<TestHost> host;
    Buyer buyer;
};

}  // namespace

TEST_F(PurchaseTest, ASuccessCreditsOnceWithTheStoredIdAndClosesTheBox) {
    boot(true);
    buy("gmdrops_gem3");
    EXPECT_TRUE(waitingBoxUp());
    EXPECT_EQ(host->platform().paymentRequests, std::vector<std::string>{"gmdrops_gem3"});
    host->stepSeconds(0.5f);
    EXPECT_TRUE(buyer.done.empty());  // the sandbox store takes about a second
    EXPECT_TRUE(waitingBoxUp());

    host->stepSeconds(0.6f);
    ASSERT_EQ(buyer.done.size(), 1u);
    EXPECT_EQ(buyer.done[0].productId, "gmdrops_gem3");
    EXPECT_TRUE(buyer.done[0].success);
    EXPECT_FALSE(waitingBoxUp());
    EXPECT_TRUE(host->logContains("------------------ purchase completed ------------------"));
    EXPECT_FALSE(InPurchase::sharedInPurchase()->isPending());
    EXPECT_EQ(InPurchase::sharedInPurchase()->productId, "");

    // A repeated or late report of the same purchase credits nothing.
    Java_com_manvex_common_AppPlatform_nativePaymentResult(nullptr, nullptr, true);
    host->step(1);
    EXPECT_EQ(buyer.done.size(), 1u);
    EXPECT_TRUE(host->logContains("InPurchase: no purchase is pending, the report is ignored"));
}

TEST_F(PurchaseTest, AFailedPurchaseClosesTheBoxAndCreditsNothing) {
    boot(true, HostOptions::Answer::Fail);
    const int coins = CRecordManager::sharedRecord()->coins;
    buy("gmdrops_coins2");
    host->stepSeconds(1.2f);
    EXPECT_TRUE(buyer.done.empty());
    EXPECT_FALSE(waitingBoxUp());
    EXPECT_FALSE(InPurchase::sharedInPurchase()->isPending());
    EXPECT_EQ(CRecordManager::sharedRecord()->coins, coins);
    // A success reported after the failure finds nothing to credit.
    Java_com_manvex_common_AppPlatform_nativePaymentResult(nullptr, nullptr, true);
    EXPECT_TRUE(buyer.done.empty());
}

TEST_F(PurchaseTest, WithoutANetworkTheErrorBoxShowsAndTheStoreIsNeverAsked) {
    boot(false);
    buy("gmdrops_gem1");
    host->stepSeconds(1.2f);
    EXPECT_NE(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
    EXPECT_FALSE(waitingBoxUp());
    EXPECT_TRUE(host->platform().paymentRequests.empty());
    EXPECT_FALSE(InPurchase::sharedInPurchase()->isPending());
    EXPECT_TRUE(buyer.done.empty());
}

TEST_F(PurchaseTest, APlatformWithoutAStoreOrAdsLeavesNoBoxUp) {
    boot(true);
    host->platform().removeMethod("com/manvex/common/AppPlatform", "paymentActivity", "(Ljava/lang/String;)V");
    host->platform().removeMethod("com/manvex/common/AppPlatform", "displayFlurryAds", "(Ljava/lang/String;)V");
    buy("gmdrops_gem2");
    EXPECT_FALSE(waitingBoxUp());
    EXPECT_FALSE(InPurchase::sharedInPurchase()->isPending());
    EXPECT_TRUE(buyer.done.empty());
    EXPECT_TRUE(host->logContains("jni:此函数不存在"));

    QPLKit::getFree("free_coins", true);
    EXPECT_FALSE(waitingBoxUp());
    // The player can go on: a tap reaches the title below.
    host->clearLog();
    host->tap(160, 240);
    host->step(2);
    EXPECT_TRUE(host->logContains("CMenuScene::touch end"));
}

TEST_F(PurchaseTest, AReportFromAnotherThreadIsDeliveredOnTheNextFrame) {
    boot(true, HostOptions::Answer::Never);
    buy("gmdrops_coins5");
    host->stepSeconds(2);
    EXPECT_TRUE(waitingBoxUp());  // the store has not answered

    std::thread store([] { Java_com_manvex_common_AppPlatform_nativePaymentResult(nullptr, nullptr, true); });
    store.join();
    EXPECT_TRUE(buyer.done.empty());
    EXPECT_TRUE(waitingBoxUp());
    host->step(1);
    ASSERT_EQ(buyer.done.size(), 1u);
    EXPECT_EQ(buyer.done[0].productId, "gmdrops_coins5");
    EXPECT_FALSE(waitingBoxUp());
}

// One request at a time behind the waiting box: a purchase or a free offer
// started while another one waits is refused with a log line and asks
// nothing of the platform; the first one is answered and credited alone.
TEST_F(PurchaseTest, ASecondPurchaseOrFreeOfferWhileOneWaitsIsRefused) {
    const struct {
        bool firstIsPurchase, secondIsPurchase;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        boot(true);
        buyer.done.clear();
        const std::string label = std::string(c.firstIsPurchase ? "purchase" : "free offer") + " then " +
                                  (c.secondIsPurchase ? "purchase" : "free offer");
        if (c.firstIsPurchase)
            buy("gmdrops_gem1");
        else
            QPLKit::getFree("free_gems", true);
        host->clearLog();
        if (c.secondIsPurchase)
            buy("gmdrops_gem5");
        else
            QPLKit::getFree("free_coins", true);
        EXPECT_TRUE(host->logContains(std::string(c.secondIsPurchase ? "gmdrops_gem5" : "free_coins") + " refused, " +
                                      (c.firstIsPurchase ? "gmdrops_gem1" : "free_gems") + " is still waiting"))
            << label;
        EXPECT_EQ(host->platform().paymentRequests.size(), c.firstIsPurchase ? 1u : 0u) << label;
        EXPECT_EQ(host->platform().adRequests.size(), c.firstIsPurchase ? 0u : 1u) << label;
        EXPECT_TRUE(waitingBoxUp()) << label;

        host->stepSeconds(1.2f);
        EXPECT_FALSE(waitingBoxUp()) << label;
        ASSERT_EQ(buyer.done.size(), c.firstIsPurchase ? 1u : 0u) << label;
        if (c.firstIsPurchase) {
            EXPECT_EQ(buyer.done[0].productId, "gmdrops_gem1") << label;
        }
        // With the answer in, the next request starts.
        buy("gmdrops_gem2");
        EXPECT_TRUE(waitingBoxUp()) << label;
        EXPECT_EQ(host->platform().paymentRequests.back(), "gmdrops_gem2") << label;
        host.reset();
    }
}

// A late or repeated answer of the ad space must not close the box of the
// purchase that waits now.
TEST_F(PurchaseTest, AnAdAnswerNeverClosesThePurchasesWaitingBox) {
    boot(true, HostOptions::Answer::Never);
    buy("gmdrops_coins3");
    QPLKit::getFreeSuccess();
    QPLKit::getFreeFailed();
    EXPECT_TRUE(waitingBoxUp());
    EXPECT_TRUE(host->logContains("no free offer is waiting, the ad space's answer is ignored"));
    Java_com_manvex_common_AppPlatform_nativePaymentResult(nullptr, nullptr, true);
    host->step(1);
    ASSERT_EQ(buyer.done.size(), 1u);
    EXPECT_EQ(buyer.done[0].productId, "gmdrops_coins3");
    EXPECT_FALSE(waitingBoxUp());
}
