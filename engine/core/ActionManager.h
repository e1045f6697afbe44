#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Node;

// An action changes its target over time. Interval actions map elapsed time
// to a progress t in [0, 1] and apply update(t); easing wraps an action and
// bends t. Instant actions have duration 0 and act at their first step.
class Action : public Ref {
  public:
    virtual void startWithTarget(Node* target);
    virtual void step(float dt);
    virtual void update(float t) = 0;
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return elapsed_ >= duration_ && started_; }
    float getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }
    Node* getTarget() const { return target_; }

  protected:
    explicit Action(float duration) : duration_(duration < 0 ? 0 : duration) {}
    Node* target_ = nullptr;
    float duration_;
    double elapsed_ = 0;
    bool started_ = false;
};

// Runs every node's actions once a frame. While it runs, removed actions are
// only blanked out (and released afterwards), so the lists can be walked
// while actions stop each other. Emptying it while it runs (clear(), as from
// Director::reset inside an action) is refused with a fatal log line, as the
// walk would read past the end of its lists.
class ActionManager {
  public:
    void add(Action* action, Node* target, bool paused);
    void removeAll(Node* target);
    void remove(Action* action);
    size_t count(const Node* target) const;
    // Every node that has actions, with how many.
    void forEachTarget(const std::function<void(const Node* target, size_t actions)>& visit) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    bool isUpdating() const { return updating_; }
    void clear();

  private:
    struct Entry {
        std::vector<RefPtr<Action>> actions;  // null: removed during an update
        bool paused = false;
    };
    void retire(RefPtr<Action> action);
    void compact();

    std::unordered_map<Node*, Entry> entries_;
    std::vector<Node*> order_;  // targets in the order they got their first action
    bool updating_ = false;
    bool removedWhileUpdating_ = false;
    std::vector<RefPtr<Action>> retired_;
    std::vector<size_t> walkCounts_;  // actions each target had when the update began
};

}  // namespace engine
