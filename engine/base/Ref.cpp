/*
 * Counts references and destroys an object at zero, with one shared pool that holds handed-over
 * references until its next drain.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

void Ref::release() {
    assert(references_ > 0);
    if (--references_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

std::weak_ptr<void> Ref::lifeToken() {
    if (!alive_) alive_ = std::make_shared<char>(0);
    return alive_;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    // Swapping first keeps the loop valid when a destructor run by release() adds objects to the
    // pool.
    batch.swap(objects_);
    for (Ref* object : batch) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
