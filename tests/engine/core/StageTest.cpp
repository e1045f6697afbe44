// A node reaches its timers, actions and listeners, and a layer its size,
// through the stage the node was made for, never through the director.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Tween.h"
#include "engine/headless/Harness.h"

using namespace engine;

namespace {

// A stage beside the director's, so what lands where can be told apart.
class OtherStage final : public Stage {
  public:
    // Each override hands out this stage's own member, so anything a node registers through its
    // stage ends up in a container that the tests can inspect apart from the director's.
    Scheduler& scheduler() override { return timers; }
    ActionManager& actionManager() override { return actions; }
    EventDispatcher& eventDispatcher() override { return events; }
    // Both numbers differ from the 1024 by 768 given to the director in
    // LayersAndScenesFillTheirStage, so a size taken from the wrong stage shows in width and
    // height alike.
    Size designSize() const override { return {320, 200}; }
    void attachListenersOf(Node& node) override { events.attachListenersOf(&node); }
    void detachListenersOf(Node& node) override { events.detachListenersOf(&node); }
    void removeListenersOf(Node& node) override { events.removeEventListenersForTarget(&node); }

    Scheduler timers;
    ActionManager actions;
    EventDispatcher events;
};

// The tick count tells a timer that is merely held from one that has actually run.
class Busy : public Node {
  public:
    void tick(float) { ++ticks; }
    int ticks = 0;
};

// What one node has registered, by kind. Held{} is all zeros and stands for nothing registered.
struct Held {
    size_t timers = 0, actions = 0, listeners = 0;
    bool operator==(const Held& o) const {
        return timers == o.timers && actions == o.actions && listeners == o.listeners;
    }
};

// Timers and listeners are visited one at a time and add one each, while an action target comes
// with its number of actions, which is added whole. The node is only compared by address, so it
// can also be asked about after leaving the tree.
Held heldBy(Scheduler& timers, ActionManager& actions, EventDispatcher& events, const Node* n) {
    Held held;
    timers.forEachTimer([&](const Node* t, const TimerKey&) { held.timers += t == n; });
    actions.forEachTarget([&](const Node* t, size_t count) {
        if (t == n) held.actions += count;
    });
    events.forEachListenerNode([&](const Node* t) { held.listeners += t == n; });
    return held;
}

void listenForTouches(Node* node) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    node->getStage().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
}

// Nodes take their stage when they are created, so the other stage is made current before root
// exists. The harness's director lives alongside it, which lets each test check that nothing
// strayed there.
class MadeForOtherStage : public ::testing::Test {
  protected:
    void SetUp() override {
        Stage::setCurrent(&other);
        root = Node::create();
        // No scene of the director holds root, so it is entered by hand; a child added to it is
        // then on stage at once.
        root->onEnter();
    }
    void TearDown() override {
        // The nodes go while their stage is still there.
        root->onExit();
        root = nullptr;
        AutoreleasePool::instance().drain();
        // The fixture destroys `other` right after this, so the current stage must no longer point
        // at it.
        Stage::setCurrent(nullptr);
    }
    Held onOther(const Node* n) { return heldBy(other.timers, other.actions, other.events, n); }
    Held onDirector(const Node* n) {
        Director* d = harness.director();
        return heldBy(d->getScheduler(), d->getActionManager(), d->getEventDispatcher(), n);
    }

    Harness harness;
    OtherStage other;
    RefPtr<Node> root;
};

TEST_F(MadeForOtherStage, WhatANodeIsAskedForLandsOnItsStage) {
    struct Case {
        std::string asked;
        std::function<void(Busy*)> ask;
        // Expected counts in the order timers, actions, listeners: {0, 1, 0} is a single action.
        Held held;
    };
    const Case cases[] = {
        {"a timer", [](Busy* b) { b->schedule(&Busy::tick); }, {1, 0, 0}},
        {"update", [](Busy* b) { b->scheduleUpdate(); }, {1, 0, 0}},
        {"an action",
         [](Busy* b) {
             b->runAction(MoveBy::create(1, {5, 0}));
         },
         {0, 1, 0}},
        {"a listener", listenForTouches, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        Busy* busy = make<Busy>();
        root->addChild(busy);
        c.ask(busy);
        EXPECT_EQ(&busy->getStage(), &other);
        EXPECT_TRUE(onOther(busy) == c.held);
        // Checking the director as well catches a request that was registered on both stages.
        EXPECT_TRUE(onDirector(busy) == Held{});
        root->removeChild(busy);
        EXPECT_TRUE(onOther(busy) == Held{}) << "removal stops timers and actions";
    }
}

TEST_F(MadeForOtherStage, ItsStageRunsItOnStageOnlyAndForgetsItWhenItGoes) {
    Busy* busy = make<Busy>();
    busy->schedule(&Busy::tick);
    busy->runAction(MoveBy::create(1, {10, 0}));
    listenForTouches(busy);
    EXPECT_TRUE(onOther(busy) == (Held{1, 1, 0})) << "off stage: kept, paused, not listening";
    // The node is still paused, so this half second must not count towards the tick or the move.
    other.timers.update(0.5f);
    other.actions.update(0.5f);
    EXPECT_EQ(busy->ticks, 0);

    root->addChild(busy);
    EXPECT_TRUE(onOther(busy) == (Held{1, 1, 1}));
    harness.step(3);  // the director's frames do not run it
    EXPECT_EQ(busy->ticks, 0);
    other.timers.update(0.5f);
    other.actions.update(0.5f);
    EXPECT_EQ(busy->ticks, 1);
    // Half of a one-second move by 10 is 5; had the earlier paused update counted too, the move
    // would have ended at 10.
    EXPECT_FLOAT_EQ(busy->getPositionX(), 5);

    root->removeChild(busy);
    EXPECT_TRUE(onOther(busy) == Held{});
}

TEST_F(MadeForOtherStage, LayersAndScenesFillTheirStage) {
    harness.director()->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    const struct {
        const char* made;
        std::function<Node*()> make;
    } cases[] = {
        {"layer", [] { return Layer::create(); }},
        {"colour layer",
         [] {
             return LayerColor::create(Color4B{0, 0, 0, 255});
         }},
        {"scene", [] { return Scene::create(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        Size size = c.make()->getContentSize();
        EXPECT_FLOAT_EQ(size.width, 320);
        EXPECT_FLOAT_EQ(size.height, 200);
    }
}

// Uses no fixture and sets no current stage, so it sees what a plain harness leaves in place.
TEST(DirectorStage, TheDirectorIsTheStageNodesAreMadeFor) {
    Harness harness;
    EXPECT_EQ(&Stage::current(), harness.director());
    EXPECT_EQ(&Node::create()->getStage(), harness.director());
}

}  // namespace
