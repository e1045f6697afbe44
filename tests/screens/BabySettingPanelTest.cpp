/*
 * Plays the title screen's settings panel by tapping canvas points and moving the game's time on,
 * then reads button positions, host calls, sound and log lines. Each test goes through open(),
 * which starts a new title screen and points the fixture at its panel, or through openDown(),
 * which also unfolds it and waits out the tap lock. One of them must run before the panel or
 * menuAt() is used. Music and setting_panel_open_mode are globals that outlive a screen, so the
 * tests set or change them to see what a panel takes from them.
 */
#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GearPanelChecks.h"
#include "screens/Baby_setting_panel.h"
#include "screens/MainScreen.h"
#include "screens/Setting_Playarea.h"
#include "support/Placement.h"
#include "support/ScreenFixture.h"

using engine::Harness;
using engine::Vec2;

namespace {

// The stack on the canvas: the panel stays at (0, 0) in the title screen.
constexpr Vec2 kGear{920, 680};
// One frame, about 0.0167 s, is the time a tap itself uses up. Checks at an exact moment after a
// tap subtract it.
constexpr double kFrame = 1.0 / 60;

class BabyPanelTest : public ScreenFixture {
  protected:
    // The title screen with its panel, first frame run.
    Baby_setting_panel* open() {
        start<MainScreen>();
        panel = Harness::find<Baby_setting_panel>(scene());
        return panel;
    }
    // Folds out and waits until every button has settled and the lock is over.
    void openDown() {
        open();
        tap(kGear);
        // The lock lasts one second and the share menu needs up to 1.4 s to arrive, so 1.5 s
        // covers both.
        advance(1.5);
    }
    // Where a menu rests once unfolded, 140 below the one before: tag 1 is the gear itself at 680,
    // tag 3 lies at 400 and tag 5 at 120.
    static Vec2 openAt(int tag) {
        return {kGear.x, kGear.y - 140.0f * static_cast<float>(tag - 1)};
    }
    Vec2 menuAt(int tag) const { return panel->menu(tag)->getPosition(); }
    // Touches that went past the panel reach the title screen, which logs them.
    int touchesBelow() {
        // Must match the title screen's own log format, here "X=920 y=680". A touch the panel
        // takes leaves the count as it was.
        char line[32];
        std::snprintf(line, sizeof line, "X=%3.0f y=%3.0f", kGear.x, kGear.y);
        return log().count(line);
    }

