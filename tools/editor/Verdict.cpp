/*
 * Plays one level over many seeds on a background thread and boils the runs down to a report row
 * and suggested numbers. The constructor starts the worker, which publishes progress through
 * atomics and its result under a mutex. A caller polls done() before taking result(), and
 * destruction stops and joins the worker.
 */
#include "Verdict.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace editor {

int Verdict::defaultJobs() {
    // hardware_concurrency() may return 0 when unknown; the clamp turns that -1 into 1 job.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

Verdict::Verdict(balance::Game game, int levelId, int seeds, int jobs)
    : m_game(std::move(game)), m_levelId(levelId), m_total(static_cast<size_t>(std::max(1, seeds))) {
    m_worker = std::thread([this, seeds, jobs] {
        std::vector<balance::Task> tasks;
        for (int s = 1; s <= seeds; ++s) tasks.push_back({m_levelId, static_cast<unsigned>(s)});
        // Together with the process id, the counter gives each verdict its own scratch folder.
        static std::atomic<int> made{0};
        const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                              ("gd_verdict_" + std::to_string(getpid()) + "_" + std::to_string(made++));
        const std::vector<balance::Run> runs = balance::playAll(
            m_game, scratch, tasks, jobs, [this](size_t finished, size_t) { m_finished = finished; }, &m_stop);
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
        VerdictResult result;
        result.row = balance::summarise(m_levelId, runs);
        for (const balance::Run& r : runs) result.unplayed += r.played ? 0 : 1;
        result.suggestedBudget = balance::tunedBudget(m_levelId, result.row.budget, runs);
        result.suggestedTarget = balance::tunedTarget(m_levelId, result.row.target, runs);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_result = result;
        }
        // Set after the result is stored, so done() implies a complete result().
        m_done = true;
    });
}

Verdict::~Verdict() {
    m_stop = true;
    if (m_worker.joinable()) m_worker.join();
}

VerdictResult Verdict::result() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_result;
}

}  // namespace editor
