/*
 * Checks the drive-in of the chosen car: how its parts are placed, its crossing in 11 s, and the
 * two ways out, a cross-fade to the wash bay or a fade to the main screen. The tests start the
 * screen through the fixture, move the clock by hand and then read the screen, the recorded scene
 * changes and the director's prepared scene. The wash bay is built about 10 s in and takes over at
 * 11 s, so the waits are chosen to land on a known side of those two marks.
 */
#include <gmock/gmock.h>

#include <cstdio>
#include <string>

#include "engine/core/Services.h"
#include "screens/Dress_up.h"
#include "screens/MainScreen.h"
#include "screens/Walk_car.h"
#include "support/Placement.h"
#include "support/ScreenFixture.h"

using engine::Harness;
using engine::TransitionKind;
using engine::Vec2;

namespace {

class WalkCarTest : public ScreenFixture {
  protected:
    // The global goes first because the screen picks its car from it while it is being built. A
    // test may call this repeatedly; the pointer from an earlier call should not be used after the
    // next.
    Walk_car* drive(int car) {
        car_level = car;
        return start<Walk_car>();
    }
    static bool playAreaShown(engine::Scene* shown) {
        return Harness::find<Dress_up>(shown) != nullptr;
    }
    // Matches the whole file name among the textures the engine holds at this moment. The tests
    // use one wash bay picture as a sign that the wash bay is in memory.
    static bool held(const std::string& file) {
        for (const engine::TextureRef& texture : engine::images().held())
            if (texture->file == file) return true;
        return false;
    }
    static bool mainShown(engine::Scene* shown) {
        return Harness::find<MainScreen>(shown) != nullptr;
    }
};

TEST_F(WalkCarTest, BuildsTheChosenDustyCarLeftOfTheCanvas) {
    // Places are relative to the drive layer, which starts at x = 0, so the negative x values put
    // the car off the left edge. Row 0 is car 1.
    struct Car {
        Vec2 body, dust, rear, front;
    };
    // Car 7 rides higher than the others.
    const Car cars[8] = {
        {{-488, 364}, {-488, 364}, {-714, 316}, {-243, 311}},
        {{-488, 364}, {-488, 364}, {-748, 310}, {-265, 303}},
        {{-488, 364}, {-488, 365}, {-737, 297}, {-237, 299}},
        {{-488, 364}, {-487, 365}, {-725, 271}, {-247, 274}},
        {{-488, 364}, {-483, 365}, {-734, 309}, {-222, 299}},
        {{-488, 364}, {-483, 366}, {-750, 321}, {-276, 310}},
        {{-488, 382}, {-485, 382}, {-762, 322}, {-218, 323}},
        {{-488, 364}, {-489, 365}, {-777, 282}, {-247, 279}},
    };
    for (int number = 1; number <= 8; ++number) {
        SCOPED_TRACE(number);
        const Car& car = cars[number - 1];
        Walk_car* screen = drive(number);
        ASSERT_NE(screen, nullptr);
        // Leaving by the back key switches the dispatcher off, so a new screen has to be found
        // with it on, or it would get no input.
        EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
        EXPECT_EQ(screen->getAnchorPoint().y, 1.0f);

        auto roads = Harness::findByImage(scene(), "road.jpg");
        ASSERT_EQ(roads.size(), 1u);
        expectAt(roads[0], {512, 384});
        engine::LayerColor* layer = screen->driveLayer();
        EXPECT_EQ(layer->getContentSize().width, 8192.0f);
        EXPECT_EQ(layer->getContentSize().height, 786.0f);
        // Between siblings of equal z-order the later arrival is drawn on top: the layer over the
        // road here, the wheels over the body below.
        EXPECT_GT(layer->getOrderOfArrival(), roads[0]->getOrderOfArrival());

        char body[40], dust[40];
        std::snprintf(body, sizeof body, "Level_screen_car_%d.png", number);
        std::snprintf(dust, sizeof dust, "dust_%d-2.png", number);
        EXPECT_EQ(screen->carBody()->getFileName(), body);
        expectAt(screen->carBody(), car.body);
        EXPECT_EQ(screen->carBody()->getParent(), layer);
        EXPECT_EQ(screen->carDust()->getFileName(), dust);
        expectAt(screen->carDust(), car.dust);
        EXPECT_EQ(screen->carDust()->getOpacity(), 150);
        // Above the wheels' 0, so the half-transparent dust covers them as well as the body.
        EXPECT_EQ(screen->carDust()->getLocalZOrder(), 10);

        auto wheels = Harness::findByImage(layer, "car_1_btn_1_decorate_1.png");
        ASSERT_EQ(wheels.size(), 2u);
        // Both wheels use the same picture, whichever car it is, so only their order tells them
        // apart: the rear one is added first.
        EXPECT_EQ(screen->rearWheel(), wheels[0]);
        EXPECT_EQ(screen->frontWheel(), wheels[1]);
        expectAt(screen->rearWheel(), car.rear);
        expectAt(screen->frontWheel(), car.front);
        for (engine::Node* wheel : wheels) {
            EXPECT_EQ(wheel->getLocalZOrder(), 0);
            EXPECT_GT(wheel->getOrderOfArrival(), screen->carBody()->getOrderOfArrival());
        }
        EXPECT_THAT(missingImages(), testing::IsEmpty());
    }
}

TEST_F(WalkCarTest, WheelsTurnAndTheCarCrossesInElevenSeconds) {
    Walk_car* screen = drive(3);
    // Time zero is one frame before now, since starting the screen has already used a frame. The
    // next wait is shortened by that frame and ends at 2.0 s of the drive.
    double start = director()->getTotalTime() - director()->getAnimationInterval();
    advance(2.0 - (director()->getTotalTime() - start));
    EXPECT_NEAR(screen->rearWheel()->getRotation(), 180.0f, 0.01f);
    EXPECT_NEAR(screen->frontWheel()->getRotation(), 180.0f, 0.01f);
    // The layer moves at constant speed: 1924 * 2 / 11 is about 349.8 after two seconds. At the
    // end the body stands at -488 + 1924 = 1436, past the right edge.
    EXPECT_NEAR(screen->driveLayer()->getPositionX(), 1924.0f * 2.0f / 11.0f, 0.5f);
    // Body, dust and wheels ride on the layer: their own places do not change.
    expectAt(screen->carBody(), {-488, 364});

    // 2.0 + 7.9 = 9.9 s, just before the wash bay is built; the next two waits reach 10.9 s,
    // before the hand-over, and 11.1 s, after it.
    advance(7.9);
    EXPECT_EQ(director()->getPreparedScene(), nullptr);
    // A second ahead the wash bay is built, so its pictures go up before its
    // cross-fade shows it, in the frame after it starts.
    advance(1.0);
    EXPECT_TRUE(sceneChanges().empty());
    engine::Scene* washBay = director()->getPreparedScene();
    EXPECT_NE(washBay, nullptr);
    EXPECT_TRUE(held("level_screen_bg.jpg"));
    advance(0.2);
    expectAt(screen->driveLayer(), {1924, 0});
    ASSERT_TRUE(oneSceneChange(TransitionKind::CROSS_FADE));
    EXPECT_NEAR(sceneChanges()[0].at - start, 11.0, 0.02);

    advance(5.0);
    EXPECT_EQ(sceneChanges().size(), 1u);
    EXPECT_TRUE(playAreaShown(scene()));
    // Only the address is compared: a wash bay built anew at the change would be a different
    // scene.
    EXPECT_EQ(scene(), washBay) << "the wash bay built ahead is the one shown";
}

TEST_F(WalkCarTest, ACarNumberOutsideOneToEightBuildsNoCarAndStays) {
    for (int number : {0, 9, -1}) {
        SCOPED_TRACE(number);
        Walk_car* screen = drive(number);
        // Counted after the start, so that only a change made by this screen itself would show.
        size_t changes = sceneChanges().size();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->carBody(), nullptr);
        EXPECT_EQ(screen->carDust(), nullptr);
        EXPECT_TRUE(screen->driveLayer()->getChildren().empty());
        EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
        // Well past 11 s: without a car neither the drive nor the hand-over timer may run.
        advance(15.0);
        expectAt(screen->driveLayer(), {0, 0});
        EXPECT_EQ(sceneChanges().size(), changes);
        EXPECT_EQ(Harness::find<Walk_car>(scene()), screen);
    }
}

