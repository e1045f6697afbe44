/*
 * Launches the game app on the headless harness and checks what a launch leaves behind: store
 * writes, canvas, music, first scene and log lines, and how a running scene takes going to the
 * background and back. The fixture installs an in-memory store and a recording audio before each
 * test. Tests that need an earlier run's data put it in the store and clear the journal, so that
 * only the launch's own writes are compared. The last test needs no launch and checks the lookups
 * by car number.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/GameApp.h"
#include "app/Globals.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/core/Tween.h"
#include "engine/headless/Harness.h"
#include "support/MemoryStoreInstalled.h"

using namespace engine;

namespace {

class Launch : public ::testing::Test {
  protected:
    void SetUp() override {
        store_ = installMemoryStore();
        auto sound = std::make_unique<RecordingAudio>();
        // The raw pointer is taken before the move, which leaves `sound` empty; from then on
        // audio_ only borrows the recorder.
        audio_ = sound.get();
        setAudio(std::move(sound));
    }
    void TearDown() override {
        // The first-scene factory is static and outlasts the test. One test sets a lambda that
        // captures a local by reference, so it is replaced here before anything can call it again.
        GameApp::setFirstScene([] { return Scene::create(); });
        resetServices();
    }
    // A failed ASSERT leaves only this helper; the test that called it carries on with its own
    // checks.
    void launch() { ASSERT_TRUE(app.applicationDidFinishLaunching()); }

    // Declared before the app, so it is built first and destroyed last.
    Harness harness;
    GameApp app;
    MemoryStore* store_ = nullptr;
    RecordingAudio* audio_ = nullptr;
};

// The marker last: a launch cut short before it writes the whole set again.
const std::vector<std::string> kFirstRunWrites = {"car_level=1",
                                                  "flush",
                                                  "carselection2=false",
                                                  "flush",
                                                  "carselection3=false",
                                                  "flush",
                                                  "carselection4=false",
                                                  "flush",
                                                  "carselection5=false",
                                                  "flush",
                                                  "carselection6=false",
                                                  "flush",
                                                  "carselection7=false",
                                                  "flush",
                                                  "temp=1",
                                                  "flush"};

}  // namespace

// The journal is compared entry by entry: eight writes with a flush after each, 16 entries, so a
// shared flush or another order fails.
TEST_F(Launch, AFirstRunWritesTheDefaultsEachWithItsOwnFlushTheMarkerLast) {
    launch();
    EXPECT_EQ(store_->journal(), kFirstRunWrites);
}

TEST_F(Launch, ALaterRunTouchesNothing) {
    store_->setIntegerForKey("temp", 1);
    store_->setIntegerForKey("car_level", 6);
    store_->setBoolForKey("carselection3", true);
    // Forgets the three writes made just above but keeps their values, which the checks after the
    // launch read back.
    store_->clearJournal();
    launch();
    EXPECT_TRUE(store_->journal().empty());
    EXPECT_EQ(store_->getIntegerForKey("car_level"), 6);
    EXPECT_TRUE(store_->getBoolForKey("carselection3"));
}

// A first launch once wrote its marker before the progress: killed between
// the two, it left the marker alone, and with no progress no car ever opened.
// The next launch gives car 1 back and keeps whatever else the store holds.
TEST_F(Launch, AMarkerWithoutProgressOpensCarOneAgain) {
    struct Case {
        const char* name;
        bool storedLevel;
        // Stored only when storedLevel is true; the first case leaves the key out altogether.
        int level;
    };
    for (Case c : {Case{"no progress", false, 0}, Case{"progress 0", true, 0}}) {
        SCOPED_TRACE(c.name);
        harness.director()->reset();
        store_ = installMemoryStore();
        // Without this the second round would also count the first round's message, and the
        // expected 1 would be 2.
        harness.log().clear();
        store_->setIntegerForKey("temp", 1);
        if (c.storedLevel) store_->setIntegerForKey("car_level", c.level);
        store_->setBoolForKey("carselection3", true);
        store_->clearJournal();
        launch();
        // Just one write and its flush: the marker is not written again and no car's selection key
        // is touched.
        EXPECT_EQ(store_->journal(), (std::vector<std::string>{"car_level=1", "flush"}));
        EXPECT_EQ(store_->getIntegerForKey("temp"), 1);
        EXPECT_TRUE(store_->getBoolForKey("carselection3"));
        EXPECT_EQ(harness.log().count("store: the progress of the first run is missing; car 1 "
                                      "opens again"),
                  1);
    }
}

// A marker of 2 counts as no marker: the stored progress 6 falls back to 1 and car 3 is closed
// again.
TEST_F(Launch, AnyOtherFirstRunMarkerWritesTheDefaultsAgain) {
    store_->setIntegerForKey("temp", 2);
    store_->setIntegerForKey("car_level", 6);
    store_->setBoolForKey("carselection3", true);
    store_->clearJournal();
    launch();
    EXPECT_EQ(store_->journal(), kFirstRunWrites);
    EXPECT_EQ(store_->getIntegerForKey("car_level"), 1);
    EXPECT_FALSE(store_->getBoolForKey("carselection3"));
}

TEST_F(Launch, SetsUpTheCanvasTheMusicAndTheFirstScene) {
    Scene* first = nullptr;
    // The factory notes the scene it hands out, so the last check can tell that the director runs
    // this very scene.
    GameApp::setFirstScene([&] { return first = Scene::create(); });
    launch();
    Director* d = harness.director();
    EXPECT_EQ(d->getOpenGLView()->getTitle(), "Pinwheel");
    EXPECT_EQ(d->getWinSize(), Size(1024, 768));
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(d->isDisplayStats());
    EXPECT_EQ(audio_->musicFile(), "lumora_mainsound.mp3");
    EXPECT_TRUE(audio_->musicPlaying());
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 1.0f);
    EXPECT_EQ(d->getRunningScene(), first);
}

TEST_F(Launch, AsksForAFullColourSurfaceWithDepthAndStencil) {
    // Zeroed first, so the values read back can only come from initGLContextAttrs.
    View::setSurfaceAttributes({0, 0, 0, 0, 0, 0});
    app.initGLContextAttrs();
    SurfaceAttributes asked = View::getSurfaceAttributes();
    EXPECT_EQ((std::vector<int>{asked.red, asked.green, asked.blue, asked.alpha, asked.depth,
                                asked.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST_F(Launch, KeepsAViewThePlatformMadeAlready) {
    View& platformView = harness.director()->createView("from the platform");
    harness.director()->setOpenGLView(platformView);
    launch();
    // Compares addresses: a launch that made a view of its own would fail even if the two looked
    // alike.
    EXPECT_EQ(harness.director()->getOpenGLView(), &platformView);
}

TEST_F(Launch, LogsTheDeviceClassOfTheWindowSize) {
    struct Case {
        Size window;
        int iphone, iphone1;
    };
    // The middle row expects no "iphone" but two "iphone1", so the log must count whole messages,
    // not parts of them.
    for (Case c : {Case{{320, 568}, 1, 1}, Case{{640, 1136}, 0, 2}, Case{{1024, 768}, 0, 1}}) {
        SCOPED_TRACE(c.window.width);
        harness.director()->reset();
        harness.log().clear();
        // The reset makes the next launch ask for a view again, and this factory gives it one with
        // the case's window size.
        harness.director()->setViewFactory(
            [&](const std::string& t) { return std::make_unique<View>(t, c.window); });
        launch();
        EXPECT_EQ(harness.log().count("iphone"), c.iphone);
        EXPECT_EQ(harness.log().count("iphone1"), c.iphone1);
    }
    // The factory holds a reference to the loop's `c`, so it must not stay set once the loop is
    // over.
    harness.director()->setViewFactory(nullptr);
}

// Regression guard: going to the background must freeze the game, not tear
// it down, and coming back must go on from where it stopped.
TEST_F(Launch, BackgroundFreezesTimersActionsAndSoundUntilForeground) {
    launch();
    Node* node = Node::create();
    harness.scene()->addChild(node);
    // 200 units in 2 s is 100 a second: x is 100 after the first second, still 100 after ten in
    // the background, and 200 after one more.
    node->runAction(MoveBy::create(2, {200, 0}));
    bool fired = false;
    TimerDef once;
    // Due between the two active seconds: at 1.5 s it has not fired when the game freezes, would
    // fire if background time counted, and fires in the last second.
    once.delay = 1.5f;
    once.repeat = false;
    node->scheduleTimer(
        "t", [&](float) { fired = true; }, once);
    harness.advance(1);
    app.applicationDidEnterBackground();
    EXPECT_TRUE(audio_->musicPaused());
    EXPECT_TRUE(audio_->effectsPaused());
    harness.advance(10);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_FALSE(fired);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(audio_->musicPlaying());
    EXPECT_FALSE(audio_->effectsPaused());
    harness.advance(1);
    EXPECT_NEAR(node->getPositionX(), 200, 1e-3);
    EXPECT_TRUE(fired);
}

TEST(Globals, NameTheKeysAndVideoVariablesOfEachCar) {
    EXPECT_STREQ(HostActivityClassName, "org/pinwheel/carwash/AppActivity");
    EXPECT_STREQ(keys::carSelection(2), "carselection2");
    EXPECT_STREQ(keys::carSelection(7), "carselection7");
    // Only cars 2 to 7 have a key; on either side of that range the lookup gives null, so a caller
    // must check before using it.
    EXPECT_EQ(keys::carSelection(1), nullptr);
    EXPECT_EQ(keys::carSelection(8), nullptr);
    // Compares addresses: the lookup returns the global variable itself, so writing through the
    // pointer changes what the rest of the game reads.
    EXPECT_EQ(freeCarVideo(5), &get_free_car5_video);
    EXPECT_EQ(freeCarVideo(8), nullptr);
}
