/*
 * Accounts for the moves of coins and gems between two observations, and for the order of the
 * store's requests and answers. `frame` matches answers to the requests kept so far, takes the
 * worth of packs, refills and bubbles out of the two differences, then searches for gifts, an
 * award and a start spend that explain the rest. Requests and gift counts outlast a frame, so an
 * answer may come long after its request. `requested` returns nothing, so its fault waits for the
 * next `frame` to report it.
 */
#include "monkey/MonkeyLedger.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "map/CMapScene.h"
#include "data/ItemCode.h"
#include "record/CRecordManager.h"
#include "record/Economy.h"

namespace {

constexpr const char* kFreeCoins = "free_coins";
constexpr const char* kFreeGems = "free_gems";
// A level pays its collected coins and its stars' coins; no level holds
// anything near this.
constexpr int kMostResultCoins = 100000;

// The coins the start dialog may take: those of at most its slots' items,
// each item once.
const std::set<int>& startSpends() {
    // Built once, on the first call. Each bit of `mask` stands for one item, and mask 0 gives the
    // sum 0, a start without items. With prices 10, 20 and 30 and two slots the set would be 0,
    // 10, 20, 30, 40 and 50, but not 60.
    static const std::set<int> spends = [] {
        std::set<int> sums;
        const int items = static_cast<int>(sizeof ITEM_COINS / sizeof ITEM_COINS[0]);
        for (int mask = 0; mask < (1 << items); ++mask) {
            int sum = 0, chosen = 0;
            for (int i = 0; i < items; ++i)
                if (mask & (1 << i)) sum += ITEM_COINS[i], ++chosen;
            if (chosen <= ItemCode::SLOTS) sums.insert(sum);
        }
        return sums;
    }();
    return spends;
}

struct Pack {
    int coins = 0, gems = 0;
    bool known = false;
};

// Starts at row 1 because `frame` takes row 0 as the worth of a free gift. An unlisted product
// gives a pack of zeros, so whatever the game credits for it stays in the difference to be
// explained.
Pack packOf(const std::string& product) {
    Pack pack;
    for (int row = 1; row < 6; ++row) {
        if (product == COINS_PRODUCTS[row]) pack = {COINS_BUY_NUM[row], 0, true};
        if (product == GEMS_PRODUCTS[row]) pack = {0, GEMS_BUY_NUM[row], true};
    }
    return pack;
}

int countOf(const std::vector<std::string>& events, const char* name) {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text.empty() ? "none" : text;
}

}  // namespace

// Sale-log ids, gift counts and award totals stay, as their limits span launches. The answers per
// request stay too, since the store's script carries over.
void MonkeyLedger::launched() {
    m_requests.clear();
    m_requestFault.clear();
}

void MonkeyLedger::saleLogOffered(const std::string& pid, const std::string& uuid) { m_saleLogIds[pid].insert(uuid); }

void MonkeyLedger::requested(const std::vector<std::string>& products) {
    for (const std::string& product : products) {
        // Each request is added before the next one is looked at, so two in one call already make
        // a fault. Only the first fault is kept. A request that gets no answers blocks the store
        // until the next launch; one that gets two stops blocking after its first.
        for (const Request& r : m_requests)
            if (r.answersSeen == 0 && m_requestFault.empty())
                m_requestFault = "the store was asked for " + product + " while the purchase of " + r.product +
                                 " was still waiting for its answer";
        m_requests.push_back({product, m_answersPerRequest, 0});
    }
}

bool MonkeyLedger::storeOwesAnswer() const {
    for (const Request& r : m_requests)
        if (r.answersSeen == 0) return true;
    return false;
}

