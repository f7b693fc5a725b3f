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

template <typename Entry>
void eraseRemoved(std::vector<Entry>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.removed; }), list.end());
}

}  // namespace eng
