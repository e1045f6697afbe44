// The six scene transitions, each at a quarter, half and three quarters of
// its way, against reference frames; plus what each must show at half way.
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SdlRenderer.h"

namespace render_test {
namespace {

using engine::Color4B;
using engine::LayerColor;
using engine::Scene;
using engine::Sprite;
using engine::Transition;
using engine::TransitionKind;

constexpr int kW = 512, kH = 384;

const SDL_Color kOld = rgb(230, 120, 30), kNew = rgb(30, 70, 200), kBlack = rgb(0, 0, 0);

// What a point of the background shows half way (design points).
struct HalfWay {
    float x, y;
    SDL_Color want;
};

struct Case {
    const char* name;
    Transition (*make)(float);
    std::vector<HalfWay> halfWay;
};
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case kCases[] = {
    {"fade", &Transition::fade, {{100, 100, kBlack}, {900, 700, kBlack}}},
    {"cross-fade", &Transition::crossFade, {{100, 100, rgb(130, 95, 115)}}},
    // Edge-on half way: only black around a thin line.
    {"flip-x", &Transition::flipX, {{100, 384, kBlack}, {900, 384, kBlack}}},
    {"flip-angular", &Transition::flipAngular, {{100, 700, kBlack}, {900, 100, kBlack}}},
    // The top half has faded away, the bottom half is still the old scene.
    {"fade-down", &Transition::fadeDown, {{100, 700, kNew}, {100, 100, kOld}}},
    // The hand has swept the right half, from twelve to six o'clock.
    {"radial-cw",
     &Transition::radialCW,
     {{900, 700, kNew}, {900, 100, kNew}, {100, 700, kOld}, {100, 100, kOld}}},
};

class TransitionDrawingTest : public RenderTest, public ::testing::WithParamInterface<Case> {
  protected:
    // An orange scene with a big arrow, and a blue one with the quadrants.
    static Scene* sceneOf(Color4B colour, const char* picture, float scale) {
        Scene* s = Scene::create();
        s->addChild(LayerColor::create(colour));
        Sprite* sprite = Sprite::create(picture);
        sprite->setPosition(512, 384);
        sprite->setScale(scale);
        s->addChild(sprite);
        return s;
    }

