#pragma once
// The bot's verdict on an edited level: the autoplay player plays it on a
// number of seeds in the background (one headless game per run, as
// gd_balance plays), and what the balance report shows for a level comes
// out, with the budget and target the runs suggest.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../balance/BalanceRuns.h"

namespace editor {

struct VerdictResult {
    balance::LevelRow row;
    int suggestedBudget = 0, suggestedTarget = 0;
    int unplayed = 0;  // runs that wrote no summary
};

class Verdict {
public:
    static constexpr int SEEDS = 20;

    // Starts the runs of `levelId` in the game `game` (seeds 1..seeds).
    Verdict(balance::Game game, int levelId, int seeds = SEEDS, int jobs = defaultJobs());
    // Runs not yet started are dropped; the ones in flight finish first.
    ~Verdict();

    size_t finished() const { return m_finished; }
    size_t total() const { return m_total; }
    bool done() const { return m_done; }
    // Valid once done().
    VerdictResult result() const;

    // All cores but one, at most four.
    static int defaultJobs();

private:
    balance::Game m_game;
    int m_levelId;
    std::atomic<size_t> m_finished{0};
    size_t m_total;
    std::atomic<bool> m_done{false}, m_stop{false};
    mutable std::mutex m_lock;
    VerdictResult m_result;
    std::thread m_worker;
};

}  // namespace editor
