#pragma once
// Registries whose callbacks may unregister entries while the registry walks
// them (the scheduler, the action manager, the touch dispatcher) never erase
// during a walk: they mark the entry `removed`, the walk skips marked
// entries, and the marks are swept once no walk is under way. Entries added
// during a walk wait in a second list and join the live one afterwards.
#include <algorithm>
#include <vector>

namespace eng {

// Marks every unmarked entry of both lists that `matches`; true when any was.
template <typename Entry, typename Match>
bool markRemoved(std::vector<Entry>& live, std::vector<Entry>& waiting, Match matches) {
    bool marked = false;
    for (auto* list : {&live, &waiting})
        for (Entry& entry : *list)
            if (!entry.removed && matches(entry)) entry.removed = marked = true;
    return marked;
}

// Once no walk is under way: erases the marked live entries, then moves the
// unmarked waiting ones into the live list through `admit` (which keeps the
// registry's order).
template <typename Entry, typename Admit>
void sweepRemoved(std::vector<Entry>& live, std::vector<Entry>& waiting, Admit admit) {
    live.erase(std::remove_if(live.begin(), live.end(), [](const Entry& e) { return e.removed; }), live.end());
    std::vector<Entry> arrivals;
    arrivals.swap(waiting);
    for (Entry& entry : arrivals)
        if (!entry.removed) admit(std::move(entry));
}

}  // namespace eng
