// The counts long runs watch: live nodes, and the nodes that timers, actions
// and listeners still point at. A replaced scene takes all of its own along.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Director.h"
#include "engine/core/Tween.h"
#include "engine/headless/Harness.h"

using namespace engine;

namespace {

class Busy : public Node {
  public:
    static Busy* create() { return make<Busy>(); }
    void tick(float) {}
};

// A scene whose one child has a timer, a running action and a touch listener.
Scene* busyScene(Node** child) {
    Scene* scene = Scene::create();
    Busy* busy = Busy::create();
    TimerDef every;
    every.interval = 0.5f;
    busy->schedule(&Busy::tick, every);
    busy->runAction(MoveBy::create(5.0f, Vec2(10, 0)));
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                         busy);
    scene->addChild(busy);
    *child = busy;
    return scene;
}

std::set<const Node*> targets() {
    std::set<const Node*> out;
    Director* d = Director::getInstance();
    d->getScheduler().forEachTimer([&](const Node* n, const TimerKey&) { out.insert(n); });
    d->getActionManager().forEachTarget([&](const Node* n, size_t) { out.insert(n); });
    d->getEventDispatcher().forEachListenerNode([&](const Node* n) { out.insert(n); });
    return out;
}

TEST(LiveCounts, AReplacedSceneTakesItsNodesTimersActionsAndListenersAlong) {
    Harness harness;
    const size_t before = Node::liveCount();
    Node* first = nullptr;
    harness.director()->runWithScene(busyScene(&first));
    harness.step();
    EXPECT_EQ(Node::liveCount(), before + 2);
    EXPECT_TRUE(Node::isLive(first));
    EXPECT_EQ(targets(), std::set<const Node*>{first});

    Node* second = nullptr;
    harness.director()->replaceScene(busyScene(&second), Transition::fade(1.0f));
    harness.step();
    EXPECT_EQ(Node::liveCount(), before + 4) << "both scenes live while the fade runs";
    harness.advance(1.0);
    EXPECT_EQ(Node::liveCount(), before + 2);
    EXPECT_FALSE(Node::isLive(first));
    EXPECT_EQ(targets(), std::set<const Node*>{second});

    // A timer stopped, the action ended and the listener gone leave nothing listed.
    second->unscheduleAllCallbacks();
    second->stopAllActions();
    harness.director()->getEventDispatcher().removeEventListenersForTarget(second);
    EXPECT_TRUE(targets().empty());
}

}  // namespace
