/*
 * Runs the game as headless child processes and turns the results into per-level statistics and
 * tuning suggestions. A pool of threads claims tasks from a shared counter; each run spawns one
 * process, waits for it, then reads the JSON summary and log it left in its own folder. A run that
 * yields no usable summary stays marked unplayed, and the statistics and suggestions skip such
 * runs. Suggestions come from shares and quantiles of the played runs, compared with goals that
 * depend on the level number.
 */
#include "BalanceRuns.h"

#include <fcntl.h>
#include <json/json.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace balance {

namespace {

// A file that can't be opened gives empty text, which play() then rejects as JSON.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes a copy because sorting reorders it. An even count gives the upper middle value: 1, 2, 3, 4
// yields 3.
int median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// --- the rule of tools/balance/tune.py --------------------------------------------------
constexpr double ONE_STAR = 0.4;  // share of the target that earns the first star
// Floors for what tunedBudget() and tunedTarget() suggest when the runs call for a change.
constexpr int LOWEST_BUDGET = 8, LOWEST_TARGET = 100;

// Share of runs the player should clear within the budget.
double clearShare(int level) {
    if (level > 1000) return 0.8;
    const int index = level - 1;
    if (index < 16) return 0.95;
    // From level 17 on, the first level of each group of eight keeps 0.9; the others slide down to
    // 0.81 at level 72.
    return index % 8 == 0 ? 0.9 : 0.85 - 0.04 * index / 71;
}

// Share of cleared runs that earn three stars.
double threeStarShare(int level) {
    if (level > 1000) return 0.15;
    const int index = level - 1;
    const double share = 0.5 - 0.38 * index / 71;
    return share + (index % 8 == 0 ? 0.08 : 0);
}

// Nearest-rank quantile, so the result is a value that occurred. With 20 values and q = 0.08,
// ceil(1.6) - 1 = 1 picks the second smallest; the clamp keeps q = 0 at the first.
int quantile(std::vector<int> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = std::ceil(q * static_cast<double>(values.size())) - 1;
    return values[static_cast<size_t>(std::min(static_cast<double>(values.size() - 1), std::max(0.0, at)))];
}

std::vector<Run> playedRuns(const std::vector<Run>& runs) {
    std::vector<Run> out;
    for (const Run& r : runs)
        if (r.played) out.push_back(r);
    return out;
}

}  // namespace

Run play(const Game& game, const std::filesystem::path& scratch, int level, unsigned seed) {
    Run run;
    // Set before anything can fail, so that an unplayed run still tells which task it was.
    run.level = level;
    run.seed = seed;
    const std::filesystem::path dir = scratch / (std::to_string(level) + "_" + std::to_string(seed));
    std::filesystem::create_directories(dir);
    const std::string dump = (dir / "state.json").string(), log = (dir / "log.txt").string();
    // These strings must outlive the spawn: args holds bare pointers into them.
    const std::string levelText = std::to_string(level), seedText = std::to_string(seed), data = dir.string();
    std::vector<const char*> args = {game.binary.c_str(), "--headless", "--null-render",   "--offline",
                                     "--autoplay",        "--level",    levelText.c_str(), "--seed",
                                     seedText.c_str(),    "--data",     data.c_str(),      "--dump-state",
                                     dump.c_str()};
    if (!game.resources.empty()) {
        args.push_back("--resources");
        args.push_back(game.resources.c_str());
    }
    // The argument array has to end with a null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the open of descriptor 1, so that stderr joins stdout in the log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, game.binary.c_str(), &actions, nullptr, const_cast<char**>(args.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    // The child must have ended before its summary and log are read; waiting also reaps it.
    waitpid(pid, &status, 0);

    Json::Value summary;
    std::istringstream text(slurp(dump));
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!Json::parseFromStream(reader, text, &summary, &errors) || !summary.isMember("level")) return run;
    const Json::Value& l = summary["level"];
    run.played = true;
    run.won = l["won"].asBool();
    // Only a cleared field wins; a bubble of the final fire still in the air
    // when the summary is written does not make a won run one that ran out.
    run.cleared = run.won || l["bubbles"].empty();
    run.stars = run.won ? l["stars"].asInt() : 0;
    run.score = l["score"].asInt();
    run.target = l["target"].asInt();
    run.budget = l["budget"].asInt();
    const std::string out = slurp(log);
    const size_t at = out.rfind("autoplay: ");
    // Skips the 10 characters of the marker. The last marker in the log counts, and without one
    // shots stays 0.
    if (at != std::string::npos) run.shots = std::atoi(out.c_str() + at + 10);
    std::filesystem::remove_all(dir);
    return run;
}

