/*
 * Opens the title screen under different languages, stored values, random draws, host factors and
 * missing pictures, and checks what it shows and where its buttons lead. Those inputs are set
 * before open(), because the screen reads them while it is built or in its first frames. Reopening
 * within one test keeps the store and the globals, so a restart also needs resetGlobals(). Taps go
 * through canvas points, and their effect is read from the recorded scene changes, sounds, log
 * lines and host calls.
 */
#include <gmock/gmock.h>

#include <string>

#include "screens/Baby_setting_panel.h"
#include "screens/LanguageSelection.h"
#include "screens/LevelScreen.h"
#include "screens/MainScreen.h"
#include "support/ScreenFixture.h"

using engine::Harness;
using engine::LanguageType;
using engine::TransitionKind;
using engine::Vec2;

namespace {

class MainScreenTest : public ScreenFixture {
  protected:
    // A new title screen, as after a launch on the same store, first frame run.
    MainScreen* open() { return start<MainScreen>(); }
    MainScreen* shown() const { return Harness::find<MainScreen>(scene()); }
    // A missing title gives a readable name in the failure message instead of a null access.
    std::string titleOf(MainScreen* screen) const {
        return screen->title() ? screen->title()->getFileName() : "(none)";
    }
    bool levelScreenShown() const { return Harness::find<LevelScreen>(scene()) != nullptr; }
    // Centre of the Play button on the canvas while the screen is not squeezed.
    static constexpr Vec2 kPlay{510, 220};
};

TEST_F(MainScreenTest, TheTitleFollowsTheDeviceLanguageWhileNoneIsStored) {
    struct Case {
        LanguageType device;
        const char* title;
    };
    const Case cases[] = {
        {LanguageType::ARABIC, "Language_title_1.png"},
        {LanguageType::CHINESE, "Language_title_2.png"},
        {LanguageType::ENGLISH, "Language_title_3.png"},
        {LanguageType::FRENCH, "Language_title_4.png"},
        {LanguageType::GERMAN, "Language_title_5.png"},
        {LanguageType::JAPANESE, "Language_title_8.png"},
        {LanguageType::KOREAN, "Language_title_9.png"},
        {LanguageType::RUSSIAN, "Language_title_10.png"},
        {LanguageType::SPANISH, "Language_title_11.png"},
        // Missing from the table: English.
        {LanguageType::ITALIAN, "Language_title_3.png"},
        {LanguageType::OTHER, "Language_title_3.png"},
    };
    // The cases share one store, so a title taken from the device must not be saved: it would
    // count as stored and win in the next case. The empty journal at the end confirms that nothing
    // was written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        device().setLanguage(c.device);
        MainScreen* screen = open();
        EXPECT_EQ(titleOf(screen), c.title);
        ASSERT_NE(screen->title(), nullptr);
        EXPECT_EQ(screen->title()->getParent(), screen);
        EXPECT_EQ(screen->title()->getPosition(), Vec2(512, 600));
    }
    EXPECT_FALSE(log().contains("lockopen"));
    EXPECT_THAT(store().journal(), testing::IsEmpty());
}

TEST_F(MainScreenTest, AStoredLanguageWinsOverTheDeviceAlsoAfterARestart) {
    // Title 7 belongs to no device language in the table above, so seeing it proves that the
    // stored value was used and not French, Korean or the English default.
    store().setIntegerForKey(keys::kSetLanguage, 7);
    device().setLanguage(LanguageType::FRENCH);
    EXPECT_EQ(titleOf(open()), "Language_title_7.png");
    EXPECT_TRUE(log().contains("lockopen"));
    EXPECT_TRUE(log().contains("ID0"));

    // A restart: the globals start afresh, the store is the same, the device another.
    resetGlobals();
    device().setLanguage(LanguageType::KOREAN);
    EXPECT_EQ(titleOf(open()), "Language_title_7.png");
}

