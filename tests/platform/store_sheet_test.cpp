// The shops' prices come from the platform's store (a price lookup through
// the bridge, answered by the sandbox store's product table), and the
// sandbox store asks the player on its own confirmation sheet before it
// answers a purchase, as a phone's store does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/StoreSheet.h"
#include "map/map_support.h"

using namespace maptest;

namespace {

// What a row shows when it has no usable price: the product is not sold, the platform has no
// lookup, or the answer cannot be a price. A literal amount here would promise the player
// something the store never quoted.
const char* const NO_PRICE = "\u2013";

// Reads the price label (tag 4) of the rows tagged 2 to 6, in row order, so index 0 is the first
// pack. Row 1 is left out because in the coins shop it is the free offer, which has no such label.
// The chain of calls has no null checks, so callers first assert that the shop node exists.
std::vector<std::string> rowPrices(const char* shop) {
    std::vector<std::string> prices;
    for (int row = 2; row <= 6; ++row) prices.push_back(labelText(node(shop)->getChildByTag(row)->getChildByTag(4)));
    return prices;
}

// Asks the sheet itself where its button lies, so the tests do not depend on its layout. The
// failed assertion returns from this helper and not from the test, which then goes on without a
// tap; the callers' isShown checks catch that.
void tapSheetButton(TestHost& host, bool buy) {
    float x = 0, y = 0;
    ASSERT_TRUE(StoreSheet::buttonPosition(buy, x, y));
    host.tap(x, y);
    host.step(1);
}

}  // namespace

// Each case starts a host of its own, so a change to the product table cannot reach the next case.
// The script runs with the map already open but before a shop is, so the expected prices hold only
// if they are looked up after that point.
TEST(StorePrices, EachPackRowShowsThePriceTheStoreAsksAndNeverAMadeUpOne) {
    const std::string longPrice(200, '9');
    const struct Case {
        const char* what;
        std::function<void(DesktopPlatform&)> script;
        std::vector<std::string> gems, coins;
    } cases[] = {
        {"the sandbox store's table",
         [](DesktopPlatform&) {},
         {"$0.99", "$1.99", "$4.99", "$24.99", "$39.99"},
         {"$0.99", "$1.99", "$4.99", "$29.99", "$49.99"}},
        {"a pack the store does not sell",
         [](DesktopPlatform& p) {
             // The later entries move down by one, yet rows 5 and 6 must keep $24.99 and $39.99: a
             // price belongs to its product and not to a position in the table.
             p.products.erase(p.products.begin() + 2);  // gmdrops_gem3
         },
         {"$0.99", "$1.99", NO_PRICE, "$24.99", "$39.99"},
         {"$0.99", "$1.99", "$4.99", "$29.99", "$49.99"}},
        {"a platform without the price lookup",
         [](DesktopPlatform& p) {
             p.removeMethod("com/manvex/common/AppPlatform", "getProductPrice",
                            "(Ljava/lang/String;)Ljava/lang/String;");
         },
         std::vector<std::string>(5, NO_PRICE), std::vector<std::string>(5, NO_PRICE)},
        {"answers that are no price",
         [longPrice](DesktopPlatform& p) {
             // The five gem packs come first in the table, so index 0 is the first gem pack and
             // index 5 the first coin pack. One answer is far too long for a label and the other
             // holds a line break; both must end as a dash while the neighbouring rows stay as
             // they were.
             p.products[0].price = longPrice;
             p.products[5].price = "1\n2";
         },
         {NO_PRICE, "$1.99", "$4.99", "$24.99", "$39.99"},
         {NO_PRICE, "$1.99", "$4.99", "$29.99", "$49.99"}},
    };
    for (const Case& c : cases) {
        TestHost host(onlineOptions());
        openMapWith(host, 100, 10, 5);
        c.script(host.platform());
        press(host, "map_top", 0);
        ASSERT_NE(node("add_gems"), nullptr) << c.what;
        EXPECT_EQ(rowPrices("add_gems"), c.gems) << c.what;
        press(host, "add_gems", 0);
        press(host, "map_top", 2);
        ASSERT_NE(node("add_coins"), nullptr) << c.what;
        EXPECT_EQ(rowPrices("add_coins"), c.coins) << c.what;
        // The free offer's row names no price.
        EXPECT_EQ(node("add_coins")->getChildByTag(1)->getChildByTag(4), nullptr) << c.what;
    }
}

