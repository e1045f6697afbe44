/*
 * Runs actions on sprites in a real scene, with the harness turning the frames, and checks where
 * the node stands afterwards. The first tests cover end states, easing curves and relative moves
 * that overlap; the next ones cover repeats, which must stay in step however the frames fall. The
 * last ones change the action lists from a callback inside an action, while the frame is still
 * walking those lists. Actions move on only as frames run, so a test starts them, advances the
 * time and then reads the node.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ActionComposites.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/core/Sprite.h"
#include "engine/core/Tween.h"
#include "engine/headless/Harness.h"

using namespace engine;

namespace {

class Actions : public ::testing::Test {
  protected:
    // The image source goes in before the first sprite is made from one of its names. `scene` and
    // `node` are plain pointers that hold no reference: the node lives as long as the scene keeps
    // it as a child.
    void SetUp() override {
        auto images = std::make_unique<StaticImageSource>();
        for (const char* f : {"a.png", "b.png", "c.png"}) images->add(f, 10, 10);
        setImages(std::move(images));
        scene = Scene::create();
        harness.director()->runWithScene(scene);
        node = Sprite::create("a.png");
        scene->addChild(node);
    }
    void TearDown() override { resetServices(); }
    Harness harness;
    Scene* scene = nullptr;
    Sprite* node = nullptr;
};

// `make` builds the action when the case's turn comes, after the node has been reset. `seconds` is
// the full running time, and the fields after it are the node's state once that time is over.
struct EndStateCase {
    const char* name;
    std::function<Action*()> make;
    float seconds;
    Vec2 position;
    float scaleX, scaleY, rotation;
};

}  // namespace

TEST_F(Actions, EachActionReachesItsEndStateOnTime) {
    const EndStateCase cases[] = {
        {"move to",
         [] {
             return MoveTo::create(1, {100, 50});
         },
         1,
         {100, 50},
         1,
         1,
         0},
        {"move by",
         [] {
             return MoveBy::create(0.5f, {-20, 30});
         },
         0.5f,
         {-20, 30},
         1,
         1,
         0},
        {"scale to", [] { return ScaleTo::create(1, 0.6f); }, 1, {0, 0}, 0.6f, 0.6f, 0},
        {"scale to x/y", [] { return ScaleTo::create(1, 1, 0.9f); }, 1, {0, 0}, 1, 0.9f, 0},
        {"rotate to", [] { return RotateTo::create(1, -5); }, 1, {0, 0}, 1, 1, -5},
        {"rotate by", [] { return RotateBy::create(0.5f, 45); }, 0.5f, {0, 0}, 1, 1, 45},
        {"eased move ends exactly",
         [] {
             return Ease::create(MoveBy::create(0.5f, {1024, 0}), easing::backOut);
         },
         0.5f,
         {1024, 0},
         1,
         1,
         0},
        {"sequence",
         [] {
             // The steps run one after the other, so the times add up: 2 s of waiting and 2 s of
             // moving end at 4 s.
             return Sequence::create({DelayTime::create(2), MoveTo::create(2, {0, 600})});
         },
         4,
         {0, 600},
         1,
         1,
         0},
        {"spawn",
         [] {
             // The parts run side by side, so two of 0.5 s end after 0.5 s and not after 1 s.
             return Spawn::create({ScaleTo::create(0.5f, 0.68f), RotateTo::create(0.5f, -3)});
         },
         0.5f,
         {0, 0},
         0.68f,
         0.68f,
         -3},
    };
    for (const EndStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Relative actions start from where the node is, so a case must not inherit the one
        // before: without the reset, "move by" would go on from (100, 50) and end at (80, 80)
        // instead of (-20, 30).
        node->stopAllActions();
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->runAction(c.make());
        // Stopping 0.1 s short and then going the rest pins the length from both sides: an action
        // that ends early fails the first count, one that ends late the second.
        harness.advance(c.seconds - 0.1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "still running just before the end";
        harness.advance(0.1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_NEAR(node->getPositionX(), c.position.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), c.position.y, 1e-3);
        EXPECT_NEAR(node->getScaleX(), c.scaleX, 1e-5);
        EXPECT_NEAR(node->getScaleY(), c.scaleY, 1e-5);
        EXPECT_NEAR(node->getRotation(), c.rotation, 1e-4);
    }
}

TEST_F(Actions, EasingCurvesHaveTheirShape) {
    EXPECT_NEAR(easing::cubicIn(0.5f), 0.125f, 1e-6);
    EXPECT_GT(easing::backOut(0.7f), 1.0f) << "back-out overshoots before settling";
    EXPECT_LT(easing::backInOut(0.1f), 0.0f) << "back-in-out pulls back first";
    EXPECT_GT(easing::backInOut(0.9f), 1.0f) << "and overshoots at the end";
    EXPECT_NEAR(easing::backInOut(0.5f), 0.5f, 1e-6);
    const struct {
        const char* name;
        easing::Curve curve;
    } curves[] = {{"cubic in", easing::cubicIn},
                  {"back out", easing::backOut},
                  {"back in-out", easing::backInOut}};
    // A curve has to start at 0 and end at 1, whatever it does between: the end value is what
    // brings an eased action to its exact target.
    for (const auto& c : curves) {
        EXPECT_NEAR(c.curve(0.0f), 0.0f, 1e-6) << c.name;
        EXPECT_NEAR(c.curve(1.0f), 1.0f, 1e-6) << c.name;
    }
}

// Regression guard: overlapping relative moves (quick arrow taps on the car
// strip) must still end exactly where their sum says.
TEST_F(Actions, OverlappingRelativeMovesSumExactly) {
    node->setPosition(0, -100);
    for (int tap = 0; tap < 11; ++tap) {
        // Three frames are 0.05 s and a move takes 0.5 s, so up to ten moves run at once. Each may
        // add only its own share to the position; one that set the position from its own start
        // would wipe out what the others had done.
        node->runAction(Ease::create(MoveBy::create(0.5f, {-1024, 0}), easing::backOut));
        harness.step(3);
    }
    node->runAction(Ease::create(MoveBy::create(0.5f, {1024, 0}), easing::backOut));
    harness.advance(1);
    // Eleven moves to the left and one to the right leave ten: -10240. The second advanced above
    // is longer than the last move needs.
    EXPECT_FLOAT_EQ(node->getPositionX(), -1024 * 10);
    EXPECT_NEAR(node->getPositionY(), -100, 1e-6);
}

TEST_F(Actions, RepeatForeverKeepsItsPhase) {
    node->setScale(0.5f);
    node->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(1, 0.6f), ScaleTo::create(1, 0.5f)})));
    harness.advance(1);
    EXPECT_NEAR(node->getScale(), 0.6f, 1e-4);
    harness.advance(1);
    EXPECT_NEAR(node->getScale(), 0.5f, 1e-4);
    // 1 + 1 + 100.5 s make 102.5 s. With a cycle of 2 s that is 51 cycles and 0.5 s, half way from
    // 0.5 up to 0.6.
    harness.advance(100.5);
    EXPECT_NEAR(node->getScale(), 0.55f, 2e-3) << "after 51 cycles still in step";
}

// On a real device frames come late and early, and a cycle ends inside a
// frame: a repeat that dropped the time left over then ran slow, and the
// wheels, the rocking and the birds drifted apart; on the fixed 1/60 s clock
// nothing is left over to drop.
TEST_F(Actions, RepeatForeverKeepsTheTimeLeftOverOnUnevenFrames) {
    node->setPosition(0, 0);
    node->runAction(RepeatForever::create(RotateBy::create(0.5f, 45.0f)));
    node->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.7f, {70, 0}), MoveBy::create(0.7f, {-70, 0})})));
    // A phone's frame times: mostly on time, some a vsync late, a hitch.
    const double frames[] = {0.0167, 0.0166, 0.0334, 0.0167, 0.0121, 0.0212, 0.05, 0.0167};
    double seconds = 0;
    for (int loop = 0; loop < 80; ++loop) {
        for (double dt : frames) {
            // Calls the director itself, since the harness would step by its fixed frame time and
            // the uneven ones could not be fed in.
            harness.director()->mainLoop(dt, false);
            seconds += dt;
        }
    }
    // 45 degrees in 0.5 s are 90 a second, and the angle is not wrapped at 360. The eight frames
    // add up to 0.1834 s, so 80 loops are 14.672 s and the node has turned by about 1320 degrees.
    EXPECT_NEAR(node->getRotation(), 90.0 * seconds, 0.05) << "after " << seconds << " s";
    const double phase = std::fmod(seconds, 1.4);
    // Out at 100 units a second for 0.7 s, then back at the same speed. 14.672 s are ten cycles of
    // 1.4 s and 0.672 s more, so the node should be near 67.2 on its way out.
    EXPECT_NEAR(node->getPositionX(), phase < 0.7 ? 100 * phase : 100 * (1.4 - phase), 0.05);
}

TEST_F(Actions, InstantActionsInASequenceActInOrder) {
    // Fly out, hide, jump back, show: the loop of a cloud or a bird.
    node->setPosition(0, 0);
    node->runAction(
        RepeatForever::create(Sequence::create({MoveTo::create(1, {100, 0}), Hide::create(),
                                                MoveTo::create(0.1f, {-50, 0}), Show::create()})));
    // 0.05 s into the way back: the move out ended at 1 s and Hide took no time.
    harness.advance(1.05);
    EXPECT_FALSE(node->isVisible());
    harness.advance(0.1);
    EXPECT_TRUE(node->isVisible());
    // A pass takes 1.1 s, so the second is 0.05 s old and x is about -50 + 150 * 0.05 = -42.5. A
    // move that kept its first start of 0 would be at 5.
    EXPECT_LT(node->getPositionX(), 0) << "second pass starts from the return point";
}

TEST_F(Actions, AnimateShowsEachFrameInTurn) {
    // Three pictures of 0.2 s make a pass of 0.6 s, so the samples at 0.65 and 0.75 s show "a.png"
    // again.
    node->runAction(RepeatForever::create(Animate::create({"a.png", "b.png", "c.png"}, 0.2f)));
    std::vector<std::string> seen;
    harness.advance(0.05);
    for (int i = 0; i < 8; ++i) {
        seen.push_back(node->getFileName());
        harness.advance(0.1);
    }
    // Sampled half way through each 0.1 s, so no sample sits on a frame change.
    EXPECT_EQ(seen, (std::vector<std::string>{"a.png", "a.png", "b.png", "b.png", "c.png", "c.png",
                                              "a.png", "a.png"}));
}

TEST_F(Actions, StopAllActionsFreezesWhereItIs) {
    node->setScale(0.5f);
    node->runAction(RepeatForever::create(ScaleTo::create(1, 0.6f)));
    harness.advance(0.5);
    node->stopAllActions();
    float frozen = node->getScale();
    harness.advance(1);
    // Compared exactly because nothing may write the scale once the actions are stopped; about
    // half the way to 0.6 was done by then.
    EXPECT_EQ(node->getScale(), frozen);
    EXPECT_GT(frozen, 0.5f);
}

TEST_F(Actions, ActionsWaitUntilTheNodeIsOnStage) {
    Node* offstage = Node::create();
    // Without a parent the node has only its pool reference, which the frames below would drain,
    // so the test holds one of its own until the end.
    offstage->retain();
    offstage->runAction(MoveTo::create(1, {10, 10}));
    harness.advance(2);
    EXPECT_EQ(offstage->getPosition(), Vec2(0, 0));
    scene->addChild(offstage);
    // The 2 s spent off the stage do not count: the move still needs its whole second from here.
    harness.advance(1);
    EXPECT_EQ(offstage->getPosition(), Vec2(10, 10));
    offstage->release();
}

namespace {

// Three nodes in the order the action manager walks them; the middle one runs
// a sequence whose first step is the callback under test.
struct Walked {
    Sprite* earlier;
    Sprite* self;
    Sprite* later;
    Action* earlierMove;
    Action* selfSpin;  // on the middle node, after the sequence
    Action* laterMove;
};

// `during` runs inside the first frame, from the middle node's sequence; the two checks run
// between frames. Where `selfSurvives` is false, the checks must not touch `self`, which may be
// gone.
struct ReentrantCase {
    const char* name;
    bool selfSurvives;  // false: only the scene holds the middle node
    std::function<void(Walked&)> during;
    std::function<void(Walked&)> afterOneFrame;
    std::function<void(Walked&)> afterTwoFrames;
};

}  // namespace

// Nothing covered an action that changes the action lists while they are
// walked (a sequence whose node was stopped or destroyed by its own callback
// went on to start its next step on no node); each case must leave the lists
// whole, act on nothing that is gone, and start added actions next frame.
TEST_F(Actions, AnActionMayChangeTheActionListsWhileTheyAreWalked) {
    auto nothing = [](Walked&) {};
    const ReentrantCase cases[] = {
        {"stops a sibling on its own node that has not stepped yet", true,
         [](Walked& w) { w.self->stopAction(w.selfSpin); },
         [](Walked& w) {
             // The spin comes after the sequence on the same node, so it is stopped before its
             // first step. The one action left is the sequence, which went on to its move and is
             // now scaling.
             EXPECT_EQ(w.self->getRotation(), 0.0f);
             EXPECT_EQ(w.self->getNumberOfRunningActions(), 1u);
             EXPECT_EQ(w.self->getPosition(), Vec2(5, 5));
         },
         [](Walked& w) { EXPECT_EQ(w.self->getRotation(), 0.0f); }},
        {"stops an action of a node walked before it", true,
         [](Walked& w) { w.earlier->stopAction(w.earlierMove); },
         [](Walked& w) {
             // This node was walked before the callback ran, so its move had already made one
             // step, about 100 / 60 units.
             EXPECT_GT(w.earlier->getPositionX(), 0.0f);
             EXPECT_EQ(w.earlier->getNumberOfRunningActions(), 0u);
         },
         [](Walked& w) { EXPECT_LT(w.earlier->getPositionX(), 5.0f); }},
        {"stops an action of a node walked after it", true,
         [](Walked& w) { w.later->stopAction(w.laterMove); },
         [](Walked& w) {
             EXPECT_EQ(w.later->getPosition(), Vec2(0, 0));
             EXPECT_EQ(w.later->getNumberOfRunningActions(), 0u);
         },
         nothing},
        {"stops every action of its own node, itself included", true,
         [](Walked& w) { w.self->stopAllActions(); },
         [](Walked& w) {
             // The sequence is stopped from within its own first step and must not go on to the
             // move, which would have put the node at (5, 5).
             EXPECT_EQ(w.self->getPosition(), Vec2(0, 0));
             EXPECT_EQ(w.self->getRotation(), 0.0f);
             EXPECT_EQ(w.self->getNumberOfRunningActions(), 0u);
         },
         nothing},
        {"removes its own node, which goes at once", false,
         [](Walked& w) { w.self->removeFromParent(); },
         [](Walked& w) {
             // The walk must go on past the node that left: the later one still gets its step in
             // this frame.
             EXPECT_GT(w.earlier->getPositionX(), 0.0f);
             EXPECT_GT(w.later->getPositionX(), 0.0f);
             EXPECT_EQ(w.later->getNumberOfRunningActions(), 1u);
         },
         nothing},
        {"adds actions to nodes walked before and after it", true,
         [](Walked& w) {
             w.earlier->runAction(Hide::create());
             w.later->runAction(Hide::create());
         },
         [](Walked& w) {
             EXPECT_TRUE(w.earlier->isVisible());
             EXPECT_TRUE(w.later->isVisible());
             // The new Hide is already listed beside the move but has not acted, even though this
             // node's turn came after the callback.
             EXPECT_EQ(w.later->getNumberOfRunningActions(), 2u);
         },
         [](Walked& w) {
             EXPECT_FALSE(w.earlier->isVisible());
             EXPECT_FALSE(w.later->isVisible());
         }},
        {"adds an action to its own node", true,
         [](Walked& w) { w.self->runAction(Hide::create()); },
         [](Walked& w) { EXPECT_TRUE(w.self->isVisible()); },
         [](Walked& w) { EXPECT_FALSE(w.self->isVisible()); }},
    };
    for (const ReentrantCase& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Walked w{};
        w.earlier = Sprite::create("a.png");
        w.self = Sprite::create("b.png");
        w.later = Sprite::create("c.png");
        for (Sprite* s : {w.earlier, w.self, w.later}) scene->addChild(s);
        if (c.selfSurvives) w.self->retain();
        w.earlierMove = w.earlier->runAction(MoveTo::create(1.0f, {100, 0}));
        // The callback takes `w` by reference and runs in the step below, when the remaining
        // fields are filled in. The move of no length ends in the callback's own frame, so (5, 5)
        // shows that the sequence went on; the 0.5 s scale keeps it running through both checks.
        w.self->runAction(Sequence::create({CallFunc::create([&] { c.during(w); }),
                                            MoveTo::create(0, {5, 5}), ScaleTo::create(0.5f, 2)}));
        w.selfSpin = w.self->runAction(RepeatForever::create(RotateBy::create(0.5f, 10.0f)));
        w.laterMove = w.later->runAction(MoveTo::create(1.0f, {100, 0}));
        harness.step();
        c.afterOneFrame(w);
        harness.step();
        c.afterTwoFrames(w);
        if (c.selfSurvives) w.self->release();
    }
}

// The same for a repeat whose inner action removes the node: it must not
// restart its inner action on the node that is gone.
TEST_F(Actions, ARepeatWhoseNodeGoesInItsOwnStepStopsThere) {
    Sprite* doomed = Sprite::create("a.png");
    scene->addChild(doomed);
    WeakRef<Sprite> watch(doomed);
    // The move of 0.01 s is shorter than a frame, so the inner action ends in the very step that
    // removes the node, and the repeat has time left over to start it again. The callback holds a
    // plain pointer, so a second run would reach a node that is gone.
    doomed->runAction(RepeatForever::create(
        Spawn::create({MoveTo::create(0.01f, {1, 1}),
                       CallFunc::create([doomed] { doomed->removeFromParent(); })})));
    harness.step(2);
    EXPECT_EQ(watch.get(), nullptr);
    // The child left is the fixture's own `node`.
    EXPECT_EQ(scene->getChildren().size(), 1u);
}
