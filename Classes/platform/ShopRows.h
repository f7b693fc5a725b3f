#pragma once
// The rows of the gems and coins shops, which the world map and the level
// screen (its too-few-gems alert) open from the same layout documents: row 1
// the free offer, rows 2..6 the store's packs. Filling them and crediting a
// finished store purchase are the same on both screens.
#include <string>

namespace eng {
class Node;
}  // namespace eng

namespace ShopRows {

constexpr int ROWS = 6;
constexpr int FREE_ROW = 1;

// Rows 1..6 of the gem shop (`gems`) or the coin shop `shop`: amounts
// ("%d Gems" / "%d Coins"), the packs' prices as the platform's store asks
// them, row 1 only while the kit offers free packs. Nothing without a shop.
void fill(eng::Node* shop, bool gems);

// The end of a store purchase of `productId`: a success credits the pack it
// names (coins or gems, saturating) and saves the record; a product that is
// none of the packs credits nothing.
void credit(const std::string& productId, bool success);

}  // namespace ShopRows
