#include <gmock/gmock.h>

#include "GearPanelChecks.h"
#include "engine/core/Event.h"
#include "screens/Dress_up.h"
#include "screens/LevelScreen.h"
#include "screens/MainScreen.h"
#include "screens/Setting_Playarea.h"
#include "support/Placement.h"
#include "support/ScreenFixture.h"

using engine::Vec2;

namespace {

// The screen below the panel: counts the touches that reach it.
class TouchProbe : public engine::Layer {
  public:
    static TouchProbe* create() {
        auto* probe = engine::make<TouchProbe>();
        probe->init();
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [probe](engine::Touch*, engine::Event*) {
            ++probe->touches;
            return true;
        };
        engine::Director::getInstance()
            ->getEventDispatcher()
            .addEventListenerWithSceneGraphPriority(listener, probe);
        return probe;
    }
    int touches = 0;
};

// Where the panel's menus start, on the canvas: panel at (800, 620) as the
// level screen places it, menus at (100, 100) inside it.
const Vec2 kGear{900, 720};

class PanelTest : public ScreenFixture {
  protected:
    // A screen holding a panel that folds out in the given direction.
    Setting_Playarea* showPanel(int mode) {
        auto* scene = engine::Scene::create();
        probe = TouchProbe::create();
        scene->addChild(probe, 0);
        panel = Setting_Playarea::create();
        setting_panel_open_mode = mode;
        panel->setPosition(800, 620);
        scene->addChild(panel, 100);
        run(scene);
        step();
        return panel;
    }
    // Folds out to the left and waits until every button has settled and the lock is over.
    void openLeft() {
        showPanel(4);
        tap(kGear);
        advance(1.5);
    }
    // The canvas point of button `tag` once the panel is open to the left.
    static Vec2 openAt(int tag) {
        return {kGear.x - 120.0f * static_cast<float>(tag - 1), kGear.y};
    }

    Vec2 menuAt(int tag) const { return panel->menu(tag)->getPosition(); }

    TouchProbe* probe = nullptr;
    Setting_Playarea* panel = nullptr;
};

TEST_F(PanelTest, BuildsAClosedStackWithTheGearOnTop) {
    showPanel(4);
    EXPECT_EQ(setting_panel_open_mode, 4);
    expectButtons(panel, {"Setting_Setting.png", "Setting_Menu.png", "Setting_Sound-On.png",
                          "Setting_More.png", "Setting_Share.png"});
    for (int tag = 1; tag <= 5; ++tag) EXPECT_THAT(menuAt(tag), Near(Vec2(100, 100))) << tag;
    EXPECT_THAT(missingImages(), testing::IsEmpty());
    // The gear, made last, is what a tap on the stack reaches.
    tap(kGear);
    EXPECT_TRUE(panel->isOpen());
}

TEST_F(PanelTest, FoldsOutInTheDirectionOfTheOpenMode) {
    struct Case {
        int mode;
        Vec2 step;  // move of menu i per (i - 1)
    };
    const Case cases[] = {
        {1, {0, -120}}, {2, {0, 120}}, {3, {120, 0}}, {4, {-120, 0}}, {7, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        showPanel(c.mode);
        tap(kGear);
        advance(1.5);
        EXPECT_TRUE(panel->isOpen());
        EXPECT_FLOAT_EQ(panel->button(1)->getRotation(), 180.0f);
        for (int tag = 1; tag <= 5; ++tag) {
            float k = static_cast<float>(tag - 1);
            EXPECT_THAT(menuAt(tag), Near(Vec2(100 + c.step.x * k, 100 + c.step.y * k))) << tag;
        }
    }
}

TEST_F(PanelTest, TheSlowestMenuMovesLongerThanTheOthers) {
    showPanel(4);
    tap(kGear);
    advance(1.0);
    // Tags 1 to 4 (0.5 to 1.1 s) have settled or nearly; share (1.3 s) is still on its way.
    EXPECT_THAT(menuAt(2), Near(Vec2(-20, 100)));
    EXPECT_THAT(menuAt(5), testing::Not(Near(Vec2(-380, 100))));
    advance(0.4);
    EXPECT_THAT(menuAt(5), Near(Vec2(-380, 100)));
}

TEST_F(PanelTest, FoldingInBringsEveryMenuBackOntoTheGear) {
    struct Case {
        const char* name;
        double beforeSecondTap;  // after the first tap
    };
    // 1.05 s: the lock is over, the share menu is still moving out.
    const Case cases[] = {{"after settling", 1.5}, {"during the fold-out", 1.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showPanel(4);
        tap(kGear);
        advance(c.beforeSecondTap);
        tap(kGear);
        EXPECT_FALSE(panel->isOpen());
        advance(2.0);
        EXPECT_FLOAT_EQ(panel->button(1)->getRotation(), 0.0f);
        for (int tag = 1; tag <= 5; ++tag) EXPECT_THAT(menuAt(tag), Near(Vec2(100, 100))) << tag;
    }
}

TEST_F(PanelTest, ATapLocksThePanelForASecondAndTheTouchGoesThrough) {
    showPanel(4);
    tap(kGear);
    advance(0.5);
    tap(kGear);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(probe->touches, 1);
    for (int tag = 1; tag <= 5; ++tag) EXPECT_FALSE(panel->menu(tag)->isEnabled()) << tag;

    advance(0.5);
    for (int tag = 1; tag <= 5; ++tag) EXPECT_TRUE(panel->menu(tag)->isEnabled()) << tag;
    tap(kGear);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(probe->touches, 1);
}

TEST_F(PanelTest, EveryButtonLocksThePanel) {
    openLeft();
    tap(openAt(4));  // more games
    tap(openAt(5));
    tap(kGear);
    EXPECT_EQ(probe->touches, 2);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_THAT(host().calls(),
                testing::Not(testing::Contains(testing::Field(&HostCall::method, "shareApp"))));
}

TEST_F(PanelTest, SoundOffIsSharedWithTheNextPanel) {
    openLeft();
    tap(openAt(3));
    EXPECT_FALSE(Music);
    expectSound(panel, audio(), Sound::OFF);

    // Some other screen turned the volumes up; the next panel puts them back to off.
    audio().setEffectsVolume(1.0f);
    audio().setBackgroundMusicVolume(1.0f);
    showPanel(4);
    expectSound(panel, audio(), Sound::OFF);
}

TEST_F(PanelTest, ANewPanelWithSoundOnSetsTheVolumes) {
    audio().setBackgroundMusicVolume(1.0f);
    audio().setEffectsVolume(0.0f);
    audio().pauseBackgroundMusic();
    showPanel(4);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.3f);
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_FALSE(audio().musicPaused());
}

TEST_F(PanelTest, TurningSoundOnSoundsTheTapOnce) {
    Music = false;
    openLeft();
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 1);
    EXPECT_EQ(audio().audibleEffectCount("Tap.mp3"), 0);

    tap(openAt(3));
    EXPECT_TRUE(Music);
    expectSound(panel, audio(), Sound::ON);
    // The tap itself still at volume 0, then once more, audibly.
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 3);
    EXPECT_EQ(audio().audibleEffectCount("Tap.mp3"), 1);
    const engine::AudioPlay* last = audio().lastEffect();
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->loop);
    EXPECT_EQ(last->pitch, 1.0f);
    EXPECT_EQ(last->pan, 0.0f);
    EXPECT_EQ(last->gain, 1.0f);
}

