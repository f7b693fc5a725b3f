#pragma once
// The monkey's ledger of coins and gems. Every frame the player's coins and
// gems may only move for a reason the monkey saw from outside the game, and
// by the amount that reason is worth:
//
//   a pack bought         the sandbox store's first success answer to a
//                         request (the pack of the product that request
//                         named), with the game's "BUY_COINS"/"BUY_GEMS" event
//   a free gift paid      a "GET_FREE" event: one free-coins or free-gems
//                         pack, and never more of them in all the run's
//                         launches than the service held sale-log ids of it
//   a level result        a "GAME_PASS" event: the level's coins (and the
//                         award of the stage the pass completes); none for
//                         a fail
//   the start dialog      a life spent on the map's start dialog: the coins
//                         of at most its slots' items
//   a stage award         the award panel comes up: the stage's coins (or
//                         the month's) unless the pass paid them, and no
//                         more stage awards than the record has stages
//                         completed
//   bubbles bought        the level's shots grow by the offer's bubbles: its
//                         gems
//   a lives refill        a "BUY_LIFES" event: its gems, and only while a
//                         life was missing
//
// It also keeps the store honest: the store is never asked while an
// earlier request still waits for its answer.
#include <map>
#include <set>
#include <string>
#include <vector>

struct MonkeyObservation {
    bool booted = false;
    int coins = 0, gems = 0, lives = 0;
    int unlockedLevel = 0;
    enum class Screen { Other, Map, Level } screen = Screen::Other;
    int state = -1;                // the map's or level's state
    int shotsLeft = 0;             // on the level screen
    bool awardShown = false;       // the stage or monthly award panel is up
    bool purchasePending = false;  // the game's own view
};

class MonkeyLedger {
public:
    // A new launch: the requests of the last one died with it.
    void launched();
    // The product a sale log pays, by its id; a repeated id adds nothing.
    void saleLogOffered(const std::string& pid, const std::string& uuid);
    // How many answers the store will give to the requests made from now on
    // (0 for a store that never answers, 2 for one that answers twice).
    // Requests made before (a touch may buy at once) are to be handed in
    // first with `requested`.
    void setAnswersPerRequest(int answers) { m_answersPerRequest = answers; }
    // Store requests the platform stand-in saw, in order, as soon as the
    // monkey sees them; a request made while another waits is the frame's
    // fault.
    void requested(const std::vector<std::string>& products);

    // Checks one frame: what the platform stand-in saw asked and answered
    // since the last frame (new requests, new answers, new analytics event
    // names) against how coins and gems moved from `before` to `after`.
    // False with `fault` set at the first thing that does not add up.
    bool frame(const MonkeyObservation& before, const MonkeyObservation& after,
               const std::vector<std::string>& newRequests, const std::vector<bool>& newAnswers,
               const std::vector<std::string>& newEvents, std::string& fault);

    // A store request that still waits for an answer.
    bool storeOwesAnswer() const;
    int packsBought() const { return m_packsBought; }
    int giftsPaid() const { return m_giftsPaid; }
    int awardsPaid() const { return m_stageAwards + m_monthlyAwards; }

private:
    struct Request {
        std::string product;
        int answersLeft = 0;
        int answersSeen = 0;
    };
    std::vector<Request> m_requests;  // oldest first
    std::string m_requestFault;       // of a request handed in between frames
    int m_answersPerRequest = 1;
    std::map<std::string, std::set<std::string>> m_saleLogIds;  // by product
    std::map<std::string, int> m_giftsByProduct;
    int m_packsBought = 0, m_giftsPaid = 0, m_stageAwards = 0, m_monthlyAwards = 0;
};
