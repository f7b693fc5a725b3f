#pragma once
// Routes touches (already in design coordinates) to the registered delegates.
// Registration changes made while a touch is being dispatched take effect
// after that dispatch, except that a removed delegate is not called again
// even within the dispatch (it may be gone right after removing itself).
//
// While dispatch is disabled, new touches are ignored; touches already down
// still get their moves and ends, so claimers finish cleanly.
//
// Bad sequences from the host are logged and dropped: moves and ends of
// unknown finger ids are ignored; a second begin for an id that is still
// down cancels the old touch first.
#include <map>
#include <set>
#include <vector>

#include "engine/input/Touch.h"

namespace eng {

class TouchDispatcher {
public:
    static TouchDispatcher& shared();

    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallows);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeDelegate(StandardTouchDelegate* delegate);
    // Also forgets the touches still down (a finger that never lifted).
    void removeAllDelegates();
    void setDispatchEnabled(bool enabled) { m_enabled = enabled; }
    bool isDispatchEnabled() const { return m_enabled; }

    // Input from the host: one finger id each.
    void touchBegan(int id, const Point& designLocation);
    void touchMoved(int id, const Point& designLocation);
    void touchEnded(int id, const Point& designLocation);
    void touchCancelled(int id, const Point& designLocation);

    ~TouchDispatcher();

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dropTouches();
    void dispatch(Phase phase, int id, const Point& location);
    void applyPendingChanges();

    struct Targeted {
        TargetedTouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned order;
        std::set<Touch*> claimed;
        bool removed = false;
    };
    struct Standard {
        StandardTouchDelegate* delegate;
        int priority;
        unsigned order;
        bool removed = false;
    };
    template <typename Entry>
    static void insertByPriority(std::vector<Entry>& list, Entry entry);
    bool isRegistered(const TargetedTouchDelegate* delegate) const;
    bool isRegistered(const StandardTouchDelegate* delegate) const;

    std::vector<Targeted> m_targeted;
    std::vector<Standard> m_standard;
    std::map<int, Touch*> m_touches;
    bool m_enabled = true;
    int m_dispatchDepth = 0;
    unsigned m_nextOrder = 0;
    std::vector<Targeted> m_pendingTargeted;
    std::vector<Standard> m_pendingStandard;
};

}  // namespace eng