TEST_F(WalkCarTest, TouchesAreLoggedAndChangeNothing) {
    Walk_car* screen = drive(1);
    tap({100, 200});
    // The log takes the end of the drag, rounded to the nearest whole number: 383.6 becomes 384,
    // where cutting off would give 383.
    drag({{300, 400}, {350, 420}, {512.4f, 383.6f}});
    harness().touchDown({10, 10});
    harness().touchCancel({10, 10});
    EXPECT_THAT(log().lines(), testing::IsSupersetOf({"X=100 y=200", "X=512 y=384"}));
    // Both lines are known to be present, so a sum of 2 means one each: a touch is logged once,
    // not at its start and again at its end.
    EXPECT_EQ(log().count("X=100 y=200") + log().count("X=512 y=384"), 2);
    EXPECT_EQ(log().count("touch cancelled"), 1);

    // The drive goes on as if untouched.
    advance(10.8);
    // Still short of 11 s with the starting frame added; the 0.3 s that follow carry the drive
    // past it.
    EXPECT_TRUE(sceneChanges().empty());
    advance(0.3);
    EXPECT_EQ(sceneChanges().size(), 1u);
    EXPECT_EQ(screen->carBody()->getPositionX(), -488.0f);
}

TEST_F(WalkCarTest, BackKeyFadesToTheMainScreen) {
    drive(2);
    advance(3.0);
    keyRelease();
    // Input is off from the key until the main screen has arrived, so a second press cannot start
    // another change.
    EXPECT_FALSE(director()->getEventDispatcher().isEnabled());
    ASSERT_TRUE(oneSceneChange(TransitionKind::FADE));
    advance(1.5);
    EXPECT_TRUE(mainShown(scene()));
    EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
}

TEST_F(WalkCarTest, OtherKeysAreIgnored) {
    drive(2);
    keyRelease(engine::KeyCode::KEY_SPACE);
    // The back key's change is recorded within the key call, as the test above shows, so no
    // waiting is needed to see that this key made none.
    EXPECT_TRUE(sceneChanges().empty());
}

// The hand-over timer keeps running while the fade to the main screen runs:
// it must not start a second change over the first.
TEST_F(WalkCarTest, BackInTheLastSecondGivesOneSceneChange) {
    drive(5);
    // Between the two marks: the wash bay is already built, and its hand-over at 11 s falls half a
    // second into the fade.
    advance(10.5);
    keyRelease();
    advance(3.0);
    ASSERT_TRUE(oneSceneChange(TransitionKind::FADE));
    EXPECT_EQ(director()->getScenesReplaced(), 1);
    EXPECT_TRUE(mainShown(scene()));
    EXPECT_EQ(director()->getPreparedScene(), nullptr) << "the wash bay built ahead is let go";
    // Letting go of the prepared scene must free its pictures too, or they would stay in memory
    // behind the main screen.
    EXPECT_FALSE(held("level_screen_bg.jpg"));
}

}  // namespace
