#pragma once
// Autoplay runs of the game binary and what the balance report makes of
// them: one headless game per run (a child process), a level's row of the
// report, and the budget and target the runs suggest (the rule of tune.py).
// gd_balance and the level editor's verdict both play through here.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace balance {

struct Run {
    int level = 0;
    unsigned seed = 0;
    bool played = false;  // the game ran and wrote its summary
    bool won = false;
    bool cleared = false;  // won, or no bubble left on the field
    int stars = 0, score = 0, target = 0, budget = 0, shots = 0;
};

// A run that leaves this few bubbles unused felt the budget.
constexpr int TIGHT_LEFT = 3;

struct LevelRow {
    int level = 0;
    int runs = 0, wins = 0, starCount[4] = {};
    int target = 0, budget = 0;
    int medianScore = 0, medianShots = 0, mostShots = 0;
    int outOfBubbles = 0;  // runs lost with the budget spent
    int tight = 0;         // runs that ended with at most TIGHT_LEFT bubbles unused (or ran out)
};

struct Game {
    std::string binary;     // the glimmerdrops program
    std::string resources;  // a resource root of its own (--resources), empty for the build's
};

// One headless game of `level` (1..72, 1001..1020) with the autoplay player
// and `seed`, in a folder of its own below `scratch`.
Run play(const Game& game, const std::filesystem::path& scratch, int level, unsigned seed);

struct Task {
    int level;
    unsigned seed;
};
// Plays every task on `jobs` threads; `progress(finished, total)` after each
// run (on the thread that ran it). A set `stop` leaves the runs not yet
// started unplayed.
std::vector<Run> playAll(const Game& game, const std::filesystem::path& scratch, const std::vector<Task>& tasks,
                         int jobs, const std::function<void(size_t, size_t)>& progress,
                         const std::atomic<bool>* stop = nullptr);

// The report's row of `level` from the runs played of it.
LevelRow summarise(int level, const std::vector<Run>& runs);

// "12", or "M3" for monthly stage 1003.
std::string levelName(int level);
double rate(int part, int whole);

// The budget the runs of `level` suggest for a level whose budget is
// `budget`: up when the player ran out too often, down to the longest cleared
// run when the budget never bound. Only played runs count.
int tunedBudget(int level, int budget, const std::vector<Run>& runs);
// The target the runs suggest: the score beaten by the share of cleared runs
// that should earn three stars, low enough that nearly every cleared run
// earns one; `target` when no run cleared the field.
int tunedTarget(int level, int target, const std::vector<Run>& runs);

}  // namespace balance
