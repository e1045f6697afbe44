// Leaving the play area: the drive-off across the road, the back key, and the
// embedded settings panel's way out.
#include <gmock/gmock.h>

#include <string>

#include "DressUpFixture.h"
#include "screens/LevelScreen.h"
#include "screens/Setting_Playarea.h"
#include "support/Placement.h"

using engine::Harness;
using engine::TransitionKind;
using engine::Vec2;

namespace {

class DressUpDriveOffTest : public DressUpTest {
  protected:
    void next(Dress_up* screen) { tap(screen->nextButton()->getPosition()); }
    // The frame in which the drive-off starts (0.1 s after the tap).
    void untilDriveOff(Dress_up* screen) {
        for (int frame = 0; frame < 30 && !screen->rearWheel(); ++frame) step();
        ASSERT_NE(screen->rearWheel(), nullptr);
    }
    bool levelShown() const { return Harness::find<LevelScreen>(scene()) != nullptr; }
};

TEST_F(DressUpDriveOffTest, EachCarDrivesAcrossTheRoadIn10Seconds) {
    for (int car = 1; car <= 8; ++car) {
        SCOPED_TRACE(car);
        const dress_up_cars::Car& row = layout(car);
        Dress_up* screen = open(car);
        screen->walk_car(0);

        EXPECT_FALSE(director()->getEventDispatcher().isEnabled());
        EXPECT_EQ(screen->background()->getFileName(), "road.jpg");
        EXPECT_EQ(screen->background()->getPosition(), Vec2(512, 384));
        EXPECT_EQ(screen->carBody()->getScale(), 0.0f);
        EXPECT_EQ(screen->tyreLayer()->getScale(), 0.0f);
        for (int j = 1; j <= 6; ++j) {
            EXPECT_EQ(screen->toolButton(j)->getScale(), 0.0f);
            EXPECT_EQ(screen->stand(j)->getScale(), 0.0f);
        }
        EXPECT_EQ(Setting_Playarea_d->getScale(), 0.0f);
        EXPECT_EQ(screen->nextButton()->getScale(), 0.0f);
        EXPECT_EQ(screen->nextButton()->getNumberOfRunningActions(), 0u);

        EXPECT_EQ(screen->colourLayer()->getPosition(), row.colourFrom);
        EXPECT_EQ(screen->colourLayer()->getFileName(), row.colour);  // its own paint
        EXPECT_EQ(screen->rearWheel()->getPosition(), row.rearFrom);
        EXPECT_EQ(screen->frontWheel()->getPosition(), row.frontFrom);
        // No tyres picked: the drive-in's wheel picture.
        EXPECT_EQ(screen->rearWheel()->getFileName(), "car_1_btn_1_decorate_1.png");
        EXPECT_EQ(screen->frontWheel()->getFileName(), "car_1_btn_1_decorate_1.png");
        // Last at z 0, so drawn over the paint and the sticker.
        EXPECT_EQ(screen->frontWheel()->getLocalZOrder(), 0);
        EXPECT_GT(screen->rearWheel()->getOrderOfArrival(),
                  screen->tyreLayer()->getOrderOfArrival());
        // No sticker picked: it stays hidden, though it rides along.
        EXPECT_EQ(screen->stickerLayer()->getScale(), 0.0f);

        advance(5.0);
        expectNear(screen->colourLayer(), row.colourFrom + Vec2(1000, 0), 4);
        expectNear(screen->rearWheel(), row.rearFrom + Vec2(1000, 0), 4);
        EXPECT_NEAR(screen->rearWheel()->getRotation(), 450.0f, 4.0f);
        EXPECT_NEAR(screen->frontWheel()->getRotation(), 450.0f, 4.0f);
        advance(5.0);
        step(2);
        EXPECT_EQ(screen->colourLayer()->getPosition(), row.colourTo);
        EXPECT_EQ(screen->rearWheel()->getPosition(), row.rearTo);
        EXPECT_EQ(screen->frontWheel()->getPosition(), row.frontTo);
        EXPECT_EQ(screen->stickerLayer()->getPosition(),
                  row.colourTo + (row.stickerAt - row.colourAt));
        EXPECT_THAT(missingImages(), ::testing::IsEmpty());
        advance(1.5);  // the fade to car selection is over
        EXPECT_TRUE(levelShown());
    }
}

TEST_F(DressUpDriveOffTest, TheDecoratedCarDrivesOffInItsPaintWithItsStickerAndTyres) {
    Dress_up* screen = washed(6);
    pick(screen, Dress_up::kTyres, 4);
    pick(screen, Dress_up::kStickers, 7);
    pick(screen, Dress_up::kPaint, 2);
    next(screen);
    untilDriveOff(screen);

    EXPECT_EQ(screen->colourLayer()->getFileName(), "carcolor_6_btn_3_decorate_2.png");
    // The first frame's move has been made already.
    expectNear(screen->colourLayer(), {-491, 285}, 4);
    EXPECT_FLOAT_EQ(screen->colourLayer()->getScale(), 1.0f);
    // The sticker rides where it was put on the car in the wash bay: 25 to the
    // left of the paint's middle and 6 above it.
    EXPECT_EQ(screen->stickerLayer()->getFileName(), "carstiker_1_btn_2_decorate_7.png");
    expectNear(screen->stickerLayer(), {-516, 291}, 4);
    EXPECT_FLOAT_EQ(screen->stickerLayer()->getScale(), 1.0f);
    EXPECT_EQ(screen->rearWheel()->getFileName(), "car_1_btn_1_decorate_4.png");
    EXPECT_EQ(screen->frontWheel()->getFileName(), "car_1_btn_1_decorate_4.png");

    // The wheels turn clockwise, 45 degrees every half second, for ever.
    advance(0.5);
    EXPECT_NEAR(screen->rearWheel()->getRotation(), 45.0f, 2.0f);
    advance(3.0);
    EXPECT_NEAR(screen->frontWheel()->getRotation(), 315.0f, 2.0f);
    expectNear(screen->stickerLayer(), {-516 + 700, 291}, 4);
}

// The drive-off put the sticker at one place on the road for every car, so on
// most cars it jumped off the spot the child chose, below the sill on car 1.
TEST_F(DressUpDriveOffTest, EachCarKeepsItsStickerWhereItWasPutOnTheCar) {
    for (int car = 1; car <= 8; ++car) {
        SCOPED_TRACE(car);
        const dress_up_cars::Car& row = layout(car);
        Dress_up* screen = washed(car);
        pick(screen, Dress_up::kStickers, 3);
        const Vec2 onTheCar =
            screen->stickerLayer()->getPosition() - screen->colourLayer()->getPosition();
        EXPECT_EQ(onTheCar, row.stickerAt - row.colourAt);
        next(screen);
        untilDriveOff(screen);
        for (int second = 0; second < 3; ++second) {
            expectNear(screen->stickerLayer(), screen->colourLayer()->getPosition() + onTheCar,
                       0.01f);
            advance(1.0);
        }
    }
}

TEST_F(DressUpDriveOffTest, TenSecondsAfterTheDriveOffTheSceneFadesOnceToCarSelection) {
    Dress_up* screen = washed(2);
    next(screen);
    untilDriveOff(screen);
    advance(9.9);
    EXPECT_TRUE(sceneChanges().empty());
    advance(0.2);
    ASSERT_TRUE(oneSceneChange(TransitionKind::FADE));
    advance(2.0);
    EXPECT_TRUE(levelShown());
    EXPECT_EQ(sceneChanges().size(), 1u);
}

TEST_F(DressUpDriveOffTest, ASecondNextTapDoesNotStartASecondDriveOff) {
    Dress_up* screen = washed(3);
    const Vec2 at = screen->nextButton()->getPosition();
    harness().touchDown(at);
    harness().touchUp(at);
    harness().touchDown(at);
    harness().touchUp(at);
    untilDriveOff(screen);
    int wheels = 0;
    for (engine::Node* node : Harness::findByImage(screen, "car_1_btn_1_decorate_1.png"))
        wheels += node->getParent() == screen;  // not the tyre thumbnail in the panel
    EXPECT_EQ(wheels, 2);
    advance(13.0);
    EXPECT_EQ(sceneChanges().size(), 1u);
    EXPECT_FALSE(
        log().contains("replaceScene ignored: a scene change (fade) is already under way"));
}

// The drive-off shows the road 0.1 s after the tap: it is held (and so
// uploaded ahead) from the wash's end, and the bay's background goes with it.
TEST_F(DressUpDriveOffTest, TheRoadIsHeldFromTheWashsEndAndTheBayLetGoAtTheDriveOff) {
    auto loaded = [this](const std::string& file, bool heldOnly) {
        for (const engine::TextureRef& t : heldOnly ? images().held() : images().live())
            if (t->file == file) return true;
        return false;
    };
    Dress_up* screen = open(6);
    EXPECT_FALSE(loaded("road.jpg", false));
    washAndSettle(6);
    EXPECT_TRUE(loaded("road.jpg", true));
    tap(screen->nextButton()->getPosition());
    untilDriveOff(screen);
    EXPECT_EQ(screen->background()->getFileName(), "road.jpg");
    EXPECT_FALSE(loaded("level_screen_bg.jpg", false));
}

// Regression guard: the hidden Next button's box is the single point
// (512, 630), and a tap exactly there used to start the drive-off unwashed.
TEST_F(DressUpDriveOffTest, NextDoesNothingBeforeWashingIsComplete) {
    for (Vec2 offset : {Vec2(0, -20), Vec2(0, 0)}) {
        SCOPED_TRACE(offset);
        Dress_up* screen = open(4);
        soap(4);
        tap(screen->nextButton()->getPosition() + offset);
        advance(0.5);
        EXPECT_EQ(screen->rearWheel(), nullptr);
        EXPECT_EQ(screen->background()->getFileName(), "level_screen_bg.jpg");
    }
}

TEST_F(DressUpDriveOffTest, TheBackKeyLeavesForCarSelectionBeforeTheDriveOff) {
    struct Case {
        const char* when;
        int stagesDone;  // 0 to 3 washing stages
    };
    for (Case c : {Case{"at once", 0}, Case{"while showering", 1}, Case{"while decorating", 3}}) {
        SCOPED_TRACE(c.when);
        Dress_up* screen = open(1);
        if (c.stagesDone >= 1) soap(1);
        if (c.stagesDone >= 2) shower(1);
        if (c.stagesDone >= 3) dry(1);
        EXPECT_EQ(screen->rearWheel(), nullptr);  // the car never drove off
        size_t before = sceneChanges().size();
        keyRelease(engine::KeyCode::KEY_SPACE);
        EXPECT_EQ(sceneChanges().size(), before);
        keyRelease();
        EXPECT_FALSE(director()->getEventDispatcher().isEnabled());
        ASSERT_EQ(sceneChanges().size(), before + 1);
        EXPECT_EQ(sceneChanges().back().kind, TransitionKind::FADE);
        advance(1.5);
        EXPECT_TRUE(levelShown());
        EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
    }
}

TEST_F(DressUpDriveOffTest, TheBackKeyDoesNothingDuringTheDriveOff) {
    Dress_up* screen = washed(5);
    next(screen);
    untilDriveOff(screen);
    advance(3.0);
    keyRelease();
    EXPECT_TRUE(sceneChanges().empty());
    advance(8.0);
    ASSERT_EQ(sceneChanges().size(), 1u);
    EXPECT_GT(sceneChanges()[0].at, 9.9);
}

// --- the settings panel, embedded ---

class DressUpPanelTest : public DressUpDriveOffTest {
  protected:
    // The panel's menus as they stand on the screen.
    static Vec2 buttonAt(int tag) { return onScreen(Setting_Playarea_d->button(tag)); }
    void tapGear() { tap(buttonAt(Setting_Playarea::kGear)); }
    static bool stacked() {
        for (int tag = 1; tag <= 5; ++tag)
            if (buttonAt(tag) != Vec2(800, 650)) return false;
        return true;
    }
};

TEST_F(DressUpPanelTest, TheGearFansTheButtonsOutToTheLeft) {
    open(1);
    EXPECT_EQ(buttonAt(Setting_Playarea::kGear), Vec2(800, 650));
    tapGear();
    advance(1.5);
    EXPECT_TRUE(Setting_Playarea_d->isOpen());
    EXPECT_EQ(buttonAt(Setting_Playarea::kMenu), Vec2(680, 650));
    EXPECT_EQ(buttonAt(Setting_Playarea::kShare), Vec2(320, 650));
}

TEST_F(DressUpPanelTest, ATapWithinTheLockGoesThroughToTheBay) {
    Dress_up* screen = open(1);
    tapGear();
    advance(0.2);
    // Locked: the second gear tap reaches the bay's own handler instead.
    tapGear();
    advance(1.5);
    EXPECT_TRUE(Setting_Playarea_d->isOpen());
    EXPECT_TRUE(log().contains("X=800 y=650"));
    EXPECT_EQ(screen->activeTool(), Dress_up::kNoTool);
}

TEST_F(DressUpPanelTest, AQuickSecondGearTapStillFoldsEveryButtonBack) {
    open(2);
    tapGear();
    advance(1.05);  // unlocked, the slowest buttons still under way
    ASSERT_FALSE(stacked());
    tapGear();
    EXPECT_FALSE(Setting_Playarea_d->isOpen());
    advance(2.0);
    EXPECT_TRUE(stacked());
}

TEST_F(DressUpPanelTest, SoundOffIsSharedThroughMusicWithTheNextPlayArea) {
    open(1);
    tapGear();
    advance(1.5);
    tap(buttonAt(Setting_Playarea::kSound));
    EXPECT_FALSE(Music);
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
    EXPECT_EQ(Setting_Playarea_d->button(Setting_Playarea::kSound)->getNormalImage(),
              "Setting_Sound-Off.png");
    // Washing sounds are silent now.
    soap(1);
    EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), 1);
    EXPECT_EQ(audio().audibleEffectCount("Particle_sound.mp3"), 0);

    // The next visit's panel shows sound off and keeps it off.
    open(1);
    EXPECT_EQ(Setting_Playarea_d->button(Setting_Playarea::kSound)->getNormalImage(),
              "Setting_Sound-Off.png");
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
    tapGear();
    advance(1.5);
    tap(buttonAt(Setting_Playarea::kSound));
    EXPECT_TRUE(Music);
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
}

