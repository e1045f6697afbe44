#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Timer.h"

namespace engine {

class Node;

// Game time adds up frame steps that binary floating point cannot hold exactly, so the sum can
// end a hair short of a deadline the steps reach on paper (ten steps of 0.1 s add up to
// 0.9999999999999999). A deadline counts as reached within this much, so a timer of 1 s
// stepped by 0.1 s fires on the tenth step, not the eleventh.
constexpr double kTimeEpsilon = 1e-9;

// Per-node timers. Timers of a node that is not running are paused; a timer
// added while timers run starts on the next frame; a one-shot timer removes
// itself after firing; a repeating one waits its delay once, then adds its
// interval to keep its phase. Emptying it while timers run (clear(), as from
// Director::reset inside a timer) is refused with a fatal log line, as the
// walk would read past the end of the list.
class Scheduler {
  public:
    // A paused timer waits for resumeTarget (its target is not running yet).
    void schedule(Node* target, const TimerKey& key, std::function<void(float)> callback,
                  const TimerDef& def, bool paused);
    void unschedule(Node* target, const TimerKey& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const TimerKey& key) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    size_t timerCount() const;
    // Each timer that is still to run, with its target.
    void forEachTimer(
        const std::function<void(const Node* target, const TimerKey& key)>& visit) const;

    void update(float dt);
    bool isUpdating() const { return updating_; }
    void clear();

  private:
    struct Timer {
        Node* target;
        TimerKey key;
        std::function<void(float)> callback;
        double interval;
        // What is left of the delay before the first call; 0 once it is over.
        double delay;
        bool repeat;
        bool paused;
        double elapsed = 0;
        bool dead = false;
    };
    // Removed timers are only marked dead and erased after an update, so an
    // update can walk the list while callbacks add and remove timers.
    std::vector<std::unique_ptr<Timer>> timers_;
    bool updating_ = false;
};

}  // namespace engine
