/*
 * Calls per-frame updates, and timers driven by accumulated frame time, from two lists that the
 * callbacks themselves may change. Each list has a pending twin: during the tick's loops additions
 * wait there and removals only set a mark, and compact settles both afterwards. Outside the loops
 * changes reach the lists directly. Targets are compared as plain addresses and never dereferenced
 * here.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/RemovalMarks.h"

namespace eng {
namespace {
// Float frame times summed up land a hair below whole values; this much
// slack lets a 1 s timer fire on the 60th step of 1/60 s.
constexpr double kTimeSlack = 1e-6;

// Priority -1 with order 9 runs before priority 0 with order 2; order decides only between equal
// priorities.
bool updateRunsBefore(int priority, unsigned order, int otherPriority, unsigned otherOrder) {
    return priority != otherPriority ? priority < otherPriority : order < otherOrder;
}
}  // namespace

Scheduler& Scheduler::shared() {
    static Scheduler instance;
    return instance;
}

// --- per-frame updates --------------------------------------------------------

void Scheduler::addUpdateSorted(Update update) {
    // Inserts before the first entry that must run later, which keeps the list sorted without a
    // full sort.
    auto at = std::find_if(m_updates.begin(), m_updates.end(), [&](const Update& u) {
        return updateRunsBefore(update.priority, update.order, u.priority, u.order);
    });
    m_updates.insert(at, std::move(update));
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback update) {
    if (!target || !update) return;
    // One update per target: the old one goes, and the new one gets a fresh order that puts it
    // behind others of its priority.
    unscheduleUpdate(target);
    Update entry{target, priority, m_nextOrder++, std::move(update)};
    if (m_ticking)
        m_pendingUpdates.push_back(std::move(entry));
    else
        addUpdateSorted(std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    bool marked = markRemoved(m_updates, m_pendingUpdates, [&](const Update& u) { return u.target == target; });
    // While ticking, the loops hold references into the lists, and the marked entry may be the
    // very callback that is running, so the sweep waits.
    if (marked && !m_ticking) compact();
}

// --- timers -----------------------------------------------------------------------

Scheduler::Timer* Scheduler::findTimer(const void* target, const std::string& key) {
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& t : *list)
            if (!t.removed && t.target == target && t.key == key) return &t;
    return nullptr;
}

void Scheduler::schedule(const void* target, const std::string& key, Callback callback, float interval, int repeat,
                         float delay) {
    if (!target || !callback) return;
    if (Timer* existing = findTimer(target, key)) {
        // The elapsed time is kept: with 3 s gathered and no delay pending, going from 5 s to 1 s
        // makes the next tick fire three times or more. The new callback, repeat and delay are
        // dropped.
        existing->interval = std::max(0.0f, interval);
        return;
    }
    Timer timer;
    timer.target = target;
    timer.key = key;
    timer.callback = std::move(callback);
    timer.interval = std::max(0.0f, interval);
    timer.repeat = repeat < 0 ? -1 : repeat;
    timer.delay = std::max(0.0f, delay);
    timer.useDelay = delay > 0;
    if (m_ticking)
        m_pendingTimers.push_back(std::move(timer));
    else
        m_timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    bool marked =
        markRemoved(m_timers, m_pendingTimers, [&](const Timer& t) { return t.target == target && t.key == key; });
    if (marked && !m_ticking) compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    bool marked = markRemoved(m_timers, m_pendingTimers, [&](const Timer& t) { return t.target == target; });
    if (marked && !m_ticking) compact();
    unscheduleUpdate(target);
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    // The cast is harmless because findTimer only reads. Pending and paused timers count as
    // scheduled; per-frame updates do not.
    return const_cast<Scheduler*>(this)->findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAll() {
    markRemoved(m_timers, m_pendingTimers, [](const Timer&) { return true; });
    markRemoved(m_updates, m_pendingUpdates, [](const Update&) { return true; });
    if (!m_ticking) compact();
}

// --- pausing ----------------------------------------------------------------------

void Scheduler::pauseTarget(const void* target) {
    // The mark belongs to the address, not to its entries: unscheduling leaves it, and only
    // resumeTarget takes it away.
    if (target) m_pausedTargets.insert(target);
}

void Scheduler::resumeTarget(const void* target) { m_pausedTargets.erase(target); }

bool Scheduler::isTargetPaused(const void* target) const { return m_pausedTargets.count(target) != 0; }

// --- the tick -----------------------------------------------------------------------

void Scheduler::runTimer(Timer& timer, float dt) {
    // `timer` lives in m_timers, which does not grow during a tick (additions
    // wait in the pending list), so the reference stays valid across calls.
    auto exhausted = [&] { return timer.repeat >= 0 && timer.timesRun > timer.repeat; };
    auto fire = [&](float seconds) {
        // Counted before the call, so repeat 0 allows one run and repeat 2 three.
        ++timer.timesRun;
        timer.callback(seconds);
        if (exhausted()) timer.removed = true;
    };

    timer.elapsed += dt;
    if (timer.useDelay) {
        // Delay 0.5, interval 0.2 and dt 0.75: the delayed run leaves 0.25, the loop below fires
        // once more, and 0.05 carries over.
        if (timer.elapsed + kTimeSlack < timer.delay) return;
        timer.useDelay = false;
        timer.elapsed -= timer.delay;
        fire(static_cast<float>(timer.delay));
        if (timer.interval <= 0) {
            timer.elapsed = 0;
            return;  // every-frame timers start with the next tick
        }
    } else if (timer.interval <= 0) {
        timer.elapsed = 0;
        fire(dt);
        return;
    }
    // `removed` is tested each round because a callback may unschedule its own timer or use up its
    // repeats. Interval 0.25 with 0.6 elapsed fires twice and keeps 0.1. A run let through by the
    // slack leaves `elapsed` just below zero, so timers do not drift.
    while (!timer.removed && timer.elapsed + kTimeSlack >= timer.interval) {
        timer.elapsed -= timer.interval;
        fire(static_cast<float>(timer.interval));
    }
}

void Scheduler::tick(float dt) {
    if (m_paused) return;
    if (!(dt >= 0)) dt = 0;  // a negative or NaN frame time would stall every timer
    if (m_ticking) {
        log("Scheduler: tick called from inside a tick, ignored");
        return;
    }
    ActionManager::shared().update(dt);

    // Set after the actions have run: what they schedule goes straight into the lists and gets its
    // first turn in this tick.
    m_ticking = true;
    for (size_t i = 0; i < m_updates.size(); ++i) {
        Update& u = m_updates[i];
        // Checked just before each call, so a callback can pause or remove a target whose turn is
        // still to come in this tick. A paused timer gathers no time.
        if (u.removed || isTargetPaused(u.target)) continue;
        u.callback(dt);
    }
    for (size_t i = 0; i < m_timers.size(); ++i) {
        Timer& t = m_timers[i];
        if (t.removed || isTargetPaused(t.target)) continue;
        runTimer(t, dt);
    }
    m_ticking = false;
    compact();
}

void Scheduler::compact() {
    // Pending updates are sorted in by priority, while pending timers go to the end, which is
    // their order of scheduling.
    sweepRemoved(m_updates, m_pendingUpdates, [this](Update&& u) { addUpdateSorted(std::move(u)); });
    sweepRemoved(m_timers, m_pendingTimers, [this](Timer&& t) { m_timers.push_back(std::move(t)); });
}

}  // namespace eng