TEST_F(MainScreenTest, AStoredValueOutsideOneToElevenCountsAsNotChosen) {
    device().setLanguage(LanguageType::GERMAN);
    // Just below the range, just above it, and negative. Each falls back to the device's German,
    // title 5.
    for (int stored : {0, 12, -1}) {
        SCOPED_TRACE(stored);
        store().setIntegerForKey(keys::kSetLanguage, stored);
        EXPECT_EQ(titleOf(open()), "Language_title_5.png");
    }
    EXPECT_FALSE(log().contains("lockopen"));
}

TEST_F(MainScreenTest, AMissingTitleImageLeavesTheScreenWithoutATitle) {
    // The image has to be gone before open() builds the screen. No language is set here, so the
    // test relies on the fixture's device leading to title 3.
    withoutImages({"Language_title_3.png"});
    MainScreen* screen = open();
    EXPECT_EQ(screen->title(), nullptr);
    EXPECT_THAT(Harness::findByImage(scene(), "Language_title_3.png"), testing::IsEmpty());
    // Everything else is there and works.
    for (const char* image : {"main-scrn_BG.jpg", "Main_scren_Play.png", "Multi_Button.png",
                              "Level_screen_car_1.png", "Setting_Setting.png"})
        EXPECT_THAT(Harness::findByImage(scene(), image), testing::SizeIs(1)) << image;
    tap(kPlay);
    ASSERT_EQ(sceneChanges().size(), 1u);
}

// A Play button without its picture had no size, so no tap could reach car
// selection and the child was stuck on the title.
TEST_F(MainScreenTest, WithoutItsPicturePlayStillAnswersWhereItStands) {
    withoutImages({"Main_scren_Play.png"});
    open();
    // Tapped 80 units above the centre, so the button must have an area of its own and not just a
    // point.
    tap(Vec2(510, 300));
    ASSERT_TRUE(oneSceneChange(TransitionKind::FLIP_X));
}

TEST_F(MainScreenTest, TheShowcaseCarIsTheLowestThreeBitsOfTheRandomDrawPlusOne) {
    struct Case {
        unsigned draw;
        const char* car;
    };
    // The car number is (draw & 7) + 1. 13 is 1101 in binary, its lowest three bits are 5, so car
    // 6 appears; 8 has none of them set and gives car 1 again. The largest draw gives 7 + 1 = 8,
    // and would go wrong if one were added before masking, since the sum wraps to 0.
    const Case cases[] = {
        {0, "Level_screen_car_1.png"},           {7, "Level_screen_car_8.png"},
        {8, "Level_screen_car_1.png"},           {13, "Level_screen_car_6.png"},
        {0xFFFFFFFFu, "Level_screen_car_8.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        device().setRandom(c.draw);
        EXPECT_EQ(open()->showcaseCar()->getFileName(), c.car);
    }
}

TEST_F(MainScreenTest, TheCarWaitsASecondThenDrivesInWithAPullBackAndAnOvershoot) {
    MainScreen* screen = open();
    engine::Sprite* car = screen->showcaseCar();
    EXPECT_EQ(car->getPosition(), Vec2(-1000, 230));
    // The advances add up: 0.95 s is still in the wait, 1.1 s in the pull-back, 1.85 s in the
    // overshoot, and at 2.35 s the car rests exactly on its target.
    advance(0.95);
    EXPECT_EQ(car->getPosition(), Vec2(-1000, 230));
    advance(0.15);
    EXPECT_LT(car->getPositionX(), -1000.0f);  // pulled back first
    advance(0.75);
    EXPECT_GT(car->getPositionX(), 512.0f);  // then past the middle
    advance(0.5);
    EXPECT_EQ(car->getPosition(), Vec2(512, 230));
    // The Play button is drawn over it.
    EXPECT_EQ(car->getLocalZOrder(), screen->playButton()->getLocalZOrder());
    // With equal z-order the later arrival is drawn on top.
    EXPECT_LT(car->getOrderOfArrival(), screen->playButton()->getOrderOfArrival());
}

TEST_F(MainScreenTest, PlayFlipsToTheLevelScreenAndAnywhereElseDoesNothing) {
    MainScreen* screen = open();
    // The points include the title and a spot level with the car, so neither may act as a button.
    // The extra second afterwards would reveal a change that starts late.
    advance(2.5);  // the car has arrived under the button
    for (Vec2 elsewhere : {Vec2(100, 700), Vec2(512, 600), Vec2(200, 230), Vec2(900, 100)}) {
        tap(elsewhere);
        char line[32];
        std::snprintf(line, sizeof line, "X=%3.0f y=%3.0f", elsewhere.x, elsewhere.y);
        EXPECT_TRUE(log().contains(line)) << line;
    }
    advance(1.0);
    EXPECT_TRUE(sceneChanges().empty());
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 0);

    tap(kPlay);
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 1);
    ASSERT_TRUE(oneSceneChange(TransitionKind::FLIP_X));
    EXPECT_EQ(shown(), screen);  // still leaving
    advance(1.5);
    EXPECT_TRUE(levelScreenShown());
}