TEST_F(PanelTest, ShareAndMoreGamesCallTheHost) {
    struct Case {
        int tag;
        const char* method;
        const char* line;
    };
    const Case cases[] = {{5, "shareApp", "SHARE IT"}, {4, "moreGames", "More_games"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        openLeft();
        host().clear();
        log().clear();
        size_t changes = sceneChanges().size();
        tap(openAt(c.tag));
        EXPECT_THAT(host().methods(), testing::ElementsAre(c.method));
        EXPECT_EQ(log().count(c.line), 1);
        // The button shrinks and comes back.
        advance(0.2);
        EXPECT_LT(panel->button(c.tag)->getScale(), 1.0f);
        advance(0.7);
        EXPECT_FLOAT_EQ(panel->button(c.tag)->getScale(), 1.0f);
        EXPECT_EQ(sceneChanges().size(), changes);
    }
}

TEST_F(PanelTest, TheMenuButtonWipesToANewLevelScreenAfterHalfASecond) {
    openLeft();
    tap(openAt(2));
    advance(0.4);
    EXPECT_TRUE(sceneChanges().empty());
    advance(0.2);
    ASSERT_TRUE(oneSceneChange(engine::TransitionKind::PROGRESS_RADIAL_CW));
    advance(1.5);
    EXPECT_NE(engine::Harness::find<LevelScreen>(scene()), nullptr);
    EXPECT_EQ(director()->getScenesReplaced(), 1);
}

// The menu button's half-second timer keeps running while its screen leaves
// by the back key: it must not start a second change over the first.
TEST_F(PanelTest, BackKeyWithinTheHalfSecondGivesOneSceneChange) {
    store().setIntegerForKey(keys::kCarLevel, 1);
    start<LevelScreen>();
    ASSERT_NE(Setting_panel, nullptr);
    tap(kGear);
    advance(1.5);
    tap(openAt(2));
    advance(0.2);
    keyRelease();
    advance(3.0);
    ASSERT_TRUE(oneSceneChange(engine::TransitionKind::FADE));
    EXPECT_NE(engine::Harness::find<MainScreen>(scene()), nullptr);
    EXPECT_EQ(director()->getScenesReplaced(), 1);
}

// The shared pointers to the settings panels kept pointing at a panel after
// its scene was gone; a panel now clears those that point at it as it goes.
TEST_F(PanelTest, TheSharedPointersLetGoOfAPanelWhenItsSceneIsGone) {
    struct Case {
        const char* name;
        engine::Scene* (*makeScene)();
        Setting_Playarea** shared;
    };
    const Case cases[] = {
        {"play area", &Dress_up::createScene, &Setting_Playarea_d},
        {"level screen", &LevelScreen::createScene, &Setting_panel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car_level = 1;
        run(c.makeScene());
        step();
        ASSERT_NE(*c.shared, nullptr);
        engine::WeakRef<Setting_Playarea> leaving(*c.shared);
        keyRelease();  // leaves through a one-second fade
        advance(1.5);
        ASSERT_EQ(leaving.get(), nullptr) << "the old scene is gone";
        EXPECT_EQ(*c.shared, nullptr);
    }
}

}  // namespace
