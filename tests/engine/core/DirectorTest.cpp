#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "engine/core/Tween.h"
#include "engine/headless/Harness.h"

using namespace engine;

namespace {

// A scene that counts its timer ticks and reports its own destruction.
class ProbeScene : public Scene {
  public:
    static ProbeScene* create(bool* destroyed = nullptr) {
        auto* s = make<ProbeScene>();
        s->destroyed_ = destroyed;
        return s;
    }
    ~ProbeScene() override {
        if (destroyed_) *destroyed_ = true;
    }
    void tick(float) { ++ticks; }
    int ticks = 0;

  private:
    bool* destroyed_ = nullptr;
};

class Scenes : public ::testing::Test {
  protected:
    Harness harness;
    Director* director = Director::getInstance();
};

}  // namespace

TEST_F(Scenes, ATransitionSwitchesInputOffAndReleasesTheOldSceneWhenItEnds) {
    bool oldGone = false;
    auto* first = ProbeScene::create(&oldGone);
    director->runWithScene(first);
    first->schedule(&ProbeScene::tick);
    auto* second = ProbeScene::create();
    second->schedule(&ProbeScene::tick);
    director->replaceScene(second, Transition::fade(1.0f));
    harness.step();  // the change starts between frames
    EXPECT_TRUE(director->isInTransition());
    EXPECT_FALSE(director->getEventDispatcher().isEnabled());
    harness.advance(0.5);
    EXPECT_GT(first->ticks, 25) << "the old scene keeps running during the transition";
    EXPECT_GT(second->ticks, 25) << "the new scene starts when the transition starts";
    EXPECT_FALSE(oldGone);
    harness.advance(0.5);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_TRUE(director->getEventDispatcher().isEnabled());
    EXPECT_TRUE(oldGone);
    EXPECT_EQ(director->getRunningScene(), second);
}

TEST_F(Scenes, AReplacementWithoutTransitionHappensBetweenFrames) {
    auto* first = ProbeScene::create();
    director->runWithScene(first);
    auto* second = ProbeScene::create();
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first) << "not while the caller is still on the stack";
    harness.step();
    EXPECT_EQ(director->getRunningScene(), second);
}

// Regression guard: a back press in the last second of the drive-in used to
// let its own hand-over timer start a second, overlapping scene change.
TEST_F(Scenes, OnlyOneSceneChangeRunsAtATime) {
    struct Case {
        const char* name;
        int framesBetween;  // 0: second request in the same frame
    };
    for (Case c : {Case{"same frame", 0}, Case{"during the transition", 20}}) {
        SCOPED_TRACE(c.name);
        harness.director()->reset();
        director->runWithScene(ProbeScene::create());
        auto* wanted = ProbeScene::create();
        auto* intruder = ProbeScene::create();
        director->replaceScene(wanted, Transition::fade(1.0f));
        harness.step(c.framesBetween);
        director->replaceScene(intruder, Transition::crossFade(1.0f));
        EXPECT_TRUE(harness.log().count(
                        "replaceScene ignored: a scene change (fade) is already under way") >= 1);
        harness.advance(2);
        EXPECT_EQ(director->getRunningScene(), wanted);
        EXPECT_FALSE(director->isInTransition());
        harness.log().clear();
    }
}

// A scene made ahead of its change waits, paused, for the change that takes
// it, and any other change lets it go without it ever entering.
TEST_F(Scenes, APreparedSceneWaitsPausedForTheChangeThatTakesIt) {
    constexpr int kWay = 7;
    auto prepareTicking = [this](bool* destroyed) {
        director->prepareScene(kWay, [destroyed] {
            ProbeScene* s = ProbeScene::create(destroyed);
            s->schedule(&ProbeScene::tick);
            return s;
        });
    };
    director->runWithScene(ProbeScene::create());
    bool gone = false;
    prepareTicking(&gone);
    harness.advance(1.0);
    ASSERT_NE(director->getPreparedScene(), nullptr);
    Scene* made = nullptr;
    director->replaceScene(
        [&] {
            made = director->takePreparedScene(kWay);
            return made;
        },
        Transition::crossFade(1.0f));
    harness.advance(0.5);
    auto* taken = dynamic_cast<ProbeScene*>(director->getTransitionState().incoming);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken, made);
    EXPECT_EQ(director->getPreparedScene(), nullptr);
    EXPECT_LE(taken->ticks, 31) << "its timer ran while it waited";
    EXPECT_GT(taken->ticks, 25);
    EXPECT_FALSE(gone);

    struct Case {
        const char* name;
        int takenUnder;  // the key the next change asks for
    };
    for (Case c : {Case{"another way out", kWay + 1}, Case{"a plain change", -1}}) {
        SCOPED_TRACE(c.name);
        harness.advance(1.0);
        bool dropped = false;
        prepareTicking(&dropped);
        ASSERT_NE(director->getPreparedScene(), nullptr);
        director->replaceScene(
            [&] {
                Scene* prepared =
                    c.takenUnder >= 0 ? director->takePreparedScene(c.takenUnder) : nullptr;
                return prepared ? prepared : ProbeScene::create();
            },
            Transition::fade(0.2f));
        harness.advance(0.5);
        EXPECT_EQ(director->getPreparedScene(), nullptr);
        EXPECT_TRUE(dropped);
    }

    // Not while a change is under way: the change would drop it at once.
    director->replaceScene(ProbeScene::create(), Transition::fade(1.0f));
    harness.step();
    prepareTicking(nullptr);
    EXPECT_EQ(director->getPreparedScene(), nullptr);
    harness.advance(2.0);
    bool reset = false;
    prepareTicking(&reset);
    director->reset();
    EXPECT_TRUE(reset);
}

