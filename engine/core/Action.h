#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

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

class MoveTo : public Action {
  public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    MoveTo(float d, Vec2 p) : Action(d), end_(p) {}
    Vec2 start_, end_;
};

// Relative: adds its own progress to wherever the target is, so several
// overlapping moves on one node sum up.
class MoveBy : public Action {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    MoveBy(float d, Vec2 delta) : Action(d), delta_(delta) {}
    Vec2 delta_;
    double appliedX_ = 0, appliedY_ = 0;
};

class ScaleTo : public Action {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    ScaleTo(float d, float sx, float sy) : Action(d), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Turns to an absolute angle the short way round.
class RotateTo : public Action {
  public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    RotateTo(float d, float deg) : Action(d), end_(deg) {}
    float start_ = 0, end_, diff_ = 0;
};

class RotateBy : public Action {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    RotateBy(float d, float deg) : Action(d), delta_(deg) {}
    float delta_;
    float applied_ = 0;
};

class DelayTime : public Action {
  public:
    static DelayTime* create(float duration);
    void update(float) override {}

  private:
    explicit DelayTime(float d) : Action(d) {}
};

class Show : public Action {
  public:
    static Show* create();
    void update(float t) override;

  private:
    Show() : Action(0) {}
};

class Hide : public Action {
  public:
    static Hide* create();
    void update(float t) override;

  private:
    Hide() : Action(0) {}
};

class CallFunc : public Action {
  public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;

  private:
    explicit CallFunc(std::function<void()> fn) : Action(0), fn_(std::move(fn)) {}
    std::function<void()> fn_;
    bool called_ = false;
    void startWithTarget(Node* target) override;
};

// Runs its actions one after another.
class Sequence : public Action {
  public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    explicit Sequence(const std::vector<Action*>& actions);
    std::vector<Action*> actions_;
    std::vector<double> starts_;
    size_t finished_ = 0;  // actions before this index have ended
    bool currentStarted_ = false;
};

// Runs its actions side by side; lasts as long as the longest.
class Spawn : public Action {
  public:
    static Spawn* create(std::initializer_list<Action*> actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    explicit Spawn(const std::vector<Action*>& actions);
    std::vector<Action*> actions_;
};

// Restarts its action each time it ends, carrying the time left over so the
// phase is kept.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(Action* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }
    void stop() override;

  private:
    explicit RepeatForever(Action* a);
    Action* inner_;
    double innerElapsed_ = 0;
};

// Shows file after file on a sprite, `delay` seconds each.
class Animate : public Action {
  public:
    static Animate* create(const std::vector<std::string>& frames, float delayPerFrame);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Animate(const std::vector<std::string>& frames, float delay);
    std::vector<std::string> frames_;
    int shown_ = -1;
};

// Easing curves: progress in, bent progress out; each starts at 0 and ends at 1.
namespace easing {
using Curve = float (*)(float t);
float cubicIn(float t);
// Overshoots slightly past the end, then settles.
float backOut(float t);
// Pulls back a little at the start and overshoots a little at the end.
float backInOut(float t);
}  // namespace easing

// The same action with its progress bent by an easing curve.
class Ease : public Action {
  public:
    static Ease* create(Action* inner, easing::Curve curve);
    ~Ease() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    Ease(Action* inner, easing::Curve curve);
    Action* inner_;
    easing::Curve curve_;
};

// Runs every node's actions once a frame. While it runs, removed actions are
// only blanked out (and released afterwards), so the lists can be walked
// while actions stop each other.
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
    void clear();

  private:
    struct Entry {
        std::vector<Action*> actions;  // null: removed during an update
        bool paused = false;
    };
    void retire(Action* action);
    void compact();

    std::unordered_map<Node*, Entry> entries_;
    std::vector<Node*> order_;  // targets in the order they got their first action
    bool updating_ = false;
    bool removedWhileUpdating_ = false;
    std::vector<Action*> retired_;
    std::vector<size_t> walkCounts_;  // actions each target had when the update began
};

}  // namespace engine
