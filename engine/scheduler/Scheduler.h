#pragma once
// Per-frame updates and timers. The director ticks the scheduler once per
// frame with the frame time; nothing runs while the scheduler is paused.
//
// One tick runs, in this order: the action manager (ticked explicitly here,
// before anything else), the per-frame updates, then the timers. Among
// updates lower priority runs first, equal priorities in order of scheduling.
// Timers are keyed by (target, key) and run in order of scheduling.
//
// A timer whose interval is shorter than the tick's dt runs once for every
// whole interval the tick covers (each call gets the interval as its dt), so
// a 1-second timer never loses seconds to a long frame. Interval 0 timers run
// once per tick with the tick's dt.
//
// Scheduling and unscheduling from inside a callback are safe: removals take
// effect at once (a removed entry is not called again), additions start with
// the next tick.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng {

class Scheduler {
public:
    static Scheduler& shared();

    using Callback = std::function<void(float)>;

    void scheduleUpdate(const void* target, int priority, Callback update);
    void unscheduleUpdate(const void* target);

    // interval 0 = every frame; repeat -1 = forever, else runs repeat + 1
    // times; delay before the first run. Re-scheduling an existing key only
    // changes its interval.
    void schedule(const void* target, const std::string& key, Callback callback, float interval, int repeat,
                  float delay);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const void* target, const std::string& key) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Whole-engine pause (background): `tick` does nothing while paused.
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }

    void tick(float dt);

    void unscheduleAll();

private:
    struct Update {
        const void* target;
        int priority;
        unsigned order;
        Callback callback;
        bool removed = false;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        double interval;
        int repeat;
        double delay;
        double elapsed = 0;  // double: sums of 1/60 s steps hit whole seconds
        int timesRun = 0;
        bool useDelay;
        bool removed = false;
    };
    void addUpdateSorted(Update update);
    void runTimer(Timer& timer, float dt);
    void compact();
    Timer* findTimer(const void* target, const std::string& key);

    std::vector<Update> m_updates;
    std::vector<Timer> m_timers;
    std::vector<Update> m_pendingUpdates;  // scheduled during a tick
    std::vector<Timer> m_pendingTimers;
    std::unordered_set<const void*> m_pausedTargets;
    bool m_paused = false;
    bool m_ticking = false;
    unsigned m_nextOrder = 0;
};

}  // namespace eng
