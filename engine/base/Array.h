/*
 * Keeps an ordered list of Ref pointers and owns one reference for each slot, so an object added
 * twice is retained twice. Reads out of range give null instead of failing.
 */
#pragma once
// A reference-counted array of objects; it retains what it holds.
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Array : public Ref {
public:
    static Array* create();
    Array() = default;
    ~Array() override;

    size_t count() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    Ref* objectAtIndex(size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    Ref* lastObject() const { return m_items.empty() ? nullptr : m_items.back(); }
    bool containsObject(const Ref* object) const;
    long indexOfObject(const Ref* object) const;  // -1 when absent

    void addObject(Ref* object);
    void insertObject(Ref* object, size_t index);
    void removeObjectAtIndex(size_t index);
    void removeObject(Ref* object);  // first occurrence
    void removeLastObject();
    void removeAllObjects();

    template <typename T>
    T* at(size_t index) const {
        // The cast is unchecked: the caller must know the stored type, since a wrong T is
        // undefined behaviour.
        return static_cast<T*>(objectAtIndex(index));
    }

    // Adding or removing objects during a range loop can invalidate these iterators.
    std::vector<Ref*>::const_iterator begin() const { return m_items.begin(); }
    std::vector<Ref*>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<Ref*> m_items;
};

}  // namespace eng
