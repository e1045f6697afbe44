// Tapping cars: the one-time advertisement unlocks, the choice with its shine
// and the drive-in a second later, and the host's reward call back.
#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "LevelScreenFixture.h"
#include "bridge/NativeMethods.h"
#include "engine/core/ParticleSystem.h"
#include "screens/Setting_Playarea.h"

using engine::Harness;
using engine::TransitionKind;
using engine::Vec2;
using testing::ElementsAre;

namespace {

std::string carImage(int n) {
    return "Level_screen_car_" + std::to_string(n) + ".png";
}

// A chosen car: one shine in the middle of the screen, and exactly one
// second later the tile fade to its drive-in.
class LevelScreenChoiceTest : public LevelScreenTest {
  protected:
    void expectDriveInOneSecondAfterTheTap(int car) {
        const double chosenAt = director()->getTotalTime() - 2 * director()->getAnimationInterval();
        advance(0.9);
        EXPECT_TRUE(sceneChanges().empty());
        advance(0.2);
        ASSERT_TRUE(oneSceneChange(TransitionKind::FADE_DOWN));
        EXPECT_NEAR(sceneChanges()[0].at - chosenAt, 1.0, 0.02);
        advance(1.2);
        ASSERT_NE(driveIn(), nullptr);
        EXPECT_EQ(car_level, car);
        EXPECT_EQ(driveIn()->carBody()->getFileName(), carImage(car));
        EXPECT_EQ(sceneChanges().size(), 1u);
    }
    void expectOneShine() {
        EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), 1);
        engine::ParticleSystem* shine = level()->shine();
        ASSERT_NE(shine, nullptr);
        EXPECT_EQ(shine->getParent(), level());
        EXPECT_EQ(shine->getPosition(), Vec2(512, 384));
        EXPECT_EQ(shine->getLocalZOrder(), 500);
        EXPECT_EQ(Harness::findAll<engine::ParticleSystem>(level()).size(), 1u);
    }
    static int videoFlagsSet() {
        int set = 0;
        for (int car = 2; car <= 7; ++car) set += *freeCarVideo(car);
        return set;
    }
};

struct LockedCar {
    int car;
    const char* advertisement;
    friend std::ostream& operator<<(std::ostream& out, const LockedCar& c) {
        return out << "car " << c.car << ", " << c.advertisement;
    }
};

class LevelScreenUnlockTest : public LevelScreenChoiceTest,
                              public testing::WithParamInterface<LockedCar> {};

// The first tap asks the host for the car's advertisement and unlocks the
// car for good at that moment; the car stays on the screen. The second starts it.
TEST_P(LevelScreenUnlockTest, FirstTapUnlocksTheCarTheSecondStartsIt) {
    const int car = GetParam().car;
    stored(car);
    LevelScreen* screen = open();
    ASSERT_EQ(screen->car(car)->getOpacity(), 255);
    ASSERT_TRUE(screen->badge(car)->isShownOnScreen());

    tapCar(car);
    EXPECT_THAT(hostMethods(), ElementsAre("showFullAd", GetParam().advertisement));
    EXPECT_EQ(car_level, car);
    EXPECT_FALSE(screen->badge(car)->isShownOnScreen());
    const std::string key = keys::carSelection(car);
    EXPECT_THAT(store().journal(), ElementsAre(key + "=true", "flush"));
    EXPECT_EQ(*freeCarVideo(car), 1);
    EXPECT_EQ(videoFlagsSet(), 1);
    EXPECT_EQ(log().count("videos" + std::to_string(car)), 1);
    EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), 0);
    EXPECT_EQ(screen->shine(), nullptr);
    step();
    EXPECT_EQ(screen->badge(car)->getPosition(), Vec2(2000, 2000));
    advance(2.0);
    EXPECT_TRUE(sceneChanges().empty());

    tap(onScreen(screen->car(car)));
    EXPECT_EQ(hostMethods().size(), 2u) << "no second advertisement";
    EXPECT_EQ(store().journal().size(), 2u);
    EXPECT_EQ(log().count("GOTO_PLAYAREA"), 1);
    expectOneShine();
    expectDriveInOneSecondAfterTheTap(car);
}

