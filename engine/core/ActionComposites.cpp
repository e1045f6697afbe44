/*
 * Plays actions made of other actions by turning outer progress into progress for the inner ones.
 * The outer action holds them through RefPtr, starts them, calls their update() and passes stop()
 * on. Sequence starts an inner action when its turn comes, while the others start theirs in
 * startWithTarget(). RepeatForever keeps its own clock in step() and starts its action anew after
 * each round.
 */
#include "engine/core/ActionComposites.h"

#include <algorithm>

namespace engine {

ActionGroup::ActionGroup(const std::vector<Action*>& actions) : Action(0) {
    for (Action* a : actions) {
        if (a) actions_.emplace_back(a);
    }
}
void ActionGroup::stop() {
    for (const RefPtr<Action>& a : actions_) a->stop();
    Action::stop();
}

Sequence::Sequence(const std::vector<Action*>& actions) : ActionGroup(actions) {
    double total = 0;
    for (const RefPtr<Action>& a : actions_) {
        // ActionGroup has dropped the nulls already, so indices match actions_. Durations of 0.5,
        // 0 and 1 give starts of 0, 0.5 and 0.5.
        starts_.push_back(total);
        total += a->getDuration();
    }
    duration_ = static_cast<float>(total);
}
Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return make<Sequence>(std::vector<Action*>(actions));
}
Sequence* Sequence::create(const std::vector<Action*>& actions) {
    return make<Sequence>(actions);
}
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    finished_ = 0;
    currentStarted_ = false;
}
void Sequence::update(float t) {
    if (!target_) return;
    bool end = t >= 1.0f;
    double at = end ? duration_ : static_cast<double>(t) * duration_;
    while (finished_ < actions_.size()) {
        Action* a = actions_[finished_].get();
        double start = starts_[finished_];
        double d = a->getDuration();
        if (!end && at < start) break;
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        // Zero-length actions end here, which keeps d above zero in the division below. At the end
        // the clock is not asked, as the float total may be slightly short.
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
Spawn::Spawn(const std::vector<Action*>& actions) : ActionGroup(actions) {
    float longest = 0;
    for (const RefPtr<Action>& a : actions_) longest = std::max(longest, a->getDuration());
    duration_ = longest;
}
Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    return make<Spawn>(std::vector<Action*>(actions));
}
void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (const RefPtr<Action>& a : actions_) a->startWithTarget(target);
}
void Spawn::update(float t) {
    if (!target_) return;
    double at = t >= 1.0f ? duration_ : static_cast<double>(t) * duration_;
    for (const RefPtr<Action>& a : actions_) {
        double d = a->getDuration();
        // Shorter actions stay at t = 1 until the longest ends: at 3 s, a 2 s action gets 1 and a
        // 4 s action 0.75.
        a->update(d <= 0 ? 1.0f : static_cast<float>(std::min(1.0, at / d)));
    }
}
RepeatForever* RepeatForever::create(Action* a) {
    return make<RepeatForever>(a);
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
    innerElapsed_ = 0;
}
void RepeatForever::step(float dt) {
    if (!target_) return;
    started_ = true;
    double d = inner_->getDuration();
    if (d <= 0) {
        inner_->update(1.0f);
        if (target_) inner_->startWithTarget(target_);
        return;
    }
    innerElapsed_ += dt;
    while (innerElapsed_ >= d) {
        inner_->update(1.0f);
        if (!target_) return;  // stopped by its own step
        // Keeps the remainder: with d = 0.5 and 1.2 s on the clock, two rounds end and the third
        // goes on at t = 0.4.
        innerElapsed_ -= d;
        inner_->startWithTarget(target_);
    }
    inner_->update(static_cast<float>(innerElapsed_ / d));
}
void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

Ease* Ease::create(Action* inner, easing::Curve curve) {
    return make<Ease>(inner, curve);
}
void Ease::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}
void Ease::update(float t) {
    // The end goes around the curve, so rounding there cannot keep the inner action from its exact
    // final value.
    inner_->update(t >= 1.0f ? 1.0f : curve_(t));
}
void Ease::stop() {
    inner_->stop();
    Action::stop();
}

}  // namespace engine
