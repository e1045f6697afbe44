#include <gmock/gmock.h>

#include "screens/Navigation.h"
#include "screens/Setting_Playarea.h"
#include "screens/StandInScreens.h"
#include "screens/Walk_car.h"
#include "support/ScreenFixture.h"

using engine::Harness;
using engine::TransitionKind;

namespace {

using StandInTest = ScreenFixture;

engine::Vec2 centreOf(engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

TEST_F(StandInTest, CarSelectionOpensCarsUpToTheStoredProgress) {
    store().setIntegerForKey(keys::kCarLevel, 3);
    run(createLevelScene());
    step();
    auto* screen = Harness::find<StandInLevelScreen>(scene());
    ASSERT_NE(screen, nullptr);
    for (int car = 1; car <= 8; ++car)
        EXPECT_EQ(screen->car(car)->getOpacity(), car <= 3 ? 255 : 150) << car;

    ASSERT_NE(Setting_panel, nullptr);
    EXPECT_EQ(Setting_panel->getParent(), screen);
    EXPECT_EQ(Setting_panel->getPosition(), engine::Vec2(800, 620));
    EXPECT_EQ(Setting_panel->getLocalZOrder(), 100);
    EXPECT_EQ(setting_panel_open_mode, 4);

    EXPECT_THAT(missingImages(), testing::IsEmpty());
    // A dimmed car does nothing; an open one starts its drive-in.
    tap(centreOf(screen->car(5)));
    advance(0.5);
    EXPECT_TRUE(sceneChanges().empty());
    tap(centreOf(screen->car(2)));
    EXPECT_EQ(car_level, 2);
    ASSERT_EQ(sceneChanges().size(), 1u);
    EXPECT_EQ(sceneChanges()[0].kind, TransitionKind::FADE_DOWN);
    advance(1.5);
    auto* drive = Harness::find<Walk_car>(scene());
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->carBody()->getFileName(), "Level_screen_car_2.png");
}

TEST_F(StandInTest, TitlePlayLeadsToCarSelectionAndBackReturns) {
    run(StandInMainScreen::createScene());
    step();
    auto play = Harness::findByImage(scene(), "Main_scren_Play.png");
    ASSERT_EQ(play.size(), 1u);
    tap(centreOf(play[0]));
    ASSERT_EQ(sceneChanges().size(), 1u);
    EXPECT_EQ(sceneChanges()[0].kind, TransitionKind::FLIP_X);
    advance(1.5);
    ASSERT_NE(Harness::find<StandInLevelScreen>(scene()), nullptr);

    keyRelease();
    ASSERT_EQ(sceneChanges().size(), 2u);
    EXPECT_EQ(sceneChanges()[1].kind, TransitionKind::FADE);
    advance(1.5);
    EXPECT_NE(Harness::find<StandInMainScreen>(scene()), nullptr);
}

}  // namespace
