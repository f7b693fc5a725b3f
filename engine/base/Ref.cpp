/*
 * Counts references and live objects, deletes an object when its last reference goes, and pools
 * references for a later release.
 */
#include "engine/base/Ref.h"

namespace eng {

std::atomic<size_t> Ref::s_live{0};

Ref::~Ref() { --s_live; }

void Ref::retain() {
    assert(m_refCount > 0 && "retain of a released object");
    ++m_refCount;
}

void Ref::release() {
    assert(m_refCount > 0 && "release of a released object");
    if (--m_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    // The pool takes over a reference without retaining, so an object added twice is released
    // twice.
    AutoreleasePool::shared().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { m_objects.push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> draining;
    draining.swap(m_objects);
    for (Ref* object : draining) object->release();
}

}  // namespace eng
