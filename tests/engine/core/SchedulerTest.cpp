/*
 * Checks when a node's timers fire, and what unscheduling, removal from the scene and pausing do
 * to them. A Probe on the running scene notes the game time or counts its ticks while the harness
 * moves the clock on, and the tests compare the two. A separate table checks which TimerKeys are
 * equal, because that is how a timer is found again when it is requested twice, queried or
 * unscheduled.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Tween.h"
#include "engine/headless/Harness.h"

using namespace engine;

namespace {

// Records when its callbacks fire, on the game clock.
class Probe : public Node {
  public:
    static Probe* create() { return make<Probe>(); }
    // Stores the time since the game began, not since scheduling, so a test that starts later has
    // to subtract its own start.
    void ping(float) { pings.push_back(Director::getInstance()->getTotalTime()); }
    void tick(float) { ++ticks; }
    void addTimerFromTimer(float) {
        ++ticks;
        // Runs while the scheduler is going through its timers, so the new timer joins in the
        // middle of that walk.
        schedule(&Probe::ping);
    }
    std::vector<double> pings;
    int ticks = 0;
};

class Timers : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = Scene::create();
        harness.director()->runWithScene(scene);
        probe = Probe::create();
        // The probe has to be on stage, since timers of a node outside the running scene wait.
        scene->addChild(probe);
    }
    Harness harness;
    Scene* scene = nullptr;
    Probe* probe = nullptr;
};

}  // namespace

TEST_F(Timers, AOneShotRequestedAgainWhilePendingKeepsItsFirstTime) {
    probe->scheduleOnce(&Probe::ping, 1.0f);
    harness.advance(0.5);
    probe->scheduleOnce(&Probe::ping, 1.0f);  // a second tap on Next
    probe->scheduleOnce(&Probe::ping, 0.1f);
    harness.advance(3);
    // The second request would have fired at 1.5 s and the third at 0.6 s. Both are dropped, and
    // the one ping comes at 1.0 s.
    ASSERT_EQ(probe->pings.size(), 1u);
    // A timer can only fire on a frame, so it may be off by one frame; the 1e-6 takes up rounding.
    EXPECT_NEAR(probe->pings[0], 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(Timers, AOneShotCanBeRequestedAgainAfterItFired) {
    probe->scheduleOnce(&Probe::ping, 0.5f);
    harness.advance(1);
    probe->scheduleOnce(&Probe::ping, 0.5f);
    harness.advance(1);
    EXPECT_EQ(probe->pings.size(), 2u);
}

TEST_F(Timers, PerFrameTimersRunEveryFrameUntilUnscheduled) {
    probe->schedule(&Probe::tick);
    harness.step(10);
    EXPECT_EQ(probe->ticks, 10);
    probe->unschedule(&Probe::tick);
    harness.step(10);
    EXPECT_EQ(probe->ticks, 10);
    EXPECT_FALSE(probe->isScheduled(&Probe::tick));
}

TEST_F(Timers, ZeroDelayFiresOnTheNextFrame) {
    probe->scheduleOnce(&Probe::ping, 0);
    // Even without a delay the callback doesn't run inside scheduleOnce().
    EXPECT_TRUE(probe->pings.empty());
    harness.step();
    EXPECT_EQ(probe->pings.size(), 1u);
}

TEST_F(Timers, ATimerAddedDuringATickStartsOnTheNextOne) {
    probe->scheduleOnce(&Probe::addTimerFromTimer, 0);
    harness.step();
    EXPECT_EQ(probe->ticks, 1);
    EXPECT_TRUE(probe->pings.empty());
    harness.step();
    EXPECT_EQ(probe->pings.size(), 1u);
}

TEST_F(Timers, ATimerOfARemovedNodeNeverFires) {
    Probe* other = Probe::create();
    scene->addChild(other);
    other->scheduleOnce(&Probe::ping, 0.5f);
    other->schedule(&Probe::tick);
    harness.step();
    other->removeFromParent();
    harness.advance(1);
    // The removed node may already be freed, so the test asks the scheduler instead of reading the
    // node's own counters.
    EXPECT_EQ(harness.director()->getScheduler().timerCount(), 0u);
}

TEST_F(Timers, TimersWaitUntilTheNodeIsOnStage) {
    Probe* waiting = Probe::create();
    // With no parent to hold it, the node needs this reference to live through the frames before
    // addChild().
    waiting->retain();
    waiting->scheduleOnce(&Probe::ping, 0.5f);
    harness.advance(2);
    EXPECT_TRUE(waiting->pings.empty());
    scene->addChild(waiting);
    harness.advance(0.5);
    // The 2 s spent off stage count for nothing: the delay of 0.5 s starts when the node joins the
    // scene.
    EXPECT_EQ(waiting->pings.size(), 1u);
    waiting->release();
}

TEST_F(Timers, PauseStopsTimersAndActionsAndResumeGoesOn) {
    probe->scheduleOnce(&Probe::ping, 1.0f);
    probe->runAction(MoveBy::create(1, {100, 0}));
    harness.advance(0.5);
    harness.director()->pause();
    harness.advance(5);
    EXPECT_TRUE(probe->pings.empty());
    // Half of the 1 s move is done, so x is 50. The 5 s of pause add nothing to it.
    EXPECT_NEAR(probe->getPositionX(), 50, 1e-3);
    harness.director()->resume();
    harness.advance(0.5);
    EXPECT_EQ(probe->pings.size(), 1u);
    EXPECT_NEAR(probe->getPositionX(), 100, 1e-3);
}

TEST_F(Timers, RepeatingTimersWaitTheirDelayOnceThenKeepTheirInterval) {
    struct Case {
        const char* name;
        float interval;
        float delay;
        std::vector<double> pings;
    };
    const Case cases[] = {
        {"an interval alone", 0.5f, 0, {0.5, 1.0, 1.5, 2.0}},
        {"a delay, then the interval", 0.5f, 1.0f, {1.0, 1.5, 2.0}},
        {"a delay, then every frame", 0, 2.0f, {2.0, 2.0 + 1.0 / 60, 2.0 + 2.0 / 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe* timed = Probe::create();
        scene->addChild(timed);
        // The clock runs on from case to case, so the pings are measured from here.
        const double start = harness.director()->getTotalTime();
        TimerDef def;
        def.interval = c.interval;
        def.delay = c.delay;
        timed->schedule(&Probe::ping, def);
        // 2.2 frames past 2 s reaches the pings at 2 + 1/60 and 2 + 2/60 of the last case but not
        // a third one, and stops well before the 2.5 s ping of the others.
        harness.advance(2.0 + 2.2 / 60);
        ASSERT_EQ(timed->pings.size(), c.pings.size());
        for (size_t i = 0; i < c.pings.size(); ++i) {
            EXPECT_NEAR(timed->pings[i] - start, c.pings[i], 1.0 / 60 + 1e-6);
        }
        timed->removeFromParent();
    }
}

namespace {
// Inherits ping() without overriding it, so &OtherProbe::ping names the very same member as
// &Probe::ping.
struct OtherProbe : Probe {
    void pong(float) {}
};
}  // namespace

TEST(TimerKeys, AKeyMatchesOnlyTheSameCallbackOfTheSameClassOrTheSameName) {
    struct Case {
        const char* name;
        TimerKey a;
        TimerKey b;
        bool same;
    };
    const Case cases[] = {
        {"one callback", &Probe::ping, &Probe::ping, true},
        {"two callbacks of a class", &Probe::ping, &Probe::tick, false},
        {"an inherited callback named through the subclass", &OtherProbe::ping, &Probe::ping, true},
        {"callbacks of two classes", &OtherProbe::pong, &Probe::ping, false},
        {"one name", "blink", TimerKey(std::string("blink")), true},
        {"two names", "blink", "blank", false},
        {"a name and a callback", "ping", &Probe::ping, false},
        {"per-frame update and a callback", &Node::update, &Probe::tick, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.same) << c.name;
        // Equality must hold in both directions, also between keys of different kinds such as a
        // name and a callback.
        EXPECT_EQ(c.b == c.a, c.same) << c.name;
    }
}

TEST_F(Timers, TimersOfOneNodeAreUnscheduledEachByItsOwnKey) {
    // tick and update both run every frame, so only their keys tell the two timers apart. Taking
    // away update must leave tick scheduled.
    probe->schedule(&Probe::tick);
    probe->scheduleUpdate();
    probe->scheduleOnce(&Probe::ping, 0.5f);
    probe->unschedule(&Probe::ping);
    harness.advance(1);
    EXPECT_TRUE(probe->pings.empty());
    EXPECT_TRUE(probe->isScheduled(&Probe::tick));
    probe->unscheduleUpdate();
    EXPECT_TRUE(probe->isScheduled(&Probe::tick));
    EXPECT_TRUE(probe->isTimerScheduled(TimerKey(&Probe::tick)));
    EXPECT_FALSE(probe->isTimerScheduled(TimerKey(&Node::update)));
}