    // Belongs to the running scene; each open() replaces it, so a pointer kept from before is
    // stale.
    Baby_setting_panel* panel = nullptr;
};

TEST_F(BabyPanelTest, BuildsAClosedStackAtFullScaleWithTheGearOnTop) {
    open();
    ASSERT_NE(panel, nullptr);
    expectButtons(panel, {"Setting_Setting.png", "Setting_Rate-Us.png", "Setting_Sound-On.png",
                          "Setting_More.png", "Setting_Share.png"});
    for (int tag = 1; tag <= 5; ++tag) {
        EXPECT_EQ(panel->button(tag)->getScale(), 1.0f) << tag;
        EXPECT_EQ(menuAt(tag), kGear) << tag;
    }
    EXPECT_THAT(missingImages(), testing::IsEmpty());
    // All five menus lie on this one point, so the panel opening shows that the gear is the one
    // that gets the tap.
    tap(kGear);
    EXPECT_TRUE(panel->isOpen());
}

TEST_F(BabyPanelTest, FoldsDownInStepsOf140WhateverTheOtherPanelsModeAndTheGearStaysStill) {
    // 9 lies outside the 0 to 4 that the change below produces, so a mode without a meaning is
    // covered too.
    for (int mode : {0, 1, 2, 3, 4, 9}) {
        SCOPED_TRACE(mode);
        setting_panel_open_mode = mode;
        open();
        EXPECT_EQ(setting_panel_open_mode, mode);
        tap(kGear);
        setting_panel_open_mode = (mode + 1) % 5;  // changed while it unfolds
        advance(1.5);
        EXPECT_TRUE(panel->isOpen());
        for (int tag = 1; tag <= 5; ++tag) EXPECT_THAT(menuAt(tag), Near(openAt(tag))) << tag;
        EXPECT_EQ(panel->button(1)->getRotation(), 0.0f);
    }
}

TEST_F(BabyPanelTest, TheShareMenuTravelsLongerThanTheLock) {
    open();
    tap(kGear);
    advance(1.0);
    EXPECT_THAT(menuAt(3), Near(openAt(3)));
    EXPECT_THAT(menuAt(5), testing::Not(Near(openAt(5))));
    advance(0.4);
    EXPECT_THAT(menuAt(5), Near(openAt(5)));
}

TEST_F(BabyPanelTest, FoldingInBringsEveryMenuBackOntoTheGear) {
    struct Case {
        const char* name;
        double beforeSecondTap;
    };
    // At 1.05 s the lock is over, so the second tap counts, while the share menu may still be on
    // its way down; folding in has to work from there as well.
    const Case cases[] = {{"after settling", 1.5}, {"during the fold-out", 1.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        tap(kGear);
        advance(c.beforeSecondTap);
        tap(kGear);
        EXPECT_FALSE(panel->isOpen());
        advance(2.0);
        for (int tag = 1; tag <= 5; ++tag) EXPECT_THAT(menuAt(tag), Near(kGear)) << tag;
    }
}

// The tap at 0.5 s falls within the lock: the panel stays open and the title screen logs the
// touch. Half a second later the same tap folds the panel in, and the count stays at 1 because the
// panel took it.
TEST_F(BabyPanelTest, ATapLocksThePanelForASecondAndTheTouchGoesThrough) {
    open();
    tap(kGear);
    EXPECT_EQ(touchesBelow(), 0);
    advance(0.5);
    tap(kGear);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(touchesBelow(), 1);
    advance(0.5);
    for (int tag = 1; tag <= 5; ++tag) EXPECT_TRUE(panel->menu(tag)->isEnabled()) << tag;
    tap(kGear);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(touchesBelow(), 1);
}

TEST_F(BabyPanelTest, RateMoreGamesAndShareCallTheHost) {
    struct Case {
        int tag;
        const char* method;
        const char* line;  // null: none
        int taps;
        std::vector<std::pair<double, float>> scales;  // seconds after the tap, scale
    };
    const std::vector<std::pair<double, float>> bounce = {{0.3, 0.5f}, {0.6, 1.2f}, {0.8, 1.0f}};
    const Case cases[] = {
        {2, "rateUs", "RATE US", 1, bounce},
        {4, "moreGames", "More_games", 1, bounce},
        {5, "shareApp", nullptr, 2, {{0.2, 0.5f}, {0.4, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        openDown();
        // Unfolding already tapped the gear, so its traces are cleared before the button's own are
        // counted.
        host().clear();
        log().clear();
        audio().clear();
        size_t changes = sceneChanges().size();
        tap(openAt(c.tag));
        EXPECT_THAT(hostMethods(), testing::ElementsAre(c.method));
        EXPECT_EQ(audio().audibleEffectCount("Tap.mp3"), c.taps);
        // No case expects "SHARE IT", so it must stay out of the log even for the share button.
        // The null check comes first because comparing a string with a null pointer is undefined.
        for (std::string line : {"RATE US", "More_games", "SHARE IT"})
            EXPECT_EQ(log().count(line), c.line && line == c.line ? 1 : 0) << line;
        double at = kFrame;  // the pulse ran in the tap's own frame
        for (const auto& [seconds, scale] : c.scales) {
            // The times count from the tap, so only the difference is advanced: for the bounce
            // about 0.283, then 0.3, then 0.2 s.
            advance(seconds - at);
            at = seconds;
            EXPECT_NEAR(panel->button(c.tag)->getScale(), scale, 0.02f) << seconds;
        }
        EXPECT_EQ(sceneChanges().size(), changes);
    }
}

TEST_F(BabyPanelTest, SoundOffHereIsSeenByTheLaterPanels) {
    openDown();
    tap(openAt(3));
    EXPECT_FALSE(Music);
    expectSound(panel, audio(), Sound::OFF);
    advance(0.3 - kFrame);
    EXPECT_NEAR(panel->button(3)->getScale(), 0.5f, 0.02f);

    // Full volume is set by hand so that the next panel has to turn the sound down itself from
    // Music, not inherit what the first one did.
    audio().setEffectsVolume(1.0f);
    audio().setBackgroundMusicVolume(1.0f);
    auto* scene = engine::Scene::create();
    auto* other = Setting_Playarea::create();
    scene->addChild(other);
    run(scene);
    step();
    expectSound(other, audio(), Sound::OFF);
    // So is the next title screen's own.
    open();
    EXPECT_EQ(panel->button(3)->getNormalImage(), "Setting_Sound-Off.png");
}

TEST_F(BabyPanelTest, TurningSoundOnSoundsTheTapOnceAndSetsTheVolumes) {
    Music = false;
    openDown();
    audio().clear();
    tap(openAt(3));
    EXPECT_TRUE(Music);
    expectSound(panel, audio(), Sound::ON);
    // The effect is started twice but only one play is audible, so the player hears a single tap
    // as the sound comes back.
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 2);
    EXPECT_EQ(audio().audibleEffectCount("Tap.mp3"), 1);
}

}  // namespace