bool MonkeyLedger::frame(const MonkeyObservation& before, const MonkeyObservation& after,
                         const std::vector<std::string>& newRequests, const std::vector<bool>& newAnswers,
                         const std::vector<std::string>& newEvents, std::string& fault) {
    // --- the store ---------------------------------------------------------------
    // The answers of a frame come before its new requests (the platform
    // delivers them at the frame's start).
    std::vector<std::string> paidProducts;
    for (bool success : newAnswers) {
        // An answer belongs to the oldest request with answers left. With two answers due, a
        // request's first success pays its pack and the second is used up on the same request
        // without paying again.
        auto owner =
            std::find_if(m_requests.begin(), m_requests.end(), [](const Request& r) { return r.answersLeft > 0; });
        if (owner == m_requests.end()) {
            fault = "the store answered with no request waiting";
            return false;
        }
        if (success && owner->answersSeen == 0) paidProducts.push_back(owner->product);
        ++owner->answersSeen;
        --owner->answersLeft;
    }
    // A request that was promised no answer has none left but has seen none either; it must stay,
    // or `storeOwesAnswer` would forget it.
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                    [](const Request& r) { return r.answersLeft == 0 && r.answersSeen > 0; }),
                     m_requests.end());
    requested(newRequests);
    if (!m_requestFault.empty()) {
        fault = m_requestFault;
        return false;
    }
    if (!before.booted || !after.booted) return true;

    // --- what coins and gems may have moved by --------------------------------------
    int coins = after.coins - before.coins, gems = after.gems - before.gems;
    // The credit has to come in the same frame as the answer that paid for it, one event for each
    // paid pack.
    const int bought = countOf(newEvents, "BUY_COINS") + countOf(newEvents, "BUY_GEMS");
    if (bought != static_cast<int>(paidProducts.size())) {
        fault = "the store paid for " + std::to_string(paidProducts.size()) + " pack(s) (" + listed(paidProducts) +
                ") but the game credited " + std::to_string(bought);
        return false;
    }
    for (const std::string& product : paidProducts) {
        const Pack pack = packOf(product);
        coins -= pack.coins;
        gems -= pack.gems;
        ++m_packsBought;
    }
    const int refills = countOf(newEvents, "BUY_LIFES");
    if (refills > 0 && before.lives >= CRecordManager::MAX_LIVES) {
        fault = "a lives refill was sold with every life already there (" + std::to_string(before.lives) + " lives)";
        return false;
    }
    gems += refills * LIFE_REFILL_GEMS;
    // The bubbles are read from the shots alone. Both observations must be on the level screen, or
    // the shots of a level just opened could pass for a purchase.
    const bool bubblesBought = before.screen == MonkeyObservation::Screen::Level &&
                               after.screen == MonkeyObservation::Screen::Level &&
                               after.shotsLeft - before.shotsLeft == BUBBLES_BOUGHT;
    if (bubblesBought) gems += BUBBLES_PRICE_GEMS;

    const int gifts = countOf(newEvents, "GET_FREE");
    const bool award = after.awardShown && !before.awardShown;
    const bool started = before.screen == MonkeyObservation::Screen::Map && before.state == CMapScene::STATE_READY &&
                         after.lives == before.lives - 1;
    const bool passed = countOf(newEvents, "GAME_PASS") > 0;
    // Only named in the fault's text. It loosens nothing: without a "GAME_PASS" the coins must add
    // up exactly.
    const bool result = countOf(newEvents, "GAME_RESULT") > 0;

    // Which free gifts (a of coins, the rest of gems), which award and which
    // start spend make the rest add up.
    // A stage's award may also have been paid with the win that completed
    // the stage (inside that result's coins); its panel then pays nothing.
    const std::vector<int> awards =
        award ? std::vector<int>{0, STAGE_AWARD_COINS, CMapScene::MONTHLY_REWARD_COINS} : std::vector<int>{0};
    // A named set lets both arms of the choice below be lvalues of one type, so the cached table
    // is referred to and not copied.
    const std::set<int> noSpend{0};
    const std::set<int>& spends = started ? startSpends() : noSpend;
    // Two gifts are tried as 0, 1 and 2 packs of coins. The gems must come out exactly, so one
    // free gem pack's worth of them leaves only the split with one of each.
    for (int a = 0; a <= gifts; ++a) {
        const int b = gifts - a;
        if (gems - b * GEMS_BUY_NUM[0] != 0) continue;
        // No award is tried first. In a frame with a pass, the award's coins are then taken as
        // part of the result whenever they fit its range, and no award is counted.
        for (int awardCoins : awards)
            for (int spend : spends) {
                // A spend is added back: coins going from 300 to 180 on a start with 120 of items
                // give -120 + 120 = 0.
                const int rest = coins - a * COINS_BUY_NUM[0] - awardCoins + spend;
                const bool fits = passed ? rest >= 0 && rest <= kMostResultCoins : rest == 0;
                if (!fits) continue;
                // Found: the gifts against the ids the service held.
                m_giftsByProduct[kFreeCoins] += a;
                m_giftsByProduct[kFreeGems] += b;
                m_giftsPaid += gifts;
                // The first fit is final; a limit broken from here on is a fault, and no other
                // split is tried.
                for (const char* pid : {kFreeCoins, kFreeGems})
                    if (m_giftsByProduct[pid] > static_cast<int>(m_saleLogIds[pid].size())) {
                        fault = std::string("the service's ") + pid + " sale logs were paid " +
                                std::to_string(m_giftsByProduct[pid]) + " times for " +
                                std::to_string(m_saleLogIds[pid].size()) + " ids";
                        return false;
                    }
                if (awardCoins == STAGE_AWARD_COINS) ++m_stageAwards;
                if (awardCoins == CMapScene::MONTHLY_REWARD_COINS) ++m_monthlyAwards;
                // Whole stages only: at 15 levels a stage, 44 unlocked levels allow two stage
                // awards.
                if (m_stageAwards > after.unlockedLevel / CMapScene::LEVELS_PER_STAGE) {
                    fault = std::to_string(m_stageAwards) + " stage awards paid with " +
                            std::to_string(after.unlockedLevel) + " levels passed";
                    return false;
                }
                return true;
            }
    }
    fault = "coins " + std::to_string(before.coins) + " -> " + std::to_string(after.coins) + ", gems " +
            std::to_string(before.gems) + " -> " + std::to_string(after.gems) + ", lives " +
            std::to_string(before.lives) + " -> " + std::to_string(after.lives) +
            " with no reason that adds up (events: " + listed(newEvents) + "; store paid: " + listed(paidProducts) +
            (award ? "; award panel up" : "") + (started ? "; a level started" : "") +
            (bubblesBought ? "; bubbles bought" : "") + (result ? "; a level result" : "") + ")";
    return false;
}
