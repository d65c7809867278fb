// Reference counts and the per-frame autorelease pool.
#include "engine/ref.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { ++refs_; }

void Ref::release() {
    if (refs_ == 0) {
        // A double release is a bug in the caller; say so rather than corrupt memory.
        logLine("Ref: release of an object with no references (%p)", static_cast<void*>(this));
        return;
    }
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Swap first: releases may run destructors that autorelease new objects for the next drain.
    std::vector<Ref*> now;
    now.swap(objects_);
    for (Ref* r : now) r->release();
}

bool AutoreleasePool::holds(const Ref* r) const {
    return std::find(objects_.begin(), objects_.end(), r) != objects_.end();
}

}  // namespace engine
