// A start never uploads its first scene in one frame: the loading screen
// holds more pictures than a frame's budget, so the first frame shows the
// clear colour (as the window did before it) while they go up, and from the
// next frame on the game shows the very pixels of a start that uploaded all
// at once. A frame a screenshot is taken of is never held.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <vector>

#include "app/GameApp.h"
#include "engine/base/AssetPath.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/image/TextureCache.h"
#include "engine/render/FrameTrace.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderer.h"
#include "platform/runtime/Runtime.h"
#include "screens/FirstScene.h"
#include "tests/platform/runtime/HeadlessGame.h"

namespace {

constexpr size_t kBudget = 4u << 20;
// The frames whose pictures are kept: the first after a held one, and 1 s.
const std::vector<long> kKept = {1, 60};

// The game's first second on SDL's software renderer (the dummy video
// driver), each frame's uploads and whether it was held.
class StartRun : public runtime::RuntimeHooks {
  public:
    explicit StartRun(bool shotAtStart) : shotAtStart_(shotAtStart) {}

    bool mustShow(long frame, double) override { return shotAtStart_ && frame == 0; }
    void afterDraw(SDL_Renderer* renderer, long frames, double) override {
        const long frame = frames - 1;
        for (long kept : kKept)
            if (kept == frame) pictures[frame] = engine::readPixels(renderer);
        if (frame == 0) first = engine::readPixels(renderer);
    }
    void framePresented(engine::FrameSample&, const engine::SdlRenderer& drawing) override {
        uploads.push_back(drawing.lastFrameStats().uploadBytes);
        held.push_back(drawing.lastFrameStats().held);
    }
    bool keepRunning(long frames, double) override { return frames <= kKept.back(); }

    std::vector<size_t> uploads;
    std::vector<bool> held;
    engine::SurfacePtr first;
    std::map<long, engine::SurfacePtr> pictures;

  private:
    bool shotAtStart_;
};

class FirstFramesTest : public HeadlessSdlTest {
  protected:
    static void play(StartRun& run, size_t budget, double interval = 1.0 / 60) {
        engine::setAssetSearchPath({PINWHEEL_ASSET_DIR});
        engine::setImages(std::make_unique<engine::TextureCache>());
        GameApp::setFirstScene(&createFirstScene);
        GameApp app;
        runtime::RuntimeSettings settings;
        settings.offscreen = true;  // no pacing; on the dummy driver SDL draws in software
        settings.fixedClock = true;
        settings.frameInterval = interval;
        {
            runtime::Runtime game(settings);
            ASSERT_TRUE(game.launch(app));
            EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), interval);
            auto* drawing =
                dynamic_cast<engine::SdlRenderer*>(engine::Director::getInstance()->getRenderer());
            ASSERT_NE(drawing, nullptr);
            drawing->setUploadBudget(budget);
            game.run(app, run);
            engine::Director::getInstance()->reset();
        }
        engine::resetServices();
        engine::setAssetSources({});
    }

    static bool allBlack(SDL_Surface* frame) {
        engine::SurfacePtr black(
            SDL_CreateRGBSurfaceWithFormat(0, frame->w, frame->h, 32, frame->format->format));
        SDL_FillRect(black.get(), nullptr, SDL_MapRGBA(black->format, 0, 0, 0, 255));
        return static_cast<bool>(engine::compareImages(frame, black.get(), 0, 0.0));
    }
};

// Uploading takes time: on a 120 Hz display each frame has half the time,
// and so half the budget, and the loading screen's background (larger than
// that) goes up in two.
TEST_F(FirstFramesTest, At120HzNoFrameUploadsMoreThanHalfTheBudget) {
    StartRun fast(false);
    play(fast, kBudget, 1.0 / 120);
    ASSERT_FALSE(fast.uploads.empty());
    EXPECT_TRUE(fast.held[0]);
    size_t total = 0;
    for (size_t frame = 0; frame < fast.uploads.size(); ++frame) {
        EXPECT_LE(fast.uploads[frame], kBudget / 2) << "frame " << frame;
        total += fast.uploads[frame];
    }
    EXPECT_GT(total, kBudget) << "the loading screen no longer needs holding for";
}

TEST_F(FirstFramesTest, NoFrameOfTheStartUploadsMoreThanTheBudgetAndTheGameShowsTheSame) {
    StartRun spread(false);
    play(spread, kBudget);
    // Everything in one frame: no frame is held.
    StartRun atOnce(false);
    play(atOnce, 64u << 20);
    ASSERT_FALSE(atOnce.uploads.empty());
    EXPECT_GT(atOnce.uploads[0], kBudget) << "the loading screen no longer needs holding for";
    EXPECT_FALSE(atOnce.held[0]);

    ASSERT_EQ(spread.held.size(), static_cast<size_t>(kKept.back() + 1));
    EXPECT_TRUE(spread.held[0]);
    EXPECT_FALSE(spread.held[1]) << "one held frame uploads all but a budget's worth";
    for (size_t frame = 0; frame < spread.uploads.size(); ++frame)
        EXPECT_LE(spread.uploads[frame], kBudget) << "frame " << frame;
    ASSERT_TRUE(spread.first);
    EXPECT_TRUE(allBlack(spread.first.get())) << "a held frame shows the clear colour";
    for (long frame : kKept) {
        ASSERT_TRUE(spread.pictures[frame] && atOnce.pictures[frame]) << frame;
        engine::ImageComparison same = engine::compareImages(spread.pictures[frame].get(),
                                                             atOnce.pictures[frame].get(), 0, 0.0);
        EXPECT_TRUE(same) << "frame " << frame << ": " << same.message;
    }
}

TEST_F(FirstFramesTest, AFrameAScreenshotIsTakenOfIsNeverHeld) {
    StartRun shot(true);
    play(shot, kBudget);
    ASSERT_FALSE(shot.held.empty());
    EXPECT_FALSE(shot.held[0]);
    ASSERT_TRUE(shot.first);
    EXPECT_FALSE(allBlack(shot.first.get()));
}

}  // namespace
