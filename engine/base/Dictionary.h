#pragma once
// A reference-counted map from text keys to objects; it retains its values.
// Keys keep insertion order, so iteration is deterministic.
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class String;
class Array;

class Dictionary : public Ref {
public:
    static Dictionary* create();
    Dictionary() = default;
    ~Dictionary() override;

    size_t count() const { return m_entries.size(); }
    Ref* objectForKey(const std::string& key) const;
    void setObject(Ref* object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    std::vector<std::string> allKeys() const;

    // Typed look-ups; null (or the fallback) when absent or of another type.
    String* stringForKey(const std::string& key) const;
    Dictionary* dictionaryForKey(const std::string& key) const;
    Array* arrayForKey(const std::string& key) const;
    std::string textForKey(const std::string& key, const std::string& fallback = "") const;
    int intForKey(const std::string& key, int fallback = 0) const;
    float floatForKey(const std::string& key, float fallback = 0) const;

    const std::vector<std::pair<std::string, Ref*>>& entries() const { return m_entries; }

private:
    std::vector<std::pair<std::string, Ref*>> m_entries;
};

}  // namespace eng
