#pragma once

#include <new>
#include <string>
#include <typeinfo>
#include <utility>

namespace engine {

// How a timer runs. The defaults make a timer that runs every frame; set the
// fields that differ, by name.
struct TimerDef {
    // Seconds between calls of a repeating timer; 0 calls it every frame.
    float interval = 0;
    // Seconds before the first call.
    float delay = 0;
    // False: the timer calls once, after its delay, and ends.
    bool repeat = true;
};

// Identifies a timer of a node, so it can be found again to dedupe or
// unschedule it: either a member callback, equal only to the same member of
// the same class, or a name, for a timer bound to a function object.
class TimerKey {
  public:
    template <class T>
    TimerKey(void (T::*callback)(float)) : type_(&typeid(T)), sameCallback_(&sameCallback<T>) {
        static_assert(sizeof callback <= sizeof callback_, "member pointer too large for a key");
        new (callback_) Callback<T>(callback);
    }
    explicit TimerKey(std::string name) : name_(std::move(name)) {}
    TimerKey(const char* name) : name_(name) {}

    bool operator==(const TimerKey& other) const {
        if (type_ == nullptr || other.type_ == nullptr) {
            return type_ == other.type_ && name_ == other.name_;
        }
        return *type_ == *other.type_ && sameCallback_(*this, other);
    }
    bool operator!=(const TimerKey& other) const { return !(*this == other); }

  private:
    template <class T>
    using Callback = void (T::*)(float);

    template <class T>
    const Callback<T>& storedCallback() const {
        return *std::launder(reinterpret_cast<const Callback<T>*>(callback_));
    }
    // Compares as member pointers of T; called only when both keys hold one.
    template <class T>
    static bool sameCallback(const TimerKey& a, const TimerKey& b) {
        return a.storedCallback<T>() == b.storedCallback<T>();
    }

    const std::type_info* type_ = nullptr;
    bool (*sameCallback_)(const TimerKey&, const TimerKey&) = nullptr;
    // Holds a Callback<T> (trivially copyable) when type_ is set.
    alignas(void*) unsigned char callback_[2 * sizeof(void*)] = {};
    std::string name_;
};

}  // namespace engine
