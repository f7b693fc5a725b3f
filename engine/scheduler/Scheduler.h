#pragma once
// Per-frame updates and timers. The director ticks the scheduler once per
// frame with the frame time; nothing runs while the scheduler is paused.
//
// Timers are keyed by (target, key). Updates run before timers; among updates
// lower priority runs first, equal priorities in order of scheduling.
#include <functional>
#include <string>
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
    void schedule(const void* target, const std::string& key, Callback callback, float interval,
                  int repeat, float delay);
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
        float interval;
        int repeat;
        float delay;
        float elapsed = 0;
        int timesRun = 0;
        bool useDelay;
        bool removed = false;
    };
    std::vector<Update> m_updates;
    std::vector<Timer> m_timers;
    std::vector<const void*> m_pausedTargets;
    bool m_paused = false;
    bool m_ticking = false;
    unsigned m_nextOrder = 0;
};

}  // namespace eng
