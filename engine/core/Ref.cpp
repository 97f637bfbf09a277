// Ref.cpp: reference counting and the autorelease pool.
#include "engine/core/Ref.h"

#include <algorithm>
#include <cassert>

namespace eng {

// Counts references and deletes an object when the last one goes. autorelease() leaves the count
// alone and only lists the object in the pool, so each call must stand for one owned reference
// that drain() later releases.
Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount_ > 0 && "retain() on an object that was already freed");
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0 && "release() more often than retain()?");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> pending;
    // Emptying objects_ first lets a destructor autorelease something without disturbing the loop
    // below.
    pending.swap(objects_);
    for (Ref* object : pending) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
