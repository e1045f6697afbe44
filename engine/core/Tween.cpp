/*
 * Holds the actions that change a node over time, by turning progress t into a property value, a
 * call or a sprite frame. A tween records its starting state in startWithTarget(), so that must
 * run before update(). Absolute tweens then set an interpolated value at each update, while
 * relative ones add only the difference since the last update. The property types do the reading,
 * mixing and writing, and the easing curves bend t.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace engine {
namespace {

float normalizeDegrees(float d) {
    // fmod keeps the sign and leaves a value within 360 of zero, so one correction is enough: 270
    // becomes -90 and -270 becomes 90. Exactly 180 or -180 stays as it is.
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Straight from one value to the other, landing on the end value exactly.
Vec2 lerp(Vec2 from, Vec2 to, float t) {
    return t == 1.0f ? to : from + (to - from) * t;
}

}  // namespace

namespace property {

Vec2 Position::get(const Node& node) {
    return node.getPosition();
}
void Position::set(Node& node, Vec2 value) {
    node.setPosition(value);
}
Vec2 Position::between(Vec2 from, Vec2 to, float t) {
    return lerp(from, to, t);
}
Position::Offset Position::part(Vec2 amount, float t) {
    // The full amount is returned without multiplying, so the parts added over a whole run sum to
    // it.
    if (t == 1.0f) return {amount.x, amount.y};
    return {static_cast<double>(amount.x) * t, static_cast<double>(amount.y) * t};
}
void Position::add(Node& node, Offset now, Offset before) {
    node.translate(now.x - before.x, now.y - before.y);
}

Vec2 Scale::get(const Node& node) {
    return {node.getScaleX(), node.getScaleY()};
}
void Scale::set(Node& node, Vec2 value) {
    node.setScale(value.x, value.y);
}
Vec2 Scale::between(Vec2 from, Vec2 to, float t) {
    return lerp(from, to, t);
}

float Rotation::get(const Node& node) {
    return node.getRotation();
}
void Rotation::set(Node& node, float value) {
    node.setRotation(value);
}
float Rotation::between(float from, float to, float t) {
    // From 350 to 10 the difference -340 becomes 20, so the turn runs up to 370, the same
    // direction as 10.
    return from + normalizeDegrees(to - from) * t;
}
float Rotation::part(float amount, float t) {
    return t == 1.0f ? amount : amount * t;
}
void Rotation::add(Node& node, float now, float before) {
    node.setRotation(node.getRotation() + (now - before));
}

bool Visibility::get(const Node& node) {
    return node.isVisible();
}
void Visibility::set(Node& node, bool value) {
    node.setVisible(value);
}
bool Visibility::between(bool, bool to, float) {
    return to;
}

}  // namespace property

template <class Property>
void Tween<Property>::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (!target) return;
    if (relative_) {
        // Makes applied_ the live member of the union and starts from zero, so a tween that is
        // started again adds its whole amount again.
        applied_ = Offset{};
    } else {
        from_ = Property::get(*target);
    }
}

template <class Property>
void Tween<Property>::update(float t) {
    if (!target_) return;
    // Properties without an Offset have no part() or add(), so this branch must be dropped at
    // compile time for them.
    if constexpr (!std::is_same_v<Offset, property::NoOffset>) {
        if (relative_) {
            // Moving by 100, a step from t 0.25 to 0.5 adds 50 - 25 = 25. The node's own value is
            // never stored, so changes made by others in between survive.
            Offset now = Property::part(to_, t);
            Property::add(*target_, now, applied_);
            applied_ = now;
            return;
        }
    }
    Property::set(*target_, Property::between(from_, to_, t));
}

// These match the extern template declarations in the header. A new property needs its own line
// here, or its tweens will not link.
template class Tween<property::Position>;
template class Tween<property::Scale>;
template class Tween<property::Rotation>;
template class Tween<property::Visibility>;

DelayTime* DelayTime::create(float d) {
    return make<DelayTime>(d);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return make<CallFunc>(std::move(fn));
}
void CallFunc::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Lets the function run again each time the action is restarted, for instance when it is
    // repeated.
    called_ = false;
}
void CallFunc::update(float) {
    if (called_ || !fn_) return;
    // Set before the call, so an update() made from inside the function cannot call it a second
    // time.
    called_ = true;
    fn_();
}

Animate::Animate(const std::vector<std::string>& frames, float delay)
    : Action(delay * static_cast<float>(frames.size())), frames_(frames) {}
Animate* Animate::create(const std::vector<std::string>& frames, float delayPerFrame) {
    return make<Animate>(frames, delayPerFrame);
}
void Animate::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // No frame has index -1, so the first update after a start sets a texture.
    shown_ = -1;
}
void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || frames_.empty()) return;
    int n = static_cast<int>(frames_.size());
    // With 4 frames, t 0.5 gives index 2, while t 1 gives 4 and is held to 3. A curve that dips
    // below 0 is caught by the next check.
    int index = std::min(n - 1, static_cast<int>(std::floor(t * n)));
    if (index < 0) index = 0;
    if (index != shown_) {
        shown_ = index;
        sprite->setTexture(frames_[index]);
    }
}

namespace easing {
float cubicIn(float t) {
    return t * t * t;
}
float backOut(float t) {
    const float s = 1.70158f;
    // Shifts progress to run from -1 to 0, so the polynomial gives -1 + 1 = 0 at the start and 0 +
    // 1 = 1 at the end.
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
float backInOut(float t) {
    const float s = 1.70158f * 1.525f;
    // Each half gets its own curve over a unit range; both reach 0.5 where they meet.
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}
}  // namespace easing

}  // namespace engine
