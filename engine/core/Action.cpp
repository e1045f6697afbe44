/*
 * Turns elapsed time into changes on nodes. The manager calls step() on the actions of each
 * target, step() maps the time since startWithTarget() to a progress t, and update(t) applies it;
 * composites work out a t for the actions they hold and call their update() directly.
 * startWithTarget() has to come before the first update(), because it records start values and
 * resets the state of a run. A stop can arrive from inside an update, so Sequence and
 * RepeatForever check target_ again after an inner action ran, and the manager blanks list slots
 * instead of erasing them while it walks.
 */
#include "engine/core/Action.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace engine {
namespace {

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Brings a difference of angles into -180 to 180, so a turn takes the short way: 350 becomes -10
// and -270 becomes 90. Exactly 180 or -180 stays as it is.
float normalizeDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    elapsed_ = 0;
    started_ = false;
}

void Action::step(float dt) {
    elapsed_ += dt;
    started_ = true;
    // A zero duration gives t = 1 on the first step and avoids the division. Otherwise 0.5 s into
    // a 2 s action gives 0.25, and the cap keeps a late frame from overshooting.
    float t = duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.0f;
    update(t);
}

MoveTo* MoveTo::create(float d, Vec2 p) {
    return autoreleased(new MoveTo(d, p));
}
void MoveTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (!target_) return;
    // The last update sets the end point itself, since start plus difference can miss it by
    // rounding.
    target_->setPosition(t == 1.0f ? end_ : start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float d, Vec2 delta) {
    return autoreleased(new MoveBy(d, delta));
}
void MoveBy::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    appliedX_ = appliedY_ = 0;
}
void MoveBy::update(float t) {
    if (!target_) return;
    double ox = t == 1.0f ? delta_.x : static_cast<double>(delta_.x) * t;
    double oy = t == 1.0f ? delta_.y : static_cast<double>(delta_.y) * t;
    // Only the part not yet applied is added, so other movement of the node is kept. With a delta
    // of 10, updates at t = 0.25 and t = 0.5 move it by 2.5 each.
    target_->translate(ox - appliedX_, oy - appliedY_);
    appliedX_ = ox;
    appliedY_ = oy;
}

ScaleTo* ScaleTo::create(float d, float s) {
    return autoreleased(new ScaleTo(d, s, s));
}
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    return autoreleased(new ScaleTo(d, sx, sy));
}
void ScaleTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    if (t == 1.0f) {
        target_->setScale(endX_, endY_);
    } else {
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
}

RotateTo* RotateTo::create(float d, float deg) {
    return autoreleased(new RotateTo(d, deg));
}
void RotateTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    start_ = target->getRotation();
    // From 350 to 10 the plain difference is -340, which becomes 20; the node turns forward and
    // the last value set is 370, not 10.
    diff_ = normalizeDegrees(end_ - start_);
}
void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float d, float deg) {
    return autoreleased(new RotateBy(d, deg));
}
void RotateBy::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    applied_ = 0;
}
void RotateBy::update(float t) {
    if (!target_) return;
    float offset = t == 1.0f ? delta_ : delta_ * t;
    // Adds to the rotation the node has now rather than to a stored start, so two of these on one
    // node add up.
    target_->setRotation(target_->getRotation() + (offset - applied_));
    applied_ = offset;
}

DelayTime* DelayTime::create(float d) {
    return autoreleased(new DelayTime(d));
}

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return autoreleased(new CallFunc(std::move(fn)));
}
void CallFunc::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    called_ = false;
}
void CallFunc::update(float) {
    if (called_ || !fn_) return;
    // Set before the call, so fn_ runs once per start even if it leads back here or a composite
    // repeats the last update; startWithTarget() arms it again.
    called_ = true;
    fn_();
}

// Notes when each action begins: durations of 1, 0 and 2 give starts of 0, 1 and 1 and a total of
// 3. Nulls are skipped before either list grows, so both share their indices.
Sequence::Sequence(const std::vector<Action*>& actions) : Action(0) {
    double total = 0;
    for (Action* a : actions) {
        if (!a) continue;
        // Factories leave the first reference to the pool, so the sequence needs its own to keep
        // the action past the next drain; the destructor gives it back.
        a->retain();
        actions_.push_back(a);
        starts_.push_back(total);
        total += a->getDuration();
    }
    duration_ = static_cast<float>(total);
}
Sequence::~Sequence() {
    for (Action* a : actions_) a->release();
}
Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return autoreleased(new Sequence(std::vector<Action*>(actions)));
}
Sequence* Sequence::create(const std::vector<Action*>& actions) {
    return autoreleased(new Sequence(actions));
}
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    finished_ = 0;
    currentStarted_ = false;
}
// Catches up with the clock in one call. With durations of 1 and 2, a jump from 0.5 s to 2 s
// finishes the first action, starts the second and gives it t = 0.5. An action gets its t = 1
// before the next one starts, so the next reads the node where the last one left it.
void Sequence::update(float t) {
    if (!target_) return;
    bool end = t >= 1.0f;
    double at = end ? duration_ : static_cast<double>(t) * duration_;
    while (finished_ < actions_.size()) {
        Action* a = actions_[finished_];
        double start = starts_[finished_];
        double d = a->getDuration();
        if (!end && at < start) break;
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        // The end flag closes the last action even if the total, rounded to float, falls short of
        // start + d. Zero-length actions also leave through here, so d is above zero in the
        // division below.
        if (end || at >= start + d) {
            a->update(1.0f);
            ++finished_;
            currentStarted_ = false;
            // A step that stopped this sequence (or removed its node) ends it here.
            if (!target_) return;
            continue;
        }
        a->update(static_cast<float>((at - start) / d));
        break;
    }
}
void Sequence::stop() {
    // Reaches all held actions, also those that have ended or not yet started.
    for (Action* a : actions_) a->stop();
    Action::stop();
}

