/*
 * Steps a small screen frame by frame through the fit routine, which asks the host for a height
 * factor and squeezes the screen by it. The factor is kept in the global scale_view: while it is 1
 * the host is asked again each frame, and another value ends the asking and is applied. The
 * recording host supplies the answers and lists the calls, so the tests can count polls against
 * frames. Two further tests cover the back key and a screen whose initialiser fails.
 */
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/headless/Harness.h"
#include "support/RecordingHost.h"

using namespace engine;

namespace {

class FitScreen : public GameScreen {
  public:
    explicit FitScreen(ScreenFit fit = screen_fit::kInstant) : GameScreen(fit) {}
    static FitScreen* create(ScreenFit fit) {
        auto* s = make<FitScreen>(fit);
        s->init();
        return s;
    }
    bool init() override {
        if (!GameScreen::init()) return false;
        // Scaling works from the anchor, so a top anchor keeps the upper edge in place: at 0.9 a
        // 768 high screen spans 76.8 to 768.
        setAnchorPoint({0.5f, 1.0f});
        Enable_Keyback();
        bindTouches(TouchCallbacks::BeganMovedEndedCancelled);
        startScreenFit();
        return true;
    }
    void onKeyReleased(KeyCode code, Event*) override {
        if (isBackKey(code)) ++backs;
    }
    int backs = 0;
};

// Gives createScreen() an initialiser that fails at once.
class FailingScreen : public GameScreen {
  public:
    FailingScreen() : GameScreen(screen_fit::kInstant) {}
    bool init() override { return false; }
};

class ScreenFitRoutine : public ::testing::Test {
  protected:
    // The factor is global and outlives a test. A value left over from another one would make the
    // routine skip the host.
    void SetUp() override { scale_view = 1.0f; }
    void TearDown() override { scale_view = 1.0f; }
    // No frame is stepped here, so the tests count frames from the routine's very start.
    FitScreen* show(ScreenFit fit) {
        Scene* scene = Scene::create();
        FitScreen* screen = FitScreen::create(fit);
        scene->addChild(screen);
        harness.director()->runWithScene(scene);
        return screen;
    }
    Harness harness;
    RecordingHost host;
};

}  // namespace

TEST_F(ScreenFitRoutine, AHostThatAnswersOneIsAskedEveryFrameAndNothingScales) {
    FitScreen* screen = show(screen_fit::kInstant);
    // Even a delay of 0 s takes a frame, so the 30 polls belong to the next 30 steps.
    harness.step(1);  // the 0 s start delay
    harness.step(30);
    EXPECT_EQ(host.calls().size(), 30u);
    EXPECT_EQ(harness.log().count("continues call= 1.000000"), 30);
    EXPECT_EQ(screen->getScaleY(), 1.0f);
}

TEST_F(ScreenFitRoutine, AFactorAtTheFirstPollSqueezesFromTheNextFrameTopEdgeFixed) {
    host.setScaleLevel(0.9f);
    FitScreen* screen = show(screen_fit::kLoadingScreen);
    harness.advance(5.0);
    EXPECT_TRUE(host.calls().empty()) << "no poll before the 5 s start delay";
    // Three single frames follow the delay: the first polls and stores 0.9, the second notices the
    // factor, the third starts the squeeze.
    harness.step(1);
    EXPECT_EQ(host.calls().size(), 1u);
    EXPECT_FLOAT_EQ(scale_view, 0.9f);
    EXPECT_TRUE(harness.log().contains("Get Scale Height 0.900000"));
    harness.step(1);
    EXPECT_TRUE(harness.log().contains("not zero call= 0.900000"));
    harness.step(1);
    EXPECT_TRUE(harness.log().contains("tavik_VIEW_SCALE= 0.900000"));
    harness.advance(0.5);
    EXPECT_GT(screen->getScaleY(), 0.9f) << "the loading screen squeezes over 1.0 s";
    // Together with the 0.5 s above this makes 1.1 s, just past the 1.0 s squeeze.
    harness.advance(0.6);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(screen->getScaleX(), 1.0f);
    EXPECT_NEAR(screen->convertToWorldSpace({512, 768}).y, 768, 1e-3);
    EXPECT_EQ(host.calls().size(), 1u) << "the host is not asked again";
}

TEST_F(ScreenFitRoutine, AFactorAlreadySetIsAppliedAtOnceWithoutAskingTheHost) {
    scale_view = 0.85f;
    FitScreen* screen = show(screen_fit::kInstant);
    harness.step(4);
    EXPECT_TRUE(host.calls().empty());
    // onCanvas() must agree with the transform the screen really has. At 0.85 a point at y 0 lands
    // on 768 - 0.85 * 768 = 115.2, while y 768 stays put.
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.85f);
    // Where scripted fingers are aimed: the screen's own transform.
    for (Vec2 p : {Vec2(0, 0), Vec2(47, 647), Vec2(1024, 768), Vec2(300.5f, 12.25f)}) {
        Vec2 expected = screen->convertToWorldSpace(p);
        Vec2 aimed = screen_fit::onCanvas(p, harness.director()->getWinSize(), 0.85f);
        EXPECT_NEAR(aimed.x, expected.x, 1e-3) << p.x << " " << p.y;
        EXPECT_NEAR(aimed.y, expected.y, 1e-3) << p.x << " " << p.y;
    }
}

TEST_F(ScreenFitRoutine, AHostWithoutTheMethodLeavesTheScreenUnscaled) {
    host.setMissing("getScaleLevel");
    FitScreen* screen = show(screen_fit::kInstant);
    harness.step(10);
    EXPECT_EQ(scale_view, 1.0f);
    EXPECT_EQ(screen->getScaleY(), 1.0f);
    // Ten frames less the one for the start delay leave nine lookups. A failed lookup keeps the
    // factor at 1, so the routine goes on trying.
    EXPECT_EQ(host.lookups().size(), 9u);
}

TEST_F(ScreenFitRoutine, TheBackKeyReachesTheScreensHandler) {
    FitScreen* screen = show(screen_fit::kInstant);
    harness.keyRelease(KeyCode::KEY_BACK);
    harness.keyRelease(KeyCode::KEY_ENTER);
    EXPECT_EQ(screen->backs, 1);
}

// An empty pool shows that the failed screen is not left waiting for a later release.
TEST(ScreenFactories, AFailingInitialiserYieldsNullAndLeavesNothing) {
    Harness harness;
    EXPECT_EQ(createScreen<FailingScreen>(), nullptr);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}
