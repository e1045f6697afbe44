#pragma once

#include <cstddef>
#include <memory>
#include <utility>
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

// A counted pointer: holds one reference to its object for as long as it
// points at it. Whatever keeps a node or an action beyond a call keeps it in
// one of these.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Implicit: a raw pointer (a create() result, `this`) becomes one more
    // reference, never a taken-over one.
    RefPtr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~RefPtr() {
        if (object_) object_->release();
    }
    // The old object is let go only once the new one is held, so assigning
    // a pointer to whatever the old one owns is safe.
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    friend bool operator==(const RefPtr& a, const T* b) { return a.object_ == b; }
    friend bool operator!=(const RefPtr& a, const T* b) { return a.object_ != b; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.object_ == nullptr; }
    friend bool operator!=(const RefPtr& a, std::nullptr_t) { return a.object_ != nullptr; }

  private:
    T* object_ = nullptr;
};

// A new object handed to the autorelease pool: what create() factories return.
// Classes whose constructors are not public befriend it.
template <class T, class... Args>
T* make(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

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
    // One more reference to the object, given back at the next drain: for an
    // object that takes itself off the scene graph from its own handler or
    // update, which must not end it while that is still on the stack.
    void keep(Ref* object) {
        object->retain();
        add(object);
    }
    // Releases everything added so far (objects added while draining wait for
    // the next drain).
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