Spawn::Spawn(const std::vector<Action*>& actions) : Action(0) {
    float longest = 0;
    for (Action* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    duration_ = longest;
}
Spawn::~Spawn() {
    for (Action* a : actions_) a->release();
}
Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    return autoreleased(new Spawn(std::vector<Action*>(actions)));
}
void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (Action* a : actions_) a->startWithTarget(target);
}
void Spawn::update(float t) {
    if (!target_) return;
    double at = t >= 1.0f ? duration_ : static_cast<double>(t) * duration_;
    for (Action* a : actions_) {
        double d = a->getDuration();
        // Progress is measured on each action's own duration: at 2 s, a 1 s action is held at t =
        // 1 and a 4 s action gets 0.5. An action that has ended keeps receiving t = 1, so its
        // update() must bear being repeated.
        a->update(d <= 0 ? 1.0f : static_cast<float>(std::min(1.0, at / d)));
    }
}
void Spawn::stop() {
    for (Action* a : actions_) a->stop();
    Action::stop();
}

// The action must not be null, as it is used without a check from here on.
RepeatForever::RepeatForever(Action* a) : Action(0), inner_(a) {
    inner_->retain();
}
RepeatForever::~RepeatForever() {
    inner_->release();
}
RepeatForever* RepeatForever::create(Action* a) {
    return autoreleased(new RepeatForever(a));
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
    innerElapsed_ = 0;
}
// Works in step() on its own clock, as there is no end to measure t against. The composites call
// only update() on what they hold, so this action has to be stepped by the manager itself.
void RepeatForever::step(float dt) {
    if (!target_) return;
    started_ = true;
    double d = inner_->getDuration();
    // An action without length runs once per step; in the loop below, taking off zero would never
    // bring the clock under d.
    if (d <= 0) {
        inner_->update(1.0f);
        if (target_) inner_->startWithTarget(target_);
        return;
    }
    innerElapsed_ += dt;
    // With d = 1 and 2.5 s on the clock, two rounds end and the third goes on at t = 0.5. Each
    // round gets its full t = 1, so relative moves lose nothing on a slow frame.
    while (innerElapsed_ >= d) {
        inner_->update(1.0f);
        if (!target_) return;  // stopped by its own step
        innerElapsed_ -= d;
        inner_->startWithTarget(target_);
    }
    inner_->update(static_cast<float>(innerElapsed_ / d));
}
void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

Animate::Animate(const std::vector<std::string>& frames, float delay)
    : Action(delay * static_cast<float>(frames.size())), frames_(frames) {}
Animate* Animate::create(const std::vector<std::string>& frames, float delayPerFrame) {
    return autoreleased(new Animate(frames, delayPerFrame));
}
void Animate::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Matches no index, so the first update sets a texture even for frame 0; later ones do so only
    // when the index changes.
    shown_ = -1;
}
void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || frames_.empty()) return;
    int n = static_cast<int>(frames_.size());
    // With 4 frames, t = 0.5 gives index 2, and t = 1 would give 4 and is held at 3. The check
    // below covers a t under zero, which an easing curve can produce.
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
// Runs past 1 and settles back: at t = 0.5 it returns about 1.088.
float backOut(float t) {
    const float s = 1.70158f;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
// Leaves the range at both ends: about -0.1 at t = 0.25 and about 1.1 at t = 0.75.
float backInOut(float t) {
    const float s = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}
}  // namespace easing

Ease::Ease(Action* inner, easing::Curve curve)
    : Action(inner->getDuration()), inner_(inner), curve_(curve) {
    inner_->retain();
}
Ease* Ease::create(Action* inner, easing::Curve curve) {
    return autoreleased(new Ease(inner, curve));
}
Ease::~Ease() {
    inner_->release();
}
void Ease::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}
void Ease::update(float t) {
    // The end skips the curve, because inner actions compare t with exactly 1 to set their final
    // value. A curve that passes 1 earlier ends an inner Sequence at that moment, since it takes t
    // >= 1 as its end.
    inner_->update(t >= 1.0f ? 1.0f : curve_(t));
}
void Ease::stop() {
    inner_->stop();
    Action::stop();
}

