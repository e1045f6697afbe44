#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/ActionManager.h"

namespace engine {

// Easing curves: progress in, bent progress out; each starts at 0 and ends at 1.
namespace easing {
using Curve = float (*)(float t);
float cubicIn(float t);
// Overshoots slightly past the end, then settles.
float backOut(float t);
// Pulls back a little at the start and overshoots a little at the end.
float backInOut(float t);
}  // namespace easing

// What a tween can change: the property's value, how it is read from and
// written to a node, and where it stands part of the way. A property that adds
// up also has an Offset (how much of an amount a tween has put on the node so
// far), its part at a progress, and how a step's share is added.
namespace property {
struct NoOffset {};

struct Position {
    using Value = Vec2;
    // In double precision, so overlapping relative moves end exactly where
    // their sum says.
    struct Offset {
        double x = 0, y = 0;
    };
    static Value get(const Node& node);
    static void set(Node& node, Value value);
    static Value between(Value from, Value to, float t);
    static Offset part(Value amount, float t);
    static void add(Node& node, Offset now, Offset before);
};

struct Scale {
    using Value = Vec2;  // x and y
    using Offset = NoOffset;
    static Value get(const Node& node);
    static void set(Node& node, Value value);
    static Value between(Value from, Value to, float t);
};

// Turns to an angle the short way round.
struct Rotation {
    using Value = float;  // degrees
    using Offset = float;
    static Value get(const Node& node);
    static void set(Node& node, Value value);
    static Value between(Value from, Value to, float t);
    static Offset part(Value amount, float t);
    static void add(Node& node, Offset now, Offset before);
};

// Cannot stand in between: takes the end value at once.
struct Visibility {
    using Value = bool;
    using Offset = NoOffset;
    static Value get(const Node& node);
    static void set(Node& node, Value value);
    static Value between(Value from, Value to, float t);
};
}  // namespace property

// Takes one property of its target from a value to another over its
// duration (Ease bends its progress).
//   to(): from wherever the property is when the tween starts;
//   by(): adds the amount to wherever the property is, a part each step, so
//         tweens of one property that overlap sum up (properties that add up).
template <class Property>
class Tween final : public Action {
  public:
    using Value = typename Property::Value;
    using Offset = typename Property::Offset;
    static Tween* to(float duration, Value end) { return make<Tween>(duration, false, end); }
    template <class P = Property,
              class = std::enable_if_t<!std::is_same_v<typename P::Offset, property::NoOffset>>>
    static Tween* by(float duration, Value amount) {
        return make<Tween>(duration, true, amount);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    Tween(float duration, bool relative, Value end)
        : Action(duration), relative_(relative), to_(end) {}

    bool relative_;
    Value to_;  // by(): the amount
    // A tween needs one of these, never both: sharing the room keeps tweens
    // small, and a busy screen runs hundreds of them.
    union {
        Value from_{};    // to(): where the property was at the start
        Offset applied_;  // by(): how much of the amount is on the target
    };
};

extern template class Tween<property::Position>;
extern template class Tween<property::Scale>;
extern template class Tween<property::Rotation>;
extern template class Tween<property::Visibility>;

// The tweens by the names the screens build them with.
struct MoveTo {
    static Tween<property::Position>* create(float duration, Vec2 position) {
        return Tween<property::Position>::to(duration, position);
    }
};
struct MoveBy {
    static Tween<property::Position>* create(float duration, Vec2 delta) {
        return Tween<property::Position>::by(duration, delta);
    }
};
struct ScaleTo {
    static Tween<property::Scale>* create(float duration, float scale) {
        return create(duration, scale, scale);
    }
    static Tween<property::Scale>* create(float duration, float sx, float sy) {
        return Tween<property::Scale>::to(duration, {sx, sy});
    }
};
struct RotateTo {
    static Tween<property::Rotation>* create(float duration, float degrees) {
        return Tween<property::Rotation>::to(duration, degrees);
    }
};
struct RotateBy {
    static Tween<property::Rotation>* create(float duration, float degrees) {
        return Tween<property::Rotation>::by(duration, degrees);
    }
};
struct Show {
    static Tween<property::Visibility>* create() {
        return Tween<property::Visibility>::to(0, true);
    }
};
struct Hide {
    static Tween<property::Visibility>* create() {
        return Tween<property::Visibility>::to(0, false);
    }
};

class DelayTime : public Action {
  public:
    static DelayTime* create(float duration);
    void update(float) override {}

  private:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    explicit DelayTime(float d) : Action(d) {}
};

class CallFunc : public Action {
  public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;

  private:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    explicit CallFunc(std::function<void()> fn) : Action(0), fn_(std::move(fn)) {}
    std::function<void()> fn_;
    bool called_ = false;
    void startWithTarget(Node* target) override;
};

// Shows file after file on a sprite, `delay` seconds each.
class Animate : public Action {
  public:
    static Animate* create(const std::vector<std::string>& frames, float delayPerFrame);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    Animate(const std::vector<std::string>& frames, float delay);
    std::vector<std::string> frames_;
    int shown_ = -1;
};

}  // namespace engine
