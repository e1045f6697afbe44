// A screen reads a touch at the design point the director made of it when it
// was queued, through the screen's own transform (the screen-fit squeeze).
// Converting again at the frame, from the touch's window pixel, gives another
// point as soon as the window is not the canvas's size, or changes size
// between the touch and its frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/headless/Harness.h"
#include "support/RecordingHost.h"

using namespace engine;

namespace {

class TouchedScreen : public GameScreen {
  public:
    TouchedScreen() : GameScreen(screen_fit::kInstant) {}
    static TouchedScreen* create() {
        auto* s = make<TouchedScreen>();
        s->init();
        return s;
    }
    bool init() override {
        if (!GameScreen::init()) return false;
        setAnchorPoint({0.5f, 1.0f});
        bindTouches(TouchCallbacks::BeganMovedEndedCancelled);
        startScreenFit();
        return true;
    }
    Vec2 touchPoint() const { return touch_point; }
};

struct TouchCase {
    const char* name;
    Size window;         // when the touch is queued
    Size windowAtFrame;  // when it is delivered
    float squeeze;       // the host's screen-fit factor
    bool inPixels;       // a finger in the window, or a point replayed from a recording
    Vec2 at;
};

const TouchCase kCases[] = {
    {"ReplayedInAnotherSize", {1000, 700}, {1000, 700}, 1.0f, false, {333.33f, 123.45f}},
    {"ReplayedAndSqueezed", {1000, 700}, {1000, 700}, 0.85f, false, {47.25f, 647.5f}},
    {"FingerAtTheCanvasSize", {1024, 768}, {1024, 768}, 0.85f, true, {512.5f, 100.25f}},
    {"FingerInTwiceTheCanvasShrunk", {2048, 1536}, {1024, 768}, 1.0f, true, {1001, 333}},
    {"FingerSqueezedInAShrunkWindow", {800, 600}, {640, 480}, 0.9f, true, {401, 150}},
};

class TouchInScreen : public ::testing::TestWithParam<TouchCase> {
  protected:
    void SetUp() override { scale_view = GetParam().squeeze; }
    void TearDown() override { scale_view = 1.0f; }

    // The screen on stage, squeezed already, in a window of the case's size.
    TouchedScreen* show() {
        Scene* scene = Scene::create();
        TouchedScreen* screen = TouchedScreen::create();
        scene->addChild(screen);
        harness.director()->runWithScene(scene);
        harness.step(4);
        window.setFrameSize(GetParam().window);
        harness.director()->setOpenGLView(window);
        return screen;
    }
    // Queued as the platform or a replay queues it, and delivered at the next
    // frame; the design point it stands for.
    Vec2 touch(TouchPhase phase) {
        const TouchCase& c = GetParam();
        const Vec2 design = c.inPixels ? View("", c.window).viewToDesign(c.at) : c.at;
        if (c.inPixels)
            EXPECT_EQ(harness.director()->queueTouch(phase, 0, c.at), design)
                << "the director hands back the point it queued";
        else
            harness.director()->queueTouchAt(phase, 0, c.at);
        window.setFrameSize(c.windowAtFrame);
        harness.step();
        window.setFrameSize(c.window);
        return design;
    }

    View window;
    Harness harness;
    RecordingHost host;
};

}  // namespace

TEST_P(TouchInScreen, IsTheQueuedDesignPointInTheScreensOwnCoordinates) {
    TouchedScreen* screen = show();
    ASSERT_FLOAT_EQ(screen->getScaleY(), GetParam().squeeze);
    for (TouchPhase phase : {TouchPhase::BEGAN, TouchPhase::MOVED, TouchPhase::ENDED}) {
        const Vec2 design = touch(phase);
        const Vec2 expected = screen->convertToNodeSpace(design);
        EXPECT_EQ(screen->touchPoint(), expected)
            << "phase " << static_cast<int>(phase) << ", off by "
            << (screen->touchPoint() - expected);
    }
    char line[64];
    std::snprintf(line, sizeof line, "X=%3.0f y=%3.0f", screen->touchPoint().x,
                  screen->touchPoint().y);
    EXPECT_EQ(harness.log().count(line), 1) << line;
}

INSTANTIATE_TEST_SUITE_P(Touches, TouchInScreen, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TouchCase>& test) {
                             return std::string(test.param.name);
                         });
