// The scheduler and the action manager walk their tables by index, and
// Director::reset empties them: a reset (or a clear) from a timer or an action
// would read past the end of a table and go on with nodes that are gone. It
// must stop the game at once, saying what was called from where.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/ActionComposites.h"
#include "engine/core/Director.h"
#include "engine/core/Tween.h"
#include "engine/headless/Harness.h"

using namespace engine;

namespace {

class Caller : public Node {
  public:
    static Caller* create(std::function<void()> call) {
        Caller* c = make<Caller>();
        c->call_ = std::move(call);
        return c;
    }
    void tick(float) { call_(); }

  private:
    std::function<void()> call_;
};

struct MisuseCase {
    const char* name;
    bool fromAnAction;  // else from a timer
    std::function<void()> call;
    const char* says;
};

void runFrom(bool fromAnAction, const std::function<void()>& call) {
    Harness harness;
    Scene* scene = Scene::create();
    harness.director()->runWithScene(scene);
    // More on the walked tables than the one calling, so a walk that went on
    // would step past what is left of them.
    for (int i = 0; i < 3; ++i) {
        Caller* bystander = Caller::create([] {});
        scene->addChild(bystander);
        bystander->schedule(&Caller::tick);
        bystander->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    }
    Caller* caller = Caller::create(call);
    scene->addChild(caller);
    if (fromAnAction) {
        caller->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create(call)}));
    } else {
        caller->scheduleOnce(&Caller::tick, 0.05f);
    }
    harness.advance(0.2);
}

}  // namespace

TEST(ResetDuringWalk, AResetOrClearFromATimerOrAnActionStopsTheGameSayingWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Director* director = Director::getInstance();
    const MisuseCase cases[] = {
        {"reset from a timer", false, [director] { director->reset(); },
         "Director::reset called from inside a timer"},
        {"reset from an action", true, [director] { director->reset(); },
         "Director::reset called from inside an action"},
        {"clearing the timers from a timer", false,
         [director] { director->getScheduler().clear(); },
         "Scheduler::clear called while timers run"},
        {"clearing the actions from an action", true,
         [director] { director->getActionManager().clear(); },
         "ActionManager::clear called while actions run"},
    };
    for (const MisuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(runFrom(c.fromAnAction, c.call), c.says);
    }
}

TEST(ResetDuringWalk, AResetFromAnInputHandlerStillStartsAfresh) {
    Harness harness;
    Director* director = harness.director();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [director](KeyCode, Event*) { director->reset(); };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    Caller* ticking = Caller::create([] {});
    scene->addChild(ticking);
    ticking->schedule(&Caller::tick);
    ticking->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    harness.step();
    harness.keyRelease();
    harness.step();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getScheduler().timerCount(), 0u);
    size_t withActions = 0;
    director->getActionManager().forEachTarget([&](const Node*, size_t) { ++withActions; });
    EXPECT_EQ(withActions, 0u);
}