INSTANTIATE_TEST_SUITE_P(
    Cars, LevelScreenUnlockTest,
    testing::Values(LockedCar{2, "AppLovin_FullAd"}, LockedCar{3, "displayVideoAds"},
                    LockedCar{4, "displayVideoAds"}, LockedCar{5, "displayVideoAds"},
                    LockedCar{6, "displayVideoAds"}, LockedCar{7, "displayVideoAds"}),
    [](const testing::TestParamInfo<LockedCar>& c) { return "Car" + std::to_string(c.param.car); });

class LevelScreenFreeCarTest : public LevelScreenChoiceTest,
                               public testing::WithParamInterface<int> {};

// Cars 1 and 8 need no unlock: the first tap starts them; car 8 keeps its badge.
TEST_P(LevelScreenFreeCarTest, StartsAtTheFirstTap) {
    const int car = GetParam();
    stored(8);
    LevelScreen* screen = open();
    tapCar(car);
    EXPECT_THAT(hostMethods(), ElementsAre("showFullAd"));
    EXPECT_TRUE(store().journal().empty());
    EXPECT_EQ(videoFlagsSet(), 0);
    EXPECT_EQ(log().count("GOTO_PLAYAREA"), car == 8 ? 1 : 0);
    expectOneShine();
    EXPECT_EQ(screen->badge(8)->isShownOnScreen(), true);
    expectDriveInOneSecondAfterTheTap(car);
}

INSTANTIATE_TEST_SUITE_P(Cars, LevelScreenFreeCarTest, testing::Values(1, 8),
                         [](const testing::TestParamInfo<int>& c) {
                             return "Car" + std::to_string(c.param);
                         });

// Dimmed cars ignore taps, badges are never hit-tested: nothing is chosen,
// asked for, stored or played.
TEST_F(LevelScreenChoiceTest, DimmedCarsAndBadgesAloneDoNothing) {
    stored(2);
    LevelScreen* screen = open();
    for (int car : {3, 8}) {
        SCOPED_TRACE(car);
        turnTo(car - 1);
        tap(onScreen(screen->car(car)));
        tap(onScreen(screen->car(car)) + Vec2(-300, 0));
    }
    // Car 2's badge moved off its open car: a tap on it alone.
    turnTo(1);
    screen->badge(2)->setPosition(screen->car(2)->getPosition() + Vec2(0, 300));
    ASSERT_FALSE(screen->car(2)->getBoundingBox().containsPoint(screen->badge(2)->getPosition()));
    tap(onScreen(screen->badge(2)));
    advance(2.0);

    EXPECT_EQ(car_level, 0);
    EXPECT_THAT(hostMethods(), ElementsAre("showFullAd"));
    EXPECT_TRUE(store().journal().empty());
    EXPECT_EQ(videoFlagsSet(), 0);
    EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), 0);
    EXPECT_TRUE(screen->badge(3)->isShownOnScreen());
    EXPECT_TRUE(sceneChanges().empty());
}