std::vector<Run> playAll(const Game& game, const std::filesystem::path& scratch, const std::vector<Task>& tasks,
                         int jobs, const std::function<void(size_t, size_t)>& progress, const std::atomic<bool>* stop) {
    // Sized up front so that each worker writes its own slot without a lock, and the results keep
    // the order of the tasks.
    std::vector<Run> runs(tasks.size());
    std::atomic<size_t> next{0}, done{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < tasks.size();) {
            // Tasks skipped by a stop are still counted below, so progress reaches the total.
            if (stop && *stop) {
                runs[i].level = tasks[i].level;
                runs[i].seed = tasks[i].seed;
            } else {
                runs[i] = play(game, scratch, tasks[i].level, tasks[i].seed);
            }
            const size_t finished = ++done;
            if (progress) progress(finished, tasks.size());
        }
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < std::max(1, jobs); ++j) pool.emplace_back(worker);
    // The worker refers to locals of this function, so every thread has to finish before it
    // returns.
    for (std::thread& t : pool) t.join();
    return runs;
}

// Filters by level itself, so it accepts the mixed runs of a whole report. Target and budget come
// from the last played run of the level.
LevelRow summarise(int level, const std::vector<Run>& runs) {
    LevelRow row;
    row.level = level;
    std::vector<int> scores, shots;
    for (const Run& r : runs) {
        if (r.level != level || !r.played) continue;
        ++row.runs;
        row.target = r.target;
        row.budget = r.budget;
        if (r.won && r.stars > 0) ++row.wins;
        ++row.starCount[std::clamp(r.stars, 0, 3)];
        if (!r.cleared) ++row.outOfBubbles;
        if (!r.cleared || r.shots >= r.budget - TIGHT_LEFT) ++row.tight;
        scores.push_back(r.score);
        shots.push_back(r.shots);
        row.mostShots = std::max(row.mostShots, r.shots);
    }
    row.medianScore = median(scores);
    row.medianShots = median(shots);
    return row;
}

std::string levelName(int level) { return level > 1000 ? "M" + std::to_string(level - 1000) : std::to_string(level); }

// Percentage that gives 0 for an empty whole, so a level without played runs yields zeros instead
// of a division by zero.
double rate(int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0; }

int tunedBudget(int level, int budget, const std::vector<Run>& runs) {
    const std::vector<Run> rows = playedRuns(runs);
    if (rows.empty()) return budget;
    const double n = static_cast<double>(rows.size());
    int ranOut = 0, tight = 0, most = 0;
    bool anyCleared = false;
    for (const Run& r : rows) {
        ranOut += r.cleared ? 0 : 1;
        tight += (!r.cleared || r.shots >= r.budget - TIGHT_LEFT) ? 1 : 0;
        if (r.cleared) most = anyCleared ? std::max(most, r.shots) : r.shots;
        anyCleared = anyCleared || r.cleared;
    }
    const double ranOutShare = ranOut / n, tightShare = tight / n, allowed = 1 - clearShare(level);
    // Grows by at least 2. On level 1 the allowed share is 0.05; with 4 of 20 runs out of bubbles
    // the excess 0.15 * 25 = 3.75 rounds up to 4, so the budget rises by 5.
    if (ranOutShare > allowed) return budget + 1 + static_cast<int>(std::ceil((ranOutShare - allowed) * 25));
    // The budget never binds: take it down to the cleared runs' longest.
    if (tightShare < 0.05 && anyCleared) return std::max(LOWEST_BUDGET, std::min(budget - 1, most + 1));
    return budget;
}

int tunedTarget(int level, int target, const std::vector<Run>& runs) {
    std::vector<int> scores;
    for (const Run& r : playedRuns(runs))
        if (r.cleared) scores.push_back(r.score);
    if (scores.empty()) return target;
    double suggested = quantile(scores, 1 - threeStarShare(level));
    // Caps the target so that the low-end score still reaches the first star: a score of 500 there
    // allows at most 500 / 0.4 = 1250.
    suggested = std::min(suggested, quantile(scores, 0.08) / ONE_STAR);
    // Python's round: halves go to the even neighbour, as nearbyint does.
    return std::max(LOWEST_TARGET, static_cast<int>(std::nearbyint(suggested / 10.0)) * 10);
}

}  // namespace balance