TEST_F(Scenes, TheAutoreleasePoolDrainsOnceAFrame) {
    director->runWithScene(ProbeScene::create());
    Node* kept = Node::create();
    director->getRunningScene()->addChild(kept);
    bool droppedGone = false;
    ProbeScene::create(&droppedGone);
    harness.step();
    EXPECT_TRUE(droppedGone) << "nothing retained it";
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "only its parent holds it";
}

namespace {

// Records the stage of the frame at which each of its hooks is reached.
struct StageLog {
    std::vector<std::string> stages;
    void note(const std::string& stage) { stages.push_back(stage); }
};

// A scene that notes when it enters and leaves the stage.
class StageScene : public Scene {
  public:
    static StageScene* create(StageLog* log, std::string name) {
        auto* s = make<StageScene>();
        s->log_ = log;
        s->name_ = std::move(name);
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        log_->note(name_ + " enters");
    }
    void onExit() override {
        log_->note(name_ + " leaves");
        Scene::onExit();
    }
    void timer(float) { log_->note("timer"); }

  private:
    StageLog* log_ = nullptr;
    std::string name_;
};

class StageRenderer : public FrameRenderer {
  public:
    explicit StageRenderer(StageLog* log) : log_(log) {}
    void drawFrame() override { log_->note("draw"); }

  private:
    StageLog* log_;
};

// Goes with the autorelease pool's drain.
class PoolProbe : public Ref {
  public:
    explicit PoolProbe(StageLog* log) : log_(log) {}
    ~PoolProbe() override { log_->note("pool drained"); }

  private:
    StageLog* log_;
};

}  // namespace

// Each hook of one frame, reached once, must run in the director's order:
// input, worker answers, timers, actions, the transition, a pending scene
// change, drawing, the pool.
TEST_F(Scenes, AFrameRunsItsStagesInTheDocumentedOrder) {
    StageLog log;
    StageRenderer renderer(&log);
    auto* first = StageScene::create(&log, "first");
    director->runWithScene(first);
    director->setRenderer(&renderer);
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](Touch*, Event*) {
        log.note("input");
        mainThread().post([&] { log.note("answer"); });
        return true;
    };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, first);
    first->scheduleOnce(&StageScene::timer, 0);
    first->runAction(CallFunc::create([&] {
        log.note("action");
        director->replaceScene(StageScene::create(&log, "second"));
        make<PoolProbe>(&log);
    }));
    log.stages.clear();
    harness.touchDown({10, 10});  // queued for the next frame, then one frame
    EXPECT_EQ(log.stages,
              (std::vector<std::string>{"input", "answer", "timer", "action", "first leaves",
                                        "second enters", "draw", "pool drained"}));

    // A transition that ends in this frame lets the old scene go at its stage.
    auto* second = director->getRunningScene();
    director->replaceScene(StageScene::create(&log, "third"),
                           Transition::fade(static_cast<float>(director->getAnimationInterval())));
    harness.step();
    log.stages.clear();
    second->runAction(CallFunc::create([&] { log.note("action"); }));
    harness.step();
    EXPECT_EQ(log.stages, (std::vector<std::string>{"action", "second leaves", "draw"}));
    director->reset();  // the scenes note into the log, which goes with this test
}

// The director borrows the view it is given, so it takes no temporary.
static_assert(!std::is_invocable_v<decltype(&Director::setOpenGLView), Director&, View&&>);
static_assert(std::is_invocable_v<decltype(&Director::setOpenGLView), Director&, View&>);

// A screen of the game's kind: a layer, the only child of its scene.
class WashBayScreenForTheLog : public Layer {
  public:
    static Scene* createScene() {
        Scene* scene = Scene::create();
        auto* screen = make<WashBayScreenForTheLog>();
        screen->init();
        scene->addChild(screen);
        return scene;
    }
};

// No line marked a scene change, so a log could not tell where the child
// was. Each change gives one line (the screen's class, the transition and its
// length) when it is taken, a refused one the line that says so, and the
// frames between them none.
TEST_F(Scenes, EachSceneChangeLogsOneLineAndTheFramesNone) {
    struct Case {
        Transition transition;
        const char* line;
    };
    const Case cases[] = {
        {Transition::fade(1.0f), "scene change to WashBayScreenForTheLog (fade, 1.0 s)"},
        {Transition::none(), "scene change to WashBayScreenForTheLog (none, 0.0 s)"},
        {Transition::radialCW(0.5f), "scene change to WashBayScreenForTheLog (radial wipe, 0.5 s)"},
        {Transition::fadeDown(1.0f),
         "scene change to WashBayScreenForTheLog (tile fade down, 1.0 s)"},
    };
    director->runWithScene(ProbeScene::create());
    harness.step();
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        director->replaceScene(&WashBayScreenForTheLog::createScene, c.transition);
        expected.push_back(c.line);
        harness.step();
        if (c.transition.duration > 0) {
            director->replaceScene(ProbeScene::create(), Transition::crossFade(1.0f));
            expected.push_back(std::string("replaceScene ignored: a scene change (") +
                               transitionName(c.transition.kind) + ") is already under way");
        }
        harness.advance(2);
    }
    EXPECT_EQ(harness.log().lines(), expected);
}