// Within the second after a choice another tap still counts and replaces the
// car, an unlocking tap included; the scene changes once, one second after
// the first choice, to the car chosen last.
TEST_F(LevelScreenChoiceTest, ASecondChoiceWithinTheSecondChangesOnlyTheCar) {
    struct Case {
        int second;
        int shines;
        const char* advertisement;  // null: no unlock step
    };
    const Case cases[] = {{2, 2, nullptr}, {3, 1, "displayVideoAds"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        // The new visit of the case, settled; then car 1 is chosen.
        stored(8, {2});
        director()->replaceScene(LevelScreen::createScene());
        step(2);
        const size_t changesBefore = sceneChanges().size();
        tapCar(1);
        const double chosenAt = director()->getTotalTime() - 2 * director()->getAnimationInterval();
        turnTo(c.second - 1);
        ASSERT_LT(director()->getTotalTime() - chosenAt, 0.8);
        tap(onScreen(level()->car(c.second)));
        EXPECT_EQ(car_level, c.second);
        EXPECT_EQ(Harness::findAll<engine::ParticleSystem>(level()).size(),
                  static_cast<size_t>(c.shines));
        if (c.advertisement) {
            EXPECT_EQ(hostMethods().back(), c.advertisement);
        }
        // The drive-in is built during the shine, of the car tapped last.
        auto* ahead = Harness::find<Walk_car>(director()->getPreparedScene());
        ASSERT_NE(ahead, nullptr);
        EXPECT_EQ(ahead->carBody()->getFileName(), carImage(c.second));

        advance(2.5);
        ASSERT_EQ(sceneChanges().size(), changesBefore + 1);
        EXPECT_EQ(sceneChanges().back().kind, TransitionKind::FADE_DOWN);
        EXPECT_NEAR(sceneChanges().back().at - chosenAt, 1.0, 0.02);
        ASSERT_NE(driveIn(), nullptr);
        EXPECT_EQ(driveIn()->carBody()->getFileName(), carImage(c.second));
    }
}

// Coming back after an unlock: the badge is gone from the start, the car
// starts at its first tap.
TEST_F(LevelScreenChoiceTest, ReturningAfterAnUnlockShowsNoBadge) {
    stored(4);
    open();
    tapCar(4);
    ASSERT_EQ(hostMethods().back(), "displayVideoAds");
    // Back to car selection through the settings panel's menu button.
    tap({900, 720});
    advance(1.5);
    tap({780, 720});
    advance(2.0);
    ASSERT_TRUE(oneSceneChange(TransitionKind::PROGRESS_RADIAL_CW));

    LevelScreen* again = level();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pageIndex(), 0);
    EXPECT_FALSE(again->badge(4)->isShownOnScreen());
    for (int car : {2, 3, 5, 6, 7, 8}) EXPECT_TRUE(again->badge(car)->isShownOnScreen()) << car;
    tapCar(4);
    EXPECT_EQ(hostMethods(),
              (std::vector<std::string>{"showFullAd", "displayVideoAds", "showFullAd"}));
    EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), 1);
}

struct Requests {
    std::vector<int> cars;
    friend std::ostream& operator<<(std::ostream& out, const Requests& r) {
        out << "cars";
        for (int car : r.cars) out << " " << car;
        return out;
    }
};

class LevelScreenRewardTest : public LevelScreenTest,
                              public testing::WithParamInterface<Requests> {};

// The host's reward call back stores again exactly the unlocks whose
// advertisements were asked for during this run, every time it is called.
TEST_P(LevelScreenRewardTest, TheCallBackStoresTheRequestedCarsOnly) {
    stored(8);
    open();
    for (int car : GetParam().cars) tapCar(car);
    std::vector<std::string> expected;
    for (int car = 2; car <= 7; ++car) {
        const bool requested = std::count(GetParam().cars.begin(), GetParam().cars.end(), car) > 0;
        EXPECT_EQ(*freeCarVideo(car), requested ? 1 : 0) << car;
        if (requested) {
            expected.push_back(std::string(keys::carSelection(car)) + "=true");
            expected.push_back("flush");
        }
    }
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        store().clearJournal();
        callCppMethod();
        EXPECT_EQ(store().journal(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Requested, LevelScreenRewardTest,
                         testing::Values(Requests{{}}, Requests{{2}}, Requests{{3, 5}},
                                         Requests{{7, 2, 4}}, Requests{{2, 3, 4, 5, 6, 7}}),
                         [](const testing::TestParamInfo<Requests>& c) {
                             std::string name = "Cars";
                             for (int car : c.param.cars) name += std::to_string(car);
                             return c.param.cars.empty() ? std::string("None") : name;
                         });

}  // namespace