TEST_F(DressUpPanelTest, TheMenuButtonLeadsToCarSelectionWithARadialWipe) {
    open(7);
    tapGear();
    advance(1.5);
    tap(buttonAt(Setting_Playarea::kMenu));
    advance(0.6);
    ASSERT_TRUE(oneSceneChange(TransitionKind::PROGRESS_RADIAL_CW));
    advance(1.5);
    EXPECT_TRUE(levelShown());
}

// The menu button's half-second timer outlives a back key pressed meanwhile;
// the director's scene-change guard must keep it to one change.
TEST_F(DressUpPanelTest, BackKeyWhileTheMenuButtonIsPendingMakesOneChange) {
    open(4);
    tapGear();
    advance(1.5);
    tap(buttonAt(Setting_Playarea::kMenu));
    keyRelease();
    advance(3.0);
    ASSERT_TRUE(oneSceneChange(TransitionKind::FADE));
    EXPECT_TRUE(log().contains("replaceScene ignored: a scene change (fade) is already under way"));
    EXPECT_TRUE(levelShown());
}

TEST_F(DressUpPanelTest, ThePanelIsHiddenForTheDriveOff) {
    Dress_up* screen = washed(8);
    tapGear();
    advance(1.5);
    // The fanned-out sound and more-games buttons cover the top of Next.
    tap(screen->nextButton()->getPosition() + Vec2(0, -40));
    untilDriveOff(screen);
    EXPECT_EQ(Setting_Playarea_d->getScale(), 0.0f);
    EXPECT_FALSE(Setting_Playarea_d->button(Setting_Playarea::kMenu)->isShownOnScreen());
}

}  // namespace
