// A whole visit to the wash bay for every car, as a child plays it: the car
// drives in, is soaped, rinsed and dried, dressed, and drives off.
#include <gmock/gmock.h>

#include <string>

#include "DressUpFixture.h"
#include "screens/LevelScreen.h"
#include "screens/Walk_car.h"

using engine::Harness;
using engine::TransitionKind;
using engine::Vec2;

namespace {

class DressUpPlayThroughTest : public DressUpTest, public ::testing::WithParamInterface<int> {
  protected:
    // A pick and the frame after it.
    void pick(Dress_up* screen, int category, int n) {
        DressUpTest::pick(screen, category, n);
        step();
    }
};

TEST_P(DressUpPlayThroughTest, DriveInWashDressAndDriveOff) {
    const int car = GetParam();
    // The child has reached this car before.
    store().setIntegerForKey("car_level", car);

    car_level = car;
    ASSERT_NE(start<Walk_car>(), nullptr);

    // The drive-in hands over after 11 s.
    advance(10.9);
    EXPECT_TRUE(sceneChanges().empty());
    advance(0.2);
    ASSERT_TRUE(oneSceneChange(TransitionKind::CROSS_FADE));
    EXPECT_NEAR(sceneChanges()[0].at, 11.0, 0.05);
    advance(1.1);
    Dress_up* screen = bay();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(director()->getEventDispatcher().isEnabled());

    // Soap, shower and dryer, each swept over the car's wash points.
    soap(car);
    EXPECT_EQ(screen->toolButton(Dress_up::kSoapButton)->getOpacity(), 254);
    ASSERT_EQ(screen->toolButton(Dress_up::kShowerButton)->getOpacity(), 255);
    for (int k = 1; k <= screen->pointsNeeded(); ++k)
        EXPECT_EQ(screen->bubble(k)->getOpacity(), 254);
    shower(car);
    EXPECT_FALSE(screen->dust(car)->isShownOnScreen());
    EXPECT_EQ(screen->toolButton(Dress_up::kShowerButton)->getOpacity(), 254);
    ASSERT_EQ(screen->toolButton(Dress_up::kDryerButton)->getOpacity(), 255);
    EXPECT_EQ(store().getIntegerForKey("car_level"), car);
    dry(car);
    EXPECT_EQ(screen->toolButton(Dress_up::kDryerButton)->getOpacity(), 254);
    EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), 3);
    EXPECT_EQ(store().getIntegerForKey("car_level"), car + 1);
    EXPECT_EQ(screen->pointsNeeded(), static_cast<int>(layout(car).washPoints.size()));

    // A tyre, a sticker and a paint, each showing on the car.
    advance(4.5);
    const int tyre = car % 10 + 1, sticker = 11 - car, paint = car;
    pick(screen, Dress_up::kTyres, tyre);
    pick(screen, Dress_up::kStickers, sticker);
    pick(screen, Dress_up::kPaint, paint);
    const std::string n = std::to_string(car);
    EXPECT_EQ(screen->tyreLayer()->getFileName(),
              "cartire_" + n + "_btn_1_decorate_" + std::to_string(tyre) + ".png");
    EXPECT_EQ(screen->stickerLayer()->getFileName(),
              "carstiker_1_btn_2_decorate_" + std::to_string(sticker) + ".png");
    EXPECT_EQ(screen->colourLayer()->getFileName(),
              "carcolor_" + n + "_btn_3_decorate_" + std::to_string(paint) + ".png");
    for (engine::Sprite* layer :
         {screen->tyreLayer(), screen->stickerLayer(), screen->colourLayer()}) {
        EXPECT_EQ(layer->getTag(), 2);
        EXPECT_TRUE(layer->isShownOnScreen());
    }
    EXPECT_EQ(screen->decorationPanel()->getScale(), 0.0f);

    // Next drives it off with the chosen tyres turning.
    tap(screen->nextButton()->getPosition());
    advance(0.2);
    ASSERT_NE(screen->rearWheel(), nullptr);
    const std::string wheel = "car_1_btn_1_decorate_" + std::to_string(tyre) + ".png";
    EXPECT_EQ(screen->rearWheel()->getFileName(), wheel);
    EXPECT_EQ(screen->frontWheel()->getFileName(), wheel);
    const float turned = screen->frontWheel()->getRotation();
    const float rearX = screen->rearWheel()->getPositionX();
    const float stickerX = screen->stickerLayer()->getPositionX();
    EXPECT_NEAR(rearX, layout(car).rearFrom.x, 30.0f);
    advance(1.0);
    EXPECT_NEAR(screen->frontWheel()->getRotation() - turned, 90.0f, 2.0f);
    EXPECT_NEAR(screen->rearWheel()->getPositionX() - rearX, 200.0f, 2.0f);
    EXPECT_NEAR(screen->stickerLayer()->getPositionX() - stickerX, 200.0f, 2.0f);
    EXPECT_EQ(screen->rearWheel()->getPositionY(), layout(car).rearFrom.y);

    // 10 s after the drive-off the scene changes once, to car selection.
    advance(8.7);
    EXPECT_EQ(sceneChanges().size(), 1u);
    advance(3.0);
    ASSERT_EQ(sceneChanges().size(), 2u);
    EXPECT_EQ(sceneChanges()[1].kind, TransitionKind::FADE);
    EXPECT_NE(Harness::find<LevelScreen>(scene()), nullptr);
    EXPECT_EQ(store().getIntegerForKey("car_level"), car + 1);
    EXPECT_THAT(missingImages(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryCar, DressUpPlayThroughTest, ::testing::Range(1, 9),
                         [](const ::testing::TestParamInfo<int>& c) {
                             return "Car" + std::to_string(c.param);
                         });

}  // namespace