TEST(StoreSheet, TheStoreAsksOnItsOwnModalSheetAndAnswersThePlayersChoice) {
    // Row 6 is the fifth gem pack. Buying it takes the gems from 10 to 1390, and refusing leaves
    // them at 10.
    const struct {
        bool buy;
        int gemsAfter;
    } cases[] = {{true, 10 + 1380}, {false, 10}};
    for (const auto& c : cases) {
        TestHost host(onlineOptions(HostOptions::Answer::Ask));
        openMapWith(host, 100, 10, 5);
        press(host, "map_top", 0);
        tapRowButton(host, "add_gems", 6, 2);
        ASSERT_TRUE(StoreSheet::isShown());
        EXPECT_EQ(host.platform().paymentRequests, std::vector<std::string>{"gmdrops_gem5"});
        EXPECT_NE(node("NETWORK_CONNECTING"), nullptr);
        EXPECT_TRUE(host.logContains("StoreSheet: gmdrops_gem5 for $39.99, waiting for the player"));

        // The sheet is modal: the shop's rows, its close button and the map's
        // gear beside it take nothing, and the store waits for the player.
        tapRowButton(host, "add_gems", 2, 2);
        press(host, "add_gems", 0);
        press(host, "map_setting", 0);
        // The wait shows that neither time nor the blocked taps answer for the player: the sheet
        // is still up and the request count is still one.
        host.stepSeconds(3);
        EXPECT_TRUE(StoreSheet::isShown());
        EXPECT_EQ(host.platform().paymentRequests.size(), 1u);
        EXPECT_NE(node("add_gems"), nullptr);
        EXPECT_FALSE(map()->m_settingsOpen);
        EXPECT_EQ(record()->gems, 10);

        tapSheetButton(host, c.buy);
        EXPECT_FALSE(StoreSheet::isShown()) << c.buy;
        // The sheet closes with the tap, but the outcome is checked after 1.5 s, by when the
        // purchase must be settled and the connecting notice gone whichever button was chosen.
        host.stepSeconds(1.5f);
        EXPECT_EQ(record()->gems, c.gemsAfter) << c.buy;
        EXPECT_EQ(eventCount(host, "BUY_GEMS"), c.buy ? 1 : 0) << c.buy;
        EXPECT_EQ(node("NETWORK_CONNECTING"), nullptr) << c.buy;
        EXPECT_EQ(map()->state, CMapScene::STATE_GEMS_SHOP) << c.buy;
    }
}

// The back key on the sheet cancels the purchase, as on a phone, and leaves
// the shop open.
TEST(StoreSheet, TheBackKeyCancelsThePurchase) {
    TestHost host(onlineOptions(HostOptions::Answer::Ask));
    openMapWith(host, 100, 10, 5);
    press(host, "map_top", 2);
    tapRowButton(host, "add_coins", 3, 2);
    ASSERT_TRUE(StoreSheet::isShown());
    // No step follows the key before the next check, so the sheet has to close while the key event
    // is being handled.
    host.host().keyDown(HostKey::Escape);
    EXPECT_FALSE(StoreSheet::isShown());
    host.stepSeconds(1.5f);
    EXPECT_EQ(record()->coins, 100);
    EXPECT_EQ(node("NETWORK_CONNECTING"), nullptr);
    EXPECT_NE(node("add_coins"), nullptr);
    EXPECT_TRUE(host.logContains("StoreSheet: the player cancelled the purchase"));
}

TEST(StoreShot, AShopWithItsPricesAndTheStoresConfirmationSheet) {
    TestHost host(onlineOptions(HostOptions::Answer::Ask, true, true));
    openMapWith(host, 900, 3, 2, 3);
    press(host, "map_top", 0);
    host.stepSeconds(0.5f);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("store_gems_shop_prices_en")));
    press(host, "add_gems", 0);
    press(host, "map_top", 2);
    host.stepSeconds(0.5f);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("store_coins_shop_prices_en")));
    // Row 5 is the fourth coin pack, since the packs start at row 2, so the sheet in the picture
    // is for the $29.99 product.
    tapRowButton(host, "add_coins", 5, 2);
    ASSERT_TRUE(StoreSheet::isShown());
    host.stepSeconds(0.5f);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("store_sheet_en")));
}
