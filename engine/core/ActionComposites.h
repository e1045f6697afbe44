#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/Tween.h"

namespace engine {

// Actions made of a list of actions, which it holds and stops with itself.
class ActionGroup : public Action {
  public:
    void stop() override;

  protected:
    // Null actions are left out.
    explicit ActionGroup(const std::vector<Action*>& actions);
    std::vector<RefPtr<Action>> actions_;
};

// Runs its actions one after another.
class Sequence : public ActionGroup {
  public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    explicit Sequence(const std::vector<Action*>& actions);
    std::vector<double> starts_;
    size_t finished_ = 0;  // actions before this index have ended
    bool currentStarted_ = false;
};

// Runs its actions side by side; lasts as long as the longest.
class Spawn : public ActionGroup {
  public:
    static Spawn* create(std::initializer_list<Action*> actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    explicit Spawn(const std::vector<Action*>& actions);
};

// Restarts its action each time it ends, carrying the time left over so the
// phase is kept.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(Action* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }
    void stop() override;

  private:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    explicit RepeatForever(Action* a) : Action(0), inner_(a) {}
    RefPtr<Action> inner_;
    double innerElapsed_ = 0;
};

// The same action with its progress bent by an easing curve.
class Ease : public Action {
  public:
    static Ease* create(Action* inner, easing::Curve curve);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    Ease(Action* inner, easing::Curve curve)
        : Action(inner->getDuration()), inner_(inner), curve_(curve) {}
    RefPtr<Action> inner_;
    easing::Curve curve_;
};

}  // namespace engine