TEST_F(MainScreenTest, BackAsksTheHostForItsExitDialogAndStays) {
    MainScreen* screen = open();
    keyRelease(engine::KeyCode::KEY_SPACE);
    EXPECT_THAT(hostMethods(), testing::Not(testing::Contains("extiDialog")));
    keyRelease();
    EXPECT_TRUE(log().contains("You pressed back button"));
    // Only the exit call is looked for, which leaves room for other host calls such as the one for
    // the factor.
    EXPECT_THAT(host().calls(),
                testing::Contains(HostCall{HostActivityClassName, "extiDialog", "()V"}));
    advance(2.0);
    EXPECT_TRUE(sceneChanges().empty());
    EXPECT_EQ(shown(), screen);
}

TEST_F(MainScreenTest, TheFactorSqueezesTheScreenAtOnceAndPlayIsHitWhereItIsSeen) {
    host().setScaleLevel(0.9f);
    MainScreen* screen = open();
    // The frame in which the factor takes effect is left open, but the height may only jump from 1
    // to 0.9. The tap below then lands at y 274.8 instead of 220, so hit testing has to follow the
    // scale.
    for (int frame = 0; frame < 6; ++frame) {
        float sy = screen->getScaleY();
        EXPECT_TRUE(sy == 1.0f || sy == 0.9f) << sy;  // no frames in between
        step();
    }
    EXPECT_EQ(screen->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.9f);
    // Top edge fixed: the button's centre now shows at 768 - (768 - 220) x 0.9.
    tap(Vec2(510, 768 - 548 * 0.9f));
    EXPECT_EQ(sceneChanges().size(), 1u);
}

TEST_F(MainScreenTest, HoldsItsOwnPanelAndTheLanguageButton) {
    // Set before open() to show that building the screen leaves the open mode alone.
    setting_panel_open_mode = 4;
    MainScreen* screen = open();
    auto* panel = Harness::find<Baby_setting_panel>(scene());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), screen);
    EXPECT_EQ(panel->getLocalZOrder(), 5);
    EXPECT_EQ(panel->getPosition(), Vec2(0, 0));
    EXPECT_EQ(setting_panel_open_mode, 4);

    engine::Node* languageMenu = screen->languageButton()->getParent();
    EXPECT_EQ(languageMenu->getPosition(), Vec2(60, 90));
    EXPECT_EQ(languageMenu->getLocalZOrder(), 500);
    EXPECT_EQ(screen->languageButton()->getSelectedImage(), "Multi_Button.png");
    EXPECT_THAT(missingImages(), testing::IsEmpty());

    // The menu's position is also where its button is hit. The popup's z-order of 5000 puts it
    // above the panel at 5 and the language menu at 500.
    tap(Vec2(60, 90));
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 1);
    auto* popup = Harness::find<LanguageSelection>(scene());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), screen);
    EXPECT_EQ(popup->getLocalZOrder(), 5000);
}

}  // namespace