    // Runs the old scene, starts the change and moves the clock to `at`.
    void startAndAdvance(const Case& c, double at) {
        auto* d = harness_.director();
        d->runWithScene(sceneOf(Color4B{230, 120, 30, 255}, "arrow.png", 6));
        harness_.step();
        d->replaceScene(sceneOf(Color4B{30, 70, 200, 255}, "quadrants.png", 5), c.make(1.0f));
        d->mainLoop(0);  // the change starts at progress 0
        ASSERT_TRUE(d->isInTransition());
        d->mainLoop(at);
        ASSERT_TRUE(d->isInTransition());
        ASSERT_FLOAT_EQ(d->getTransitionState().progress, static_cast<float>(at));
    }
};

TEST_P(TransitionDrawingTest, MatchesItsReferenceFrames) {
    const Case& c = GetParam();
    for (double at : {0.25, 0.5, 0.75}) {
        engine::Harness fresh;  // each point from a clean start
        startAndAdvance(c, at);
        engine::SurfacePtr frame = engine::renderScreenshot(kW, kH);
        expectReference(frame.get(), std::string("transition-") + c.name + "-" +
                                         std::to_string(static_cast<int>(at * 100)));
    }
}

TEST_P(TransitionDrawingTest, ShowsWhatItsKindShowsHalfWay) {
    const Case& c = GetParam();
    startAndAdvance(c, 0.5);
    engine::SurfacePtr frame = engine::renderScreenshot(kW, kH);
    ASSERT_TRUE(frame);
    for (const HalfWay& p : c.halfWay)
        EXPECT_TRUE(near(at(frame.get(), p.x, p.y), p.want, 16)) << "at " << p.x << ", " << p.y;
}

// A renderer of its own, drawing into an image of the test's size.
struct Canvas {
    engine::SurfacePtr image{
        SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)};
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(image.get());
    std::unique_ptr<engine::SdlRenderer> drawing = std::make_unique<engine::SdlRenderer>(renderer);
    ~Canvas() {
        drawing.reset();
        SDL_DestroyRenderer(renderer);
    }
    engine::SurfacePtr draw() {
        drawing->drawFrame();
        SDL_RenderFlush(renderer);
        return engine::SurfacePtr(SDL_DuplicateSurface(image.get()));
    }
};

// The renderer keeps what it draws transitions into from one to the next:
// nothing of the last one may show in the next, where its scenes leave the
// output uncovered.
TEST_P(TransitionDrawingTest, ShowsNothingOfTheTransitionBefore) {
    const Case& c = GetParam();
    auto* d = harness_.director();
    Canvas kept;
    d->runWithScene(sceneOf(Color4B{230, 120, 30, 255}, "arrow.png", 6));
    harness_.step();
    d->replaceScene(sceneOf(Color4B{30, 70, 200, 255}, "quadrants.png", 5),
                    Transition::flipX(1.0f));
    for (int i = 0; i < 70; ++i) {
        harness_.step();
        kept.draw();
    }
    ASSERT_FALSE(d->isInTransition());
    // Pictures alone now: what they leave uncovered is black.
    auto pictureAlone = [](const char* file, float x) {
        Scene* s = Scene::create();
        Sprite* sprite = Sprite::create(file);
        sprite->setPosition(x, 384);
        sprite->setScale(4);
        s->addChild(sprite);
        return s;
    };
    d->replaceScene(pictureAlone("disc.png", 300), Transition::fadeDown(1.0f));
    harness_.step(70);
    d->replaceScene(pictureAlone("quadrants.png", 700), c.make(1.0f));
    for (int frame = 0; frame <= 45; ++frame) {
        harness_.step();
        ASSERT_TRUE(d->isInTransition());
        engine::SurfacePtr got = kept.draw();
        if (frame % 15 != 0) continue;
        Canvas fresh;
        engine::SurfacePtr want = fresh.draw();
        engine::ImageComparison same = engine::compareImages(got.get(), want.get(), 0, 0);
        EXPECT_TRUE(same) << "frame " << frame << ": " << same.message;
    }
}

// A transition shows its outgoing scene as it was when it started (the
// scene goes on running, its picture does not): drawn once then, even where
// that frame is not drawn (a headless run drawing only its screenshots), not
// drawn again each frame. A still taken at the first frame drawn, or the
// scene drawn live, shows the arrow where it went.
TEST_P(TransitionDrawingTest, ShowsTheOutgoingSceneAsItWasWhenItStarted) {
    const Case& c = GetParam();
    auto* d = harness_.director();
    Canvas canvas;
    d->setRenderer(canvas.drawing.get());
    Scene* old = sceneOf(Color4B{230, 120, 30, 255}, "arrow.png", 6);
    d->runWithScene(old);
    harness_.step();
    d->replaceScene(sceneOf(Color4B{30, 70, 200, 255}, "quadrants.png", 5), c.make(1.0f));
    d->mainLoop(0, false);  // the change starts, not drawn
    ASSERT_TRUE(d->isInTransition());
    old->getChildren().back()->setPosition(100, 100);
    d->mainLoop(0.25, false);
    engine::SurfacePtr frame = canvas.draw();
    d->setRenderer(nullptr);
    expectReference(frame.get(), std::string("transition-") + c.name + "-25");
}

// What a transition's frame draws, at any point of its course: at most the
// scene it shows most of and one screen more (the still picture, the face,
// black). Drawing both scenes, or the old one into the target each frame,
// is more.
TEST_P(TransitionDrawingTest, DrawsAtMostOneScreenMoreThanOneScene) {
    const Case& c = GetParam();
    auto* d = harness_.director();
    Canvas canvas;
    canvas.drawing->setCountingPixels(true);
    d->setRenderer(canvas.drawing.get());
    d->runWithScene(sceneOf(Color4B{230, 120, 30, 255}, "arrow.png", 6));
    harness_.step();
    canvas.draw();
    double scene = canvas.drawing->lastFrameStats().overdraw();
    ASSERT_GT(scene, 1.0);
    d->replaceScene(sceneOf(Color4B{30, 70, 200, 255}, "quadrants.png", 5), c.make(1.0f));
    double most = 0;
    for (int frame = 0; frame < 60; ++frame) {
        harness_.step();
        ASSERT_TRUE(d->isInTransition());
        canvas.draw();
        most = std::max(most, canvas.drawing->lastFrameStats().overdraw());
    }
    d->setRenderer(nullptr);
    // The new scene's picture is the larger: one of its frames drawn alone.
    Canvas alone;
    alone.drawing->setCountingPixels(true);
    harness_.step(5);
    ASSERT_FALSE(d->isInTransition());
    alone.draw();
    scene = std::max(scene, alone.drawing->lastFrameStats().overdraw());
    EXPECT_LE(most, scene + 1.0 + 1e-3);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, TransitionDrawingTest, ::testing::ValuesIn(kCases),
                         [](const auto& c) {
                             std::string name = c.param.name;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace render_test
