// Ways out of car selection: the home button, the back key and the tiles
// that advertise other games; and what touches leave in the log.
#include <gmock/gmock.h>

#include <string>

#include "LevelScreenFixture.h"

using engine::TransitionKind;
using engine::Vec2;
using testing::ElementsAre;

namespace {

TEST_F(LevelScreenTest, TheHomeButtonFlipsToTheMainScreen) {
    stored(1);
    LevelScreen* screen = open();
    tap(screen->homeButton()->getPosition());
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 1);
    ASSERT_TRUE(oneSceneChange(TransitionKind::FLIP_ANGULAR));
    EXPECT_EQ(car_level, 0);
    advance(1.5);
    EXPECT_TRUE(mainScreenShown());
    EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
}

// The home button's tap goes on to the strip: a car under it is chosen as
// well, but its drive-in, asked for while the flip runs, does not follow.
TEST_F(LevelScreenTest, TheHomeButtonsTapStillReachesTheStrip) {
    stored(1);
    LevelScreen* screen = open();
    const Vec2 home = screen->homeButton()->getPosition();
    screen->car(1)->setPosition(screen->strip()->convertToNodeSpace(home));
    tap(home);
    EXPECT_EQ(car_level, 1);
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 1);
    EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), 1);
    EXPECT_NE(screen->shine(), nullptr);
    advance(3.0);
    ASSERT_TRUE(oneSceneChange(TransitionKind::FLIP_ANGULAR));
    EXPECT_TRUE(mainScreenShown());
}

// Input is off while the transition that brings the screen in runs.
TEST_F(LevelScreenTest, TheBackKeyFadesToTheMainScreenOnceTheScreenIsIn) {
    stored(1);
    run(engine::Scene::create());
    step();
    director()->replaceScene(&LevelScreen::createScene, engine::Transition::flipX(1.0f));
    advance(0.5);
    ASSERT_NE(engine::Harness::find<LevelScreen>(director()->getTransitionState().incoming),
              nullptr);
    keyRelease();
    advance(0.6);
    ASSERT_EQ(sceneChanges().size(), 1u);
    ASSERT_TRUE(director()->getEventDispatcher().isEnabled());

    keyRelease(engine::KeyCode::KEY_SPACE);
    EXPECT_EQ(sceneChanges().size(), 1u);
    keyRelease();
    EXPECT_FALSE(director()->getEventDispatcher().isEnabled());
    ASSERT_EQ(sceneChanges().size(), 2u);
    EXPECT_EQ(sceneChanges()[1].kind, TransitionKind::FADE);
    advance(1.5);
    EXPECT_TRUE(mainScreenShown());
    EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
}

// A back press within the second after a choice leads to the main screen;
// the drive-in asked for while the fade runs does not follow.
TEST_F(LevelScreenTest, BackAfterAChoiceGivesOneSceneChange) {
    stored(1);
    open();
    tapCar(1);
    advance(0.5);
    keyRelease();
    advance(3.0);
    ASSERT_TRUE(oneSceneChange(TransitionKind::FADE));
    EXPECT_TRUE(mainScreenShown());
}

// Each tile on its page calls its own game's link, with a tap sound, and
// the screen stays.
TEST_F(LevelScreenTest, PromotionTilesCallTheirGamesLinks) {
    stored(8, {2, 3, 4, 5, 6, 7});
    LevelScreen* screen = open();
    for (int k = 1; k <= LevelScreen::kTiles; ++k) {
        SCOPED_TRACE(k);
        turnTo(7 + k);
        host().clear();
        const int taps = audio().effectCount("Tap.mp3");
        tap(onScreen(screen->tile(k)));
        EXPECT_THAT(hostMethods(), ElementsAre("Game_" + std::to_string(k) + "_clicked"));
        EXPECT_EQ(audio().effectCount("Tap.mp3"), taps + 1);
    }
    EXPECT_EQ(car_level, 0);
    advance(2.0);
    EXPECT_TRUE(sceneChanges().empty());
}

TEST_F(LevelScreenTest, EveryTouchEndIsLogged) {
    stored(1);
    open();
    tap({300, 700});
    drag({{600, 650}, {610, 640}, {620.4f, 629.6f}});
    harness().touchDown({10, 10});
    harness().touchCancel({10, 10});
    EXPECT_EQ(log().count("X=300 y=700"), 1);
    EXPECT_EQ(log().count("X=620 y=630"), 1);
    EXPECT_EQ(log().count("touch cancelled"), 1);
    EXPECT_EQ(car_level, 0);
    EXPECT_TRUE(sceneChanges().empty());
}

}  // namespace
