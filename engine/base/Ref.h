#pragma once
// Reference counting shared by every engine object.
//
// A new object starts with one reference owned by its creator. `autorelease`
// hands that reference to the pool, which the director drains once per frame,
// so `create()` factories return objects that live until the end of the frame
// unless somebody retains them.
#include <atomic>
#include <cassert>
#include <cstddef>
#include <vector>

namespace eng {

class Ref {
public:
    Ref() { ++s_live; }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned referenceCount() const { return m_refCount; }

    // Objects alive in the process right now: a long run that keeps playing
    // the same screens should come back to the same number.
    static size_t liveCount() { return s_live.load(std::memory_order_relaxed); }

private:
    unsigned m_refCount = 1;
    static std::atomic<size_t> s_live;
};

class AutoreleasePool {
public:
    static AutoreleasePool& shared();
    void add(Ref* object);
    // Releases every object added since the last drain (objects added while
    // draining wait for the next one).
    void drain();
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
};

// Retains `value`, releases the old content of `slot`, stores `value`.
template <typename T>
inline void assignRetained(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

template <typename T>
inline void releaseAndNull(T*& slot) {
    if (slot) {
        slot->release();
        slot = nullptr;
    }
}

}  // namespace eng
