/*
 * Steps a flat list of timers by the frame time and calls those that are due. Scheduling appends
 * to the list, while unscheduling only sets a dead flag that makes the walk pass a timer by. The
 * erase waits for the end of an update, so a callback can cancel even its own timer without
 * destroying the function that is running. A paused timer gathers no time and carries on from
 * where it stopped.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

void Scheduler::schedule(Node* target, const TimerKey& key, std::function<void(float)> callback,
                         const TimerDef& def, bool paused) {
    // A live timer with the same target and key wins, and the new callback and timings are
    // dropped. A dead one does not count, so a callback can unschedule its key and schedule it
    // again at once.
    for (auto& t : timers_) {
        if (t->target == target && t->key == key && !t->dead) return;
    }
    auto timer = std::make_unique<Timer>(
        Timer{target, key, std::move(callback), def.interval, def.delay, def.repeat, paused});
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(Node* target, const TimerKey& key) {
    for (auto& t : timers_) {
        if (t->target == target && t->key == key) t->dead = true;
    }
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto& t : timers_) {
        if (t->target == target) t->dead = true;
    }
}

bool Scheduler::isScheduled(const Node* target, const TimerKey& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) {
        return t->target == target && t->key == key && !t->dead;
    });
}

void Scheduler::pauseTarget(Node* target) {
    for (auto& t : timers_) {
        if (t->target == target) t->paused = true;
    }
}

void Scheduler::resumeTarget(Node* target) {
    for (auto& t : timers_) {
        if (t->target == target) t->paused = false;
    }
}

size_t Scheduler::timerCount() const {
    return std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->dead; });
}

void Scheduler::forEachTimer(
    const std::function<void(const Node* target, const TimerKey& key)>& visit) const {
    for (const auto& t : timers_) {
        if (!t->dead) visit(t->target, t->key);
    }
}

void Scheduler::update(float dt) {
    // Timers added by a callback start on the next update.
    updating_ = true;
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        // A callback may grow the list and move its slots, but the timer behind the unique_ptr
        // stays put.
        Timer* t = timers_[i].get();
        if (t->dead || t->paused) continue;
        t->elapsed += dt;
        if (!t->repeat) {
            if (t->elapsed + kTimeEpsilon >= t->delay) {
                // Marked before the call so that the callback can schedule the same key again.
                t->dead = true;
                t->callback(static_cast<float>(t->elapsed));
            }
        } else if (t->delay > 0) {
            // The first call of a repeating timer; its interval counts from here.
            if (t->elapsed + kTimeEpsilon >= t->delay) {
                double fired = t->elapsed;
                t->elapsed -= t->delay;
                t->delay = 0;
                t->callback(static_cast<float>(fired));
            }
        } else if (t->interval <= 0) {
            t->callback(dt);
        } else if (t->elapsed + kTimeEpsilon >= t->interval) {
            double fired = t->elapsed;
            // One interval comes off per update: with an interval of 0.5, a step of 1.2 fires once
            // and leaves 0.7, enough to fire on the next update.
            t->elapsed -= t->interval;
            t->callback(static_cast<float>(fired));
        }
    }
    updating_ = false;
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }),
        timers_.end());
}

void Scheduler::clear() {
    if (updating_)
        fatal(
            "Scheduler::clear called while timers run: the walk would read past the end of its "
            "list");
    timers_.clear();
}

}  // namespace engine
