// Balance report: plays every normal level and monthly stage with the
// autoplay player for N seeds, one headless game per run, on all cores, and
// writes a table per level (win rate, stars, median score against the target,
// shots used against the budget) and a PNG chart of win rate and stars.
//
//   gd_balance --game <glimmerdrops> [--seeds N] [--jobs J] [--levels a-b,c]
//              [--report balance.md] [--chart balance.png] [--runs runs.csv]
#include <cairo.h>
#include <json/json.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Runs a batch of separate game processes and condenses their results into tables and a chart. The
// level list and seed count expand into one task per pair, and worker threads claim tasks through
// an atomic counter, each blocking on its own child process. A run's outcome comes back through a
// JSON state dump and a log in a private scratch folder. Results land in slots fixed in advance,
// so the output order doesn't depend on which game ends first. Only after all workers have joined
// are runs grouped by level and written out.
extern char** environ;

namespace {

struct Options {
    std::string game, report = "balance.md", chart = "balance.png";
    std::string runsFile;  // every run as a CSV line, when given
    int seeds = 20;
    // Zero or less lets parseOptions pick a count from the machine's cores.
    int jobs = 0;
    std::vector<int> levels;
};

struct Run {
    int level = 0;
    unsigned seed = 0;
    // Stays false when the process couldn't start or its dump couldn't be parsed. The result
    // fields then keep their zeros and must not enter the averages.
    bool played = false;  // the game ran and wrote its summary
    bool won = false;
    bool cleared = false;  // won, or no bubble left on the field
    int stars = 0, score = 0, target = 0, budget = 0, shots = 0;
};

// A run that leaves this few bubbles unused felt the budget.
constexpr int TIGHT_LEFT = 3;

struct LevelRow {
    int level = 0;
    // Counts played runs only and is the base of every percentage; starCount is indexed by the
    // number of stars.
    int runs = 0, wins = 0, starCount[4] = {};
    int target = 0, budget = 0;
    int medianScore = 0, medianShots = 0, mostShots = 0;
    int outOfBubbles = 0;  // runs lost with the budget spent
    int tight = 0;         // runs that ended with at most TIGHT_LEFT bubbles unused (or ran out)
};

// Numbers above 1000 are the monthly stages. The full set is 72 + 20 = 92 levels, or 1840 games at
// the default 20 seeds.
std::vector<int> allLevels() {
    std::vector<int> levels;
    for (int l = 1; l <= 72; ++l) levels.push_back(l);
    for (int l = 1001; l <= 1020; ++l) levels.push_back(l);
    return levels;
}

bool parseLevels(const std::string& text, std::vector<int>& out) {
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int a = 0, b = 0;
        // The range form is tried first because a plain number would also match the start of "1-3"
        // and lose the rest. The text "1-3,10" yields 1, 2, 3, 10, and a reversed range adds
        // nothing.
        if (std::sscanf(part.c_str(), "%d-%d", &a, &b) == 2) {
            for (int l = a; l <= b; ++l) out.push_back(l);
        } else if (std::sscanf(part.c_str(), "%d", &a) == 1) {
            out.push_back(a);
        } else {
            return false;
        }
    }
    return !out.empty();
}

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches no branch below and is rejected like an
        // unknown one.
        const bool hasValue = i + 1 < argc;
        if (arg == "--game" && hasValue)
            o.game = argv[++i];
        else if (arg == "--seeds" && hasValue)
            o.seeds = std::atoi(argv[++i]);
        else if (arg == "--jobs" && hasValue)
            o.jobs = std::atoi(argv[++i]);
        else if (arg == "--report" && hasValue)
            o.report = argv[++i];
        else if (arg == "--chart" && hasValue)
            o.chart = argv[++i];
        else if (arg == "--runs" && hasValue)
            o.runsFile = argv[++i];
        else if (arg == "--levels" && hasValue) {
            if (!parseLevels(argv[++i], o.levels)) return false;
        } else
            return false;
    }
    if (o.levels.empty()) o.levels = allLevels();
    if (o.jobs <= 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() - 1));
    // atoi turns text that isn't a number into 0, so a malformed seed count is refused here.
    return !o.game.empty() && o.seeds > 0;
}

