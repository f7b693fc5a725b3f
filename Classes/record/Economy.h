#pragma once
// The economy's process-wide tables: what each shop row (and each free offer,
// which pays the first row) gives.

// Gems of the gem shop's rows; row 0 is also the free gems offer.
constexpr int GEMS_BUY_NUM[6] = {22, 22, 46, 120, 750, 1380};
// Coins of the coin shop's rows; row 0 is also the free coins offer.
constexpr int COINS_BUY_NUM[6] = {2800, 2800, 5800, 15800, 120000, 230000};

// Store products of the shops' rows (row 0 is the free offer, no product).
constexpr const char* GEMS_PRODUCTS[6] = {
    "", "gmdrops_gem1", "gmdrops_gem2", "gmdrops_gem3", "gmdrops_gem4", "gmdrops_gem5"};
constexpr const char* COINS_PRODUCTS[6] = {
    "", "gmdrops_coins1", "gmdrops_coins2", "gmdrops_coins3", "gmdrops_coins4", "gmdrops_coins5"};

// Coins each item costs at the level start, by item id.
constexpr int ITEM_COINS[7] = {1000, 2200, 5000, 2500, 1200, 1200, 3800};
// Coins a completed stage of eight levels pays, once.
constexpr int STAGE_AWARD_COINS = 1000;
// Lives a refill of the lives dialog costs in gems, and what it fills up to.
constexpr int LIFE_REFILL_GEMS = 8;
