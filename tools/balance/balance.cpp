// Balance report: plays every normal level and monthly stage with the
// autoplay player for N seeds, one headless game per run, on all cores, and
// writes a table per level (win rate, stars, median score against the target,
// shots used against the budget) and a PNG chart of win rate and stars.
//
//   gd_balance --game <glimmerdrops> [--seeds N] [--jobs J] [--levels a-b,c]
//              [--report balance.md] [--chart balance.png] [--runs runs.csv]
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BalanceRuns.h"

namespace {

using namespace balance;

// Zero jobs and an empty level list are placeholders that parseOptions() replaces with defaults.
struct Options {
    std::string game, report = "balance.md", chart = "balance.png";
    std::string runsFile;  // every run as a CSV line, when given
    int seeds = 20;
    int jobs = 0;
    std::vector<int> levels;
};

// The 72 normal levels and 20 monthly stages; at the default 20 seeds that makes 1840 runs.
std::vector<int> allLevels() {
    std::vector<int> levels;
    for (int l = 1; l <= 72; ++l) levels.push_back(l);
    for (int l = 1001; l <= 1020; ++l) levels.push_back(l);
    return levels;
}

// Appends to `out`, so a repeated --levels option adds to the earlier one. "1-3,1001" gives 1, 2,
// 3, 1001. A range whose end lies below its start adds nothing, and a list that leaves `out` empty
// is refused.
bool parseLevels(const std::string& text, std::vector<int>& out) {
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int a = 0, b = 0;
        // The range form has to be tried first, since the single-number form would also accept
        // "5-9" and read just 5.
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
        // A flag given as the last argument has no value, matches no branch and ends in the usage
        // message.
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
    // Leaves one hardware thread free for the rest of the machine: 8 threads give 7 jobs.
    if (o.jobs <= 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() - 1));
    // atoi turns text that is no number into 0, so a malformed seed count is refused here as well.
    return !o.game.empty() && o.seeds > 0;
}

// Writes one Markdown table row per LevelRow, in the order given. Percentages are shares of the
// played runs, so a level with fewer played runs than `seeds` is still measured against what it
// has.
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
        // The column order has to match the header above, and the argument order has to match the
        // format. A target of 0 prints a ratio of 0.00 instead of dividing by it.
        std::snprintf(line, sizeof line,
                      "| %s | %.0f | %.0f | %.0f | %.0f | %.0f | %d | %d | %.2f | %d | %d | %d | %d | %.0f |\n",
                      levelName(r.level).c_str(), rate(r.wins, r.runs), rate(r.starCount[0], r.runs),
                      rate(r.starCount[1], r.runs), rate(r.starCount[2], r.runs), rate(r.starCount[3], r.runs),
                      r.medianScore, r.target, r.target > 0 ? double(r.medianScore) / r.target : 0.0, r.medianShots,
                      r.mostShots, r.budget, r.outOfBubbles, rate(r.tight, r.runs));
        out << line;
    }
}

