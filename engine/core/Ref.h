#pragma once

#include <memory>
#include <vector>

namespace engine {

// Reference counted base of every node and action. An object starts with one
// reference; autorelease() hands that reference to the pool, which gives it
// back once a frame, so factories can return raw pointers that live until the
// scene graph (or someone else) retains them.
class Ref {
  public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++references_; }
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return references_; }

    // A token that expires when this object is destroyed; whatever may
    // outlive the object (a worker's answer, a host call back) keeps it.
    std::weak_ptr<void> lifeToken();

  private:
    unsigned references_ = 1;
    std::shared_ptr<char> alive_;
};

// A checked, non-owning pointer: get() is null once the object is gone.
template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    explicit WeakRef(T* object)
        : object_(object), token_(object ? object->lifeToken() : std::weak_ptr<void>()) {}
    T* get() const { return token_.expired() ? nullptr : object_; }

  private:
    T* object_ = nullptr;
    std::weak_ptr<void> token_;
};

class AutoreleasePool {
  public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    // Releases everything added so far (objects added while draining wait for
    // the next drain).
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
