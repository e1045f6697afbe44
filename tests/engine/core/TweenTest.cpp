#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "engine/core/ActionComposites.h"
#include "engine/core/Director.h"
#include "engine/core/Tween.h"
#include "engine/headless/Harness.h"

using namespace engine;

namespace {

template <class P, class = void>
struct CanTweenBy : std::false_type {};
template <class P>
struct CanTweenBy<P, std::void_t<decltype(Tween<P>::by(1, typename P::Value{}))>> : std::true_type {
};

// Only what adds up can be tweened by an amount.
static_assert(CanTweenBy<property::Position>::value);
static_assert(CanTweenBy<property::Rotation>::value);
static_assert(!CanTweenBy<property::Scale>::value);
static_assert(!CanTweenBy<property::Visibility>::value);

struct Pose {
    Vec2 position;
    float scaleX, scaleY, rotation;
};

struct RepeatCase {
    const char* name;
    std::function<Action*()> tween;  // lasts 0.5 s
    std::function<Pose(int cycles)> after;
};

class Tweens : public ::testing::Test {
  protected:
    void SetUp() override {
        harness.director()->runWithScene(Scene::create());
        node = Node::create();
        harness.scene()->addChild(node);
    }
    Harness harness;
    Node* node = nullptr;
};

}  // namespace

// A repeat starts its tween again each cycle: one to a value must start from
// where the property is then, one by an amount from nothing added yet.
TEST_F(Tweens, EachRestartBeginsFromWhereTheNodeIsThen) {
    const RepeatCase cases[] = {
        {"position to",
         [] {
             return MoveTo::create(0.5f, {300, -40});
         },
         [](int) {
             return Pose{{300, -40}, 1, 1, 10};
         }},
        {"position by",
         [] {
             return MoveBy::create(0.5f, {-64, 8});
         },
         [](int n) {
             return Pose{{10.0f - 64.0f * n, 20.0f + 8.0f * n}, 1, 1, 10};
         }},
        {"scale to", [] { return ScaleTo::create(0.5f, 0.5f, 2); },
         [](int) {
             return Pose{{10, 20}, 0.5f, 2, 10};
         }},
        {"rotation to, the short way", [] { return RotateTo::create(0.5f, 350); },
         [](int) {
             return Pose{{10, 20}, 1, 1, -10};
         }},
        {"rotation by", [] { return RotateBy::create(0.5f, 45); },
         [](int n) {
             return Pose{{10, 20}, 1, 1, 10.0f + 45.0f * n};
         }},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setPosition(10, 20);
        node->setScale(1);
        node->setRotation(10);
        // A pause after the tween, so each cycle is sampled at rest.
        node->runAction(
            RepeatForever::create(Sequence::create({c.tween(), DelayTime::create(0.5f)})));
        for (int cycles = 1; cycles <= 3; ++cycles) {
            harness.advance(1);
            const Pose want = c.after(cycles);
            EXPECT_NEAR(node->getPositionX(), want.position.x, 1e-3) << cycles;
            EXPECT_NEAR(node->getPositionY(), want.position.y, 1e-3) << cycles;
            EXPECT_NEAR(node->getScaleX(), want.scaleX, 1e-5) << cycles;
            EXPECT_NEAR(node->getScaleY(), want.scaleY, 1e-5) << cycles;
            EXPECT_NEAR(node->getRotation(), want.rotation, 1e-3) << cycles;
        }
    }
}

// Overlapping turns by an amount (a wheel nudged again while it turns) end
// on their sum, as overlapping moves do.
TEST_F(Tweens, OverlappingRelativeTurnsSum) {
    node->setRotation(0);
    for (int nudge = 0; nudge < 5; ++nudge) {
        node->runAction(Ease::create(RotateBy::create(0.5f, 36), easing::backOut));
        harness.step(4);
    }
    harness.advance(1);
    EXPECT_FLOAT_EQ(node->getRotation(), 180);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