// Paints in layers: bars first, then the win line over them, then axes and text on top, since
// later cairo drawing covers earlier drawing. Bars, line and labels share the same mapping, with
// 100 % at y = 40 and 0 % at y = 340.
void writeChart(const std::string& path, const std::vector<LevelRow>& rows) {
    const int barWidth = 10, left = 50, top = 40, plotHeight = 300, bottom = 50;
    // The picture widens by 10 pixels per row; 92 rows give 50 + 920 + 20 = 990 pixels.
    const int width = left + barWidth * static_cast<int>(rows.size()) + 20, height = top + plotHeight + bottom;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Stars: stacked shares of 1, 2 and 3 stars under each level's bar.
    const double starColour[4][3] = {{0.85, 0.85, 0.85}, {0.98, 0.80, 0.45}, {0.95, 0.60, 0.15}, {0.70, 0.30, 0.05}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const LevelRow& r = rows[i];
        // Cairo's y axis points down, so the stack starts at the bottom of the plot and y shrinks
        // by each segment's height. A 30 % share is 90 pixels high and spans 340 to 250 when it
        // comes first.
        double y = top + plotHeight;
        // Starts at one star: the share of runs without stars stays as blank space above the
        // stack.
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
        // The half step puts the point over the middle of its bar.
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
    // 70 % lies 30 % below the top of the plot, at y = 40 + 90 = 130.
    cairo_move_to(cr, left, top + plotHeight * 0.3);
    cairo_line_to(cr, width - 10, top + plotHeight * 0.3);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int p = 0; p <= 100; p += 25) {
        // Text is placed by its baseline, so 4 pixels down roughly centres the label on its
        // height. The divisor is a double because integer division would give 0 for each step
        // below 100.
        cairo_move_to(cr, 10, top + plotHeight * (1 - p / 100.0) + 4);
        cairo_show_text(cr, (std::to_string(p) + "%").c_str());
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const int level = rows[i].level;
        // Bars are too narrow for a label each, so labels go to levels 1, 9, 17 and so on, and to
        // monthly stages 1 and 11.
        const bool mark = level > 1000 ? level == 1001 || level == 1011 : (level - 1) % 8 == 0;
        if (!mark) continue;
        cairo_move_to(cr, left + barWidth * static_cast<double>(i), top + plotHeight + 14);
        cairo_show_text(cr, levelName(level).c_str());
    }
    cairo_set_font_size(cr, 13);
    cairo_move_to(cr, left, 22);
    cairo_show_text(cr, "Autoplay: win rate (line) and 1, 2, 3 stars (stacked bars) by level; dashed: 70 %");
    // Has to come before the surface is destroyed, once all drawing is done.
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

// Returns 2 for bad options, 1 when a run gave no summary and 0 otherwise. The report and chart
// are written even when some runs failed.
int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: gd_balance --game <glimmerdrops> [--seeds N] [--jobs J] [--levels a-b,c] "
                     "[--report FILE] [--chart FILE] [--runs FILE]\n");
        return 2;
    }
    // The process id keeps reports running at the same time out of each other's folders.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("gd_balance_" + std::to_string(getpid()));
    std::vector<Task> tasks;
    // Seeds run from 1 to N for every level, so two reports with the same options play the same
    // tasks. The CSV follows this order too, because playAll() keeps it.
    for (int level : o.levels)
        for (int s = 1; s <= o.seeds; ++s) tasks.push_back({level, static_cast<unsigned>(s)});
    std::mutex printing;
    const std::vector<Run> runs = playAll(Game{o.game, ""}, scratch, tasks, o.jobs, [&](size_t finished, size_t total) {
        // The callback runs on the worker threads, so the lock keeps their output from mixing.
        std::lock_guard<std::mutex> lock(printing);
        const int filled = static_cast<int>(40 * finished / total);
        // Redraws when the bar gains a cell, at every 50th run and at the end. With 200 runs, run
        // 4 gives 160 / 200 = 0 cells and is skipped, while run 5 gives 1 and is drawn.
        if (finished != total && 40 * (finished - 1) / total == 40 * finished / total && finished % 50 != 0) return;
        std::fprintf(stderr, "\r[%s%s] %zu/%zu runs", std::string(filled, '#').c_str(),
                     std::string(40 - filled, ' ').c_str(), finished, total);
    });
    std::fprintf(stderr, "\n");
    // Safe to delete only now: playAll() has joined its threads, so no run is using its folder.
    // This also clears the folders that runs without a summary left behind.
    std::filesystem::remove_all(scratch);

    std::vector<LevelRow> rows;
    int unplayed = 0;
    for (const Run& r : runs) unplayed += r.played ? 0 : 1;
    // One row per requested level even if none of its runs was played; such a row holds zeros.
    for (int level : o.levels) rows.push_back(summarise(level, runs));
    writeReport(o.report, rows, o.seeds);
    if (!o.runsFile.empty()) {
        std::ofstream csv(o.runsFile);
        csv << "level,seed,played,won,cleared,stars,score,target,budget,shots\n";
        for (const Run& r : runs)
            csv << r.level << ',' << r.seed << ',' << r.played << ',' << r.won << ',' << r.cleared << ',' << r.stars
                << ',' << r.score << ',' << r.target << ',' << r.budget << ',' << r.shots << '\n';
    }
    writeChart(o.chart, rows);
    std::fprintf(stderr, "wrote %s and %s (%d runs without a summary)\n", o.report.c_str(), o.chart.c_str(), unplayed);
    return unplayed == 0 ? 0 : 1;
}