// A file that can't be opened yields an empty string. play() relies on this: a game that wrote no
// dump fails to parse and counts as unplayed.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One headless game: the level, the autoplay player, the summary at exit.
Run play(const Options& o, const std::filesystem::path& scratch, int level, unsigned seed) {
    Run run;
    run.level = level;
    run.seed = seed;
    // Level and seed name the folder, so games running side by side don't overwrite each other's
    // save data, dump or log.
    const std::filesystem::path dir = scratch / (std::to_string(level) + "_" + std::to_string(seed));
    std::filesystem::create_directories(dir);
    const std::string dump = (dir / "state.json").string(), log = (dir / "log.txt").string();
    // args stores bare pointers into these strings, so they need names that live until the process
    // has been spawned.
    const std::string levelText = std::to_string(level), seedText = std::to_string(seed), data = dir.string();
    std::vector<const char*> args = {o.game.c_str(), "--headless",      "--null-render", "--offline",      "--autoplay",
                                     "--level",      levelText.c_str(), "--seed",        seedText.c_str(), "--data",
                                     data.c_str(),   "--dump-state",    dump.c_str(),    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Order matters: stdout is redirected to the log first, then stderr is made a copy of it. The
    // other way round, stderr would go to this tool's own stdout and disturb the terminal.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, o.game.c_str(), &actions, nullptr, const_cast<char**>(args.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error code directly, and without a child there is nothing to wait
    // for.
    if (spawned != 0) return run;
    int status = 0;
    // Blocks this worker until the game ends and reaps the child. The exit status isn't used; a
    // readable dump decides whether the run counts.
    waitpid(pid, &status, 0);

    Json::Value summary;
    std::istringstream text(slurp(dump));
    Json::CharReaderBuilder reader;
    std::string errors;
    // Leaving here skips the clean-up at the end, so the folder stays until main removes the whole
    // scratch tree.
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
    // The last such line in the log wins. The prefix is 10 characters long, so "autoplay: 37"
    // gives 37; without the line, shots stays 0.
    const size_t at = out.rfind("autoplay: ");
    if (at != std::string::npos) run.shots = std::atoi(out.c_str() + at + 10);
    std::filesystem::remove_all(dir);
    return run;
}

// Works on its own copy, so sorting doesn't disturb the caller's list. An even count takes the
// upper of the two middle values: 10, 20, 30, 40 gives 30.
int median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

LevelRow summarise(int level, const std::vector<Run>& runs) {
    LevelRow row;
    row.level = level;
    std::vector<int> scores, shots;
    for (const Run& r : runs) {
        // Failed runs are left out entirely, so a crash doesn't pass for a loss with score 0.
        if (r.level != level || !r.played) continue;
        ++row.runs;
        // Target and budget are taken to be the same for every run of a level; the last played run
        // sets them.
        row.target = r.target;
        row.budget = r.budget;
        // A win without a star isn't counted here, so this can be lower than the number of runs
        // flagged as won.
        if (r.won && r.stars > 0) ++row.wins;
        // Clamping keeps an unexpected star value inside the four slots.
        ++row.starCount[std::clamp(r.stars, 0, 3)];
        if (!r.cleared) ++row.outOfBubbles;
        // With a budget of 30, a cleared run is tight from 27 shots on. Runs that weren't cleared
        // count regardless, as their shots can be well below the budget when some bubbles cost
        // two.
        if (!r.cleared || r.shots >= r.budget - TIGHT_LEFT) ++row.tight;
        scores.push_back(r.score);
        shots.push_back(r.shots);
        row.mostShots = std::max(row.mostShots, r.shots);
    }
    row.medianScore = median(scores);
    row.medianShots = median(shots);
    return row;
}

// Level 1001 becomes "M1", while 72 stays "72".
std::string levelName(int level) { return level > 1000 ? "M" + std::to_string(level - 1000) : std::to_string(level); }

// A level with no played runs reports 0 instead of dividing by zero.
double rate(int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0; }

void writeReport(const std::string& path, const std::vector<LevelRow>& rows, int seeds) {
    std::ofstream out(path);
    out << "# Balance report\n\n"
        << "The autoplay player on every level, " << seeds << " seeds each (`gd_balance`; see README).\n"
        << "Win: the field cleared with at least one star. Stars 0-3: % of runs. Ran out: runs that spent every\n"
        << "bubble (viruses cost two) with bubbles left on the field; tight %: runs that ran out or ended with\n"
        << TIGHT_LEFT << " shots or fewer to spare.\n\n"
        << "| Level | Win % | 0* | 1* | 2* | 3* | Median score | Target | Score/target | Median shots | Most shots | "
           "Budget | Ran out | Tight % |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    char line[512];
    for (const LevelRow& r : rows) {
        // The arguments must keep the order of the header's 14 columns. Score/target falls back to
        // 0 when no target is known.
        std::snprintf(line, sizeof line,
                      "| %s | %.0f | %.0f | %.0f | %.0f | %.0f | %d | %d | %.2f | %d | %d | %d | %d | %.0f |\n",
                      levelName(r.level).c_str(), rate(r.wins, r.runs), rate(r.starCount[0], r.runs),
                      rate(r.starCount[1], r.runs), rate(r.starCount[2], r.runs), rate(r.starCount[3], r.runs),
                      r.medianScore, r.target, r.target > 0 ? double(r.medianScore) / r.target : 0.0, r.medianShots,
                      r.mostShots, r.budget, r.outOfBubbles, rate(r.tight, r.runs));
        out << line;
    }
}

void writeChart(const std::string& path, const std::vector<LevelRow>& rows) {
    const int barWidth = 10, left = 50, top = 40, plotHeight = 300, bottom = 50;
    // The image widens with the number of levels: 92 rows give 50 + 920 + 20 = 990 pixels.
    const int width = left + barWidth * static_cast<int>(rows.size()) + 20, height = top + plotHeight + bottom;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Stars: stacked shares of 1, 2 and 3 stars under each level's bar.
    const double starColour[4][3] = {{0.85, 0.85, 0.85}, {0.98, 0.80, 0.45}, {0.95, 0.60, 0.15}, {0.70, 0.30, 0.05}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const LevelRow& r = rows[i];
        double y = top + plotHeight;
        // Shares stack upwards from the axis, each starting where the previous one ended. Runs
        // without a star aren't drawn, so the gap above a stack is their share. With 300 pixels of
        // plot, 50 % is 150 high.
        for (int s = 1; s <= 3; ++s) {
            const double h = plotHeight * rate(r.starCount[s], r.runs) / 100;
            cairo_set_source_rgb(cr, starColour[s][0], starColour[s][1], starColour[s][2]);
            cairo_rectangle(cr, left + barWidth * static_cast<double>(i) + 1, y - h, barWidth - 2, h);
            cairo_fill(cr);
            y -= h;
        }
    }
    // Win rate as a line over the bars.
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    cairo_set_line_width(cr, 2);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The half step puts each point over the middle of its bar. Cairo's y axis points down,
        // hence the 1 minus the rate.
        const double x = left + barWidth * (i + 0.5),
                     y = top + plotHeight * (1 - rate(rows[i].wins, rows[i].runs) / 100);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    // Axes, the 70 % line, stage marks and labels.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, left, top + plotHeight);
    cairo_line_to(cr, width - 10, top + plotHeight);
    cairo_stroke(cr);
    const double dash[] = {4, 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    // 70 % up from the axis is 30 % down from the top.
    cairo_move_to(cr, left, top + plotHeight * 0.3);
    cairo_line_to(cr, width - 10, top + plotHeight * 0.3);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int p = 0; p <= 100; p += 25) {
        // The extra 4 pixels lower the baseline so the digits sit roughly level with the value
        // they mark.
        cairo_move_to(cr, 10, top + plotHeight * (1 - p / 100.0) + 4);
        cairo_show_text(cr, (std::to_string(p) + "%").c_str());
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const int level = rows[i].level;
        // Only every eighth normal level is labelled (1, 9, 17 and so on), plus monthly stages 1
        // and 11, because a label is wider than a 10 pixel bar.
        const bool mark = level > 1000 ? level == 1001 || level == 1011 : (level - 1) % 8 == 0;
        if (!mark) continue;
        cairo_move_to(cr, left + barWidth * static_cast<double>(i), top + plotHeight + 14);
        cairo_show_text(cr, levelName(level).c_str());
    }
    cairo_set_font_size(cr, 13);
    cairo_move_to(cr, left, 22);
    cairo_show_text(cr, "Autoplay: win rate (line) and 1, 2, 3 stars (stacked bars) by level; dashed: 70 %");
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: gd_balance --game <glimmerdrops> [--seeds N] [--jobs J] [--levels a-b,c] "
                     "[--report FILE] [--chart FILE] [--runs FILE]\n");
        // Code 2 means bad usage, distinct from 1 for runs that gave no summary.
        return 2;
    }
    // The process id keeps two reports running at once out of each other's folders.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("gd_balance_" + std::to_string(getpid()));
    struct Task {
        int level;
        unsigned seed;
    };
    std::vector<Task> tasks;
    for (int level : o.levels)
        for (int s = 1; s <= o.seeds; ++s) tasks.push_back({level, static_cast<unsigned>(s)});
    // Sized before the threads start, so the vector never reallocates and each worker writes to
    // its own element without a lock.
    std::vector<Run> runs(tasks.size());
    std::atomic<size_t> next{0}, done{0};
    std::mutex printing;
    auto worker = [&] {
        // The atomic increment hands each index to one worker only. A worker stops when its index
        // is past the end.
        for (size_t i; (i = next++) < tasks.size();) {
            runs[i] = play(o, scratch, tasks[i].level, tasks[i].seed);
            const size_t finished = ++done;
            // Taken after the game has finished, so the lock serialises the progress output and
            // not the games.
            std::lock_guard<std::mutex> lock(printing);
            const int filled = static_cast<int>(40 * finished / tasks.size());
            // Redraws only when the bar gains a cell, at every 50th run and at the end. With 1840
            // runs a cell is 46 runs, so run 45 prints nothing and run 46 draws the first mark.
            if (finished != tasks.size() && 40 * (finished - 1) / tasks.size() == 40 * finished / tasks.size() &&
                finished % 50 != 0)
                continue;
            std::fprintf(stderr, "\r[%s%s] %zu/%zu runs", std::string(filled, '#').c_str(),
                         std::string(40 - filled, ' ').c_str(), finished, tasks.size());
        }
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < o.jobs; ++j) pool.emplace_back(worker);
    // Joining makes every result visible to this thread; runs must not be read before it.
    for (std::thread& t : pool) t.join();
    std::fprintf(stderr, "\n");
    // Also clears the folders that failed runs left behind.
    std::filesystem::remove_all(scratch);

    std::vector<LevelRow> rows;
    int unplayed = 0;
    for (const Run& r : runs) unplayed += r.played ? 0 : 1;
    for (int level : o.levels) rows.push_back(summarise(level, runs));
    writeReport(o.report, rows, o.seeds);
    if (!o.runsFile.empty()) {
        std::ofstream csv(o.runsFile);
        csv << "level,seed,played,won,cleared,stars,score,target,budget,shots\n";
        // Rows follow task order, by level and then seed. Unplayed runs are listed too, with
        // played = 0, so failures can be traced to their seed.
        for (const Run& r : runs)
            csv << r.level << ',' << r.seed << ',' << r.played << ',' << r.won << ',' << r.cleared << ',' << r.stars
                << ',' << r.score << ',' << r.target << ',' << r.budget << ',' << r.shots << '\n';
    }
    writeChart(o.chart, rows);
    std::fprintf(stderr, "wrote %s and %s (%d runs without a summary)\n", o.report.c_str(), o.chart.c_str(), unplayed);
    // The reports are written even when runs failed, so a script has to check the exit code to
    // notice incomplete data.
    return unplayed == 0 ? 0 : 1;
}