// Does not start the action: the caller does that, and remove() later relies on the target set
// there. The paused argument counts only when the target has no live action. order_ decides the
// walk and entries_ the lookup, so a target enters and leaves both together.
void ActionManager::add(Action* action, Node* target, bool paused) {
    auto it = entries_.find(target);
    if (it == entries_.end()) {
        it = entries_.emplace(target, Entry{}).first;
        order_.push_back(target);
    }
    // An entry whose actions were all removed during this update is as new.
    if (count(target) == 0) it->second.paused = paused;
    action->retain();
    it->second.actions.push_back(action);
}

// Takes over the reference the list held. During an update the action may be the one whose step()
// is still running, so its release waits for the end of the walk.
void ActionManager::retire(Action* action) {
    action->stop();
    if (updating_) {
        removedWhileUpdating_ = true;
        retired_.push_back(action);
    } else {
        action->release();
    }
}

void ActionManager::removeAll(Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    std::vector<Action*> actions;
    if (updating_) {
        // Blanks the slots but keeps their number, as update() indexes this list by a count taken
        // earlier.
        for (Action*& a : it->second.actions) actions.push_back(std::exchange(a, nullptr));
    } else {
        actions.swap(it->second.actions);
        entries_.erase(it);
        order_.erase(std::remove(order_.begin(), order_.end(), target), order_.end());
    }
    // The actions have left the manager's lists by now, so a stop or release that calls back finds
    // them gone.
    for (Action* a : actions) {
        if (a) retire(a);
    }
}

void ActionManager::remove(Action* action) {
    Node* target = action->getTarget();
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    auto& list = it->second.actions;
    auto pos = std::find(list.begin(), list.end(), action);
    // An action held by a composite shares its target but is not in the list, so it cannot be
    // removed on its own.
    if (pos == list.end()) return;
    if (updating_) {
        *pos = nullptr;
    } else {
        list.erase(pos);
        if (list.empty()) {
            entries_.erase(it);
            order_.erase(std::remove(order_.begin(), order_.end(), target), order_.end());
        }
    }
    retire(action);
}

size_t ActionManager::count(const Node* target) const {
    auto it = entries_.find(const_cast<Node*>(target));
    if (it == entries_.end()) return 0;
    const auto& list = it->second.actions;
    // Blanked slots are left out, so the number also holds in the middle of an update.
    return list.size() - std::count(list.begin(), list.end(), nullptr);
}

void ActionManager::forEachTarget(
    const std::function<void(const Node* target, size_t actions)>& visit) const {
    // The visitor must not add or remove actions, as that can change order_ under this loop.
    for (const Node* target : order_) {
        if (size_t n = count(target)) visit(target, n);
    }
}

void ActionManager::pauseTarget(Node* target) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Targets and actions added during this update start on the next one,
    // on nodes walked already and on nodes still to come alike.
    const size_t targets = order_.size();
    walkCounts_.clear();
    for (size_t t = 0; t < targets; ++t)
        walkCounts_.push_back(entries_.find(order_[t])->second.actions.size());
    for (size_t t = 0; t < targets; ++t) {
        // Entries are not erased while updating, and references into the map
        // survive its growth.
        Entry& entry = entries_.find(order_[t])->second;
        // Looked at once per target: a pause set by one of its own actions takes effect on the
        // next update.
        if (entry.paused) continue;
        const size_t actions = walkCounts_[t];
        for (size_t i = 0; i < actions; ++i) {
            Action* a = entry.actions[i];
            if (!a) continue;
            a->step(dt);
            // A blank slot means the step removed the action and it is retired already; retiring
            // it again would release it twice.
            if (entry.actions[i] == a && a->isDone()) {
                entry.actions[i] = nullptr;
                retire(a);
            }
        }
    }
    // Cleared before the releases, because destroying an action can call back into the manager.
    // Such a call then takes the direct path, and the local list cannot change under the loop.
    updating_ = false;
    std::vector<Action*> retired;
    retired.swap(retired_);
    for (Action* a : retired) a->release();
    compact();
}

// Drops blanked-out actions, and targets left with none.
void ActionManager::compact() {
    if (!removedWhileUpdating_) return;
    removedWhileUpdating_ = false;
    for (auto it = order_.begin(); it != order_.end();) {
        auto e = entries_.find(*it);
        auto& list = e->second.actions;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (list.empty()) {
            entries_.erase(e);
            it = order_.erase(it);
        } else {
            ++it;
        }
    }
}

void ActionManager::clear() {
    // A copy, since removeAll() erases from order_ outside an update.
    std::vector<Node*> targets = order_;
    for (Node* t : targets) removeAll(t);
    entries_.clear();
    order_.clear();
}

}  // namespace engine
