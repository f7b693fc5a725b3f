// The budget and target the editor's verdict suggests are tune.py's: the
// same run sets handed to the script's own functions and to the C++ port
// give the same numbers, across the levels whose shares differ (early,
// stage openers, late, monthly) and runs that ran out, bound or never bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/balance/BalanceRuns.h"
#include "support/TempDir.h"

namespace {

// One case for the comparison: the level's current budget and target with the runs to judge them
// by. `what` serves only the failure messages.
struct RunSet {
    const char* what;
    int level, budget, target;
    std::vector<balance::Run> runs;
};

// Fills just the fields the script's rows carry, plus `played` and `won`; `won` follows `cleared`,
// and the rest keep their defaults.
balance::Run run(bool cleared, int shots, int score, int budget) {
    balance::Run r;
    r.played = true;
    r.cleared = r.won = cleared;
    r.shots = shots;
    r.score = score;
    r.budget = budget;
    return r;
}

// Three run sets for each of the six levels, then one in which no run cleared: 19 in all.
std::vector<RunSet> runSets() {
    std::vector<RunSet> sets;
    const int levels[] = {1, 9, 17, 40, 72, 1001};
    for (int level : levels) {
        std::vector<balance::Run> ranOut, neverBound, bound;
        for (int i = 0; i < 20; ++i) {
            // Every third run fails, 7 of 20, and shots go from 20 up to the whole budget of 24.
            ranOut.push_back(run(i % 3 != 0, 20 + i % 5, 3000 + 137 * i, 24));
            // Since 7 and 20 share no factor, (i * 7) % 20 takes each value from 0 to 19 once: the
            // scores are distinct, 5000 to 9769, but not in rising order.
            neverBound.push_back(run(true, 10 + i % 4, 5000 + 251 * ((i * 7) % 20), 30));
            // Only run 4 fails, and shots stay at 22 to 24, just under the budget of 25.
            bound.push_back(run(i != 4, 22 + i % 3, 4200 + 55 * i, 25));
        }
        sets.push_back({"ran out", level, 24, 5000, ranOut});
        sets.push_back({"never bound", level, 30, 6000, neverBound});
        sets.push_back({"bound", level, 25, 4000, bound});
    }
    // With no cleared run, both sides must agree on what to suggest without one.
    sets.push_back({"nothing cleared", 12, 20, 7000, {run(false, 20, 900, 20), run(false, 20, 1300, 20)}});
    return sets;
}

TEST(BalanceTune, SuggestsWhatTunePySuggests) {
    TempDir dir("gd-tune");
    const std::vector<RunSet> sets = runSets();
    std::ofstream cases(dir.file("cases.txt"));
    for (const RunSet& s : sets) {
        // One line per set: four header numbers, then four per run, so run i starts at v[4 + 4 *
        // i] in the script.
        cases << s.level << ' ' << s.budget << ' ' << s.target << ' ' << s.runs.size();
        for (const balance::Run& r : s.runs)
            cases << ' ' << r.cleared << ' ' << r.shots << ' ' << r.score << ' ' << r.budget;
        cases << '\n';
    }
    // Closing flushes the buffered lines before the script opens the file.
    cases.close();
    // `tune.read` is replaced so that the budget and target come from the case's line.
    const std::string script =
        dir.write("run.py",
                  "import sys\n"
                  "sys.path.insert(0, sys.argv[1])\n"
                  "import tune\n"
                  "for line in open(sys.argv[2]):\n"
                  "    v = [int(x) for x in line.split()]\n"
                  "    level, budget, target, n = v[:4]\n"
                  "    rows = [dict(cleared=v[4 + 4 * i], shots=v[5 + 4 * i],\n"
                  "                 score=v[6 + 4 * i], budget=v[7 + 4 * i]) for i in range(n)]\n"
                  "    tune.read = lambda path, key: budget if key == 'bubbles' else target\n"
                  "    print(tune.tune_budget(level, rows), tune.tune_target(level, rows))\n");
    const std::string command = "python3 " + script + " " + GD_SOURCE_DIR + "/tools/balance " + dir.file("cases.txt");
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string printed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) printed += buffer;
    const int status = pclose(out);
    // A script that fails after printing something is not skipped; the loop below then stops at
    // the first missing pair.
    if (status != 0 && printed.empty()) GTEST_SKIP() << "no python3 to run tune.py";
    std::istringstream lines(printed);
    // The script prints one pair per input line, so the sets are matched by order alone.
    for (const RunSet& s : sets) {
        int budget = 0, target = 0;
        ASSERT_TRUE(lines >> budget >> target) << s.what << " level " << s.level;
        EXPECT_EQ(balance::tunedBudget(s.level, s.budget, s.runs), budget) << s.what << " level " << s.level;
        EXPECT_EQ(balance::tunedTarget(s.level, s.target, s.runs), target) << s.what << " level " << s.level;
    }
}

}  // namespace
