#pragma once
// Named reference-counted objects, each held once: storing retains the new
// object and releases the one it replaces, removing releases. The texture,
// sprite frame and animation caches keep their objects in one.
#include <cstddef>
#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace eng {

template <typename T>
class RetainedMap {
public:
    RetainedMap() = default;
    RetainedMap(const RetainedMap&) = delete;
    RetainedMap& operator=(const RetainedMap&) = delete;
    ~RetainedMap() { clear(); }

    // A null value stores nothing.
    void put(const std::string& key, T* value) {
        if (!value) return;
        assignRetained(m_entries[key], value);
    }

    T* find(const std::string& key) const {
        auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : it->second;
    }

    void erase(const std::string& key) {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) return;
        it->second->release();
        m_entries.erase(it);
    }

    void clear() {
        for (auto& entry : m_entries) entry.second->release();
        m_entries.clear();
    }

    // Drops the objects nobody but the map holds; true when any went.
    bool eraseUnused() {
        bool erased = false;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second->referenceCount() == 1) {
                it->second->release();
                it = m_entries.erase(it);
                erased = true;
            } else {
                ++it;
            }
        }
        return erased;
    }

    size_t size() const { return m_entries.size(); }

    // Calls `visit(key, object)` for each entry in key order.
    template <typename Visit>
    void forEach(Visit visit) const {
        for (const auto& entry : m_entries) visit(entry.first, entry.second);
    }

private:
    std::map<std::string, T*> m_entries;
};

}  // namespace eng
