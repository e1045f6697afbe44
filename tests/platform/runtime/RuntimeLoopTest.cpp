// What the runtime's loop hands the game between SDL's events and the
// director's frame: the lifecycle in its order, as a recording keeps it, and
// a step no longer than a quarter second however long a frame took.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/image/TextureCache.h"
#include "platform/desktop/InputScript.h"
#include "platform/runtime/Runtime.h"
#include "tests/platform/runtime/HeadlessGame.h"

namespace {

using runtime::kFrameStep;

class RuntimeLoopTest : public HeadlessSdlTest {
  protected:
    // The game from launch, headless, on a store of its own, until the hooks stop it.
    static void play(runtime::RuntimeSettings settings, runtime::RuntimeHooks& hooks) {
        engine::setStore(std::make_unique<engine::MemoryStore>());
        playHeadless(std::move(settings), hooks);
    }
};

void pushEvents(std::initializer_list<Uint32> types) {
    for (Uint32 type : types) {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
}

// A recording of the lifecycle the runtime gives, written as the desktop
// records a session, while SDL's application events are pushed between frames.
class LifecycleRecording : public runtime::RuntimeHooks {
  public:
    explicit LifecycleRecording(std::FILE* file) : file_(file) {}

    void lifecycleGiven(bool background, double seconds) override {
        InputEvent e;
        e.seconds = seconds;
        e.kind = background ? InputEvent::Kind::BACKGROUND : InputEvent::Kind::FOREGROUND;
        std::fprintf(file_, "%s\n", formatInputEvent(e).c_str());
    }
    void beforeFrame(long, double, double) override {
        paused.push_back(engine::Director::getInstance()->isPaused());
    }
    bool keepRunning(long frames, double) override {
        if (frames == kBackground)
            pushEvents({SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND});
        if (frames == kForeground)
            pushEvents({SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND});
        return frames < kForeground + 2;
    }

    // The frames that begin with the events.
    static constexpr long kBackground = 3, kForeground = 6;
    std::vector<bool> paused;  // at the start of each frame

  private:
    std::FILE* file_;
};

// A minimise reported as the way back (or the way back twice) replays as
// another session. The recording holds background, then foreground, each at
// the start of the frame that took it (frame 3 at 0.05 s, frame 6 at 0.1 s,
// where a replay delivers it), and nothing else: making the window is no trip
// into the background. The game is paused in between.
TEST_F(RuntimeLoopTest, ARecordingKeepsTheLifecycleInItsOrder) {
    const std::string path =
        ::testing::TempDir() + "pinwheel-lifecycle-" + std::to_string(::getpid()) + ".txt";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    LifecycleRecording run(file);
    runtime::RuntimeSettings settings;
    settings.fixedClock = true;  // as recordings run
    play(settings, run);
    std::fclose(file);

    std::vector<std::string> recorded;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) recorded.push_back(line);
    std::filesystem::remove(path);
    EXPECT_EQ(recorded, (std::vector<std::string>{"0.0500 background", "0.1000 foreground"}));

    // SDL's events are read before each frame: the frame that begins with the
    // background is paused, the one that begins with the foreground runs.
    std::vector<bool> paused(LifecycleRecording::kForeground + 2, false);
    for (long frame = LifecycleRecording::kBackground; frame < LifecycleRecording::kForeground;
         ++frame)
        paused[static_cast<size_t>(frame)] = true;
    EXPECT_EQ(run.paused, paused) << "paused at the start of each frame";
}

// The wall clock, on which frame 3 takes `stall` longer than it does: the
// hook moves the loop's clock on instead of waiting.
class StalledFrame : public runtime::RuntimeHooks {
  public:
    explicit StalledFrame(double stall) : stall_(stall) {}

    Uint64 now() const { return SDL_GetPerformanceCounter() + stalled_; }

    void beforeFrame(long frame, double, double dt) override {
        steps.push_back(dt);
        gameTime.push_back(engine::Director::getInstance()->getTotalTime());
        if (frame == kStalled)
            stalled_ +=
                static_cast<Uint64>(stall_ * static_cast<double>(SDL_GetPerformanceFrequency()));
    }
    bool keepRunning(long frames, double) override { return frames <= kStalled + 2; }

    static constexpr long kStalled = 3;
    std::vector<double> steps, gameTime;  // at the start of each frame

  private:
    double stall_;
    Uint64 stalled_ = 0;
};

// A window dragged or a frame that hangs must not jump the game ahead: the
// frame after the stall steps by at most a quarter second (drive-ins and
// timers go on from where they were), and by no less than a shorter stall.
TEST_F(RuntimeLoopTest, AStalledFrameStepsTheGameByAQuarterSecondAtMost) {
    const double cap = 0.25;
    for (double stall : {0.1, 1.0, 30.0}) {
        SCOPED_TRACE(stall);
        StalledFrame run(stall);
        runtime::RuntimeSettings settings;  // the wall clock
        settings.counter = [&run] { return run.now(); };
        play(settings, run);

        // The stall is in frame 3: frame 4 steps the game by the time it took.
        const size_t after = StalledFrame::kStalled + 1;
        ASSERT_EQ(run.steps.size(), after + 2);
        EXPECT_LE(run.steps[after], cap);
        EXPECT_GE(run.steps[after], std::min(stall, cap));
        EXPECT_LE(run.gameTime[after + 1] - run.gameTime[after], cap + 1e-9)
            << "the game's clock moves by the step";
    }
}

// What each frame is given, for two ways of running the same frames.
class FrameLog : public runtime::RuntimeHooks {
  public:
    void beforeFrame(long frame, double seconds, double dt) override {
        frames.push_back({frame, seconds, dt, engine::Director::getInstance()->getTotalTime()});
    }
    bool keepRunning(long frames_, double) override { return frames_ < kFrames; }

    struct Frame {
        long number;
        double seconds, dt, total;
        bool operator==(const Frame& o) const {
            return number == o.number && seconds == o.seconds && dt == o.dt && total == o.total;
        }
    };
    static constexpr long kFrames = 90;
    std::vector<Frame> frames;
};

// A host that owns the loop (a browser's animation frame) calls the step once
// a frame: its frames must be the very frames of the runtime's own loop, and a
// step after the last must run none.
TEST_F(RuntimeLoopTest, SteppingFrameByFrameRunsTheFramesOfTheLoop) {
    FrameLog looped;
    runtime::RuntimeSettings settings;
    settings.fixedClock = true;
    play(settings, looped);
    ASSERT_EQ(looped.frames.size(), static_cast<size_t>(FrameLog::kFrames));

    FrameLog stepped;
    engine::setStore(std::make_unique<engine::MemoryStore>());
    engine::setAssetSearchPath({PINWHEEL_ASSET_DIR});
    engine::setImages(std::make_unique<engine::TextureCache>());
    GameApp::setFirstScene(&createFirstScene);
    GameApp app;
    settings.offscreen = true;
    long finished = 0;
    int calls = 0;
    {
        runtime::Runtime game(settings);
        ASSERT_TRUE(game.launch(app));
        game.start(app, stepped);
        while (game.step()) ++calls;
        EXPECT_FALSE(game.step()) << "the run is over";
        finished = game.finish();
        engine::Director::getInstance()->reset();
    }
    engine::resetServices();
    engine::setAssetSources({});
    EXPECT_EQ(finished, FrameLog::kFrames);
    EXPECT_EQ(calls, FrameLog::kFrames - 1) << "the last frame's step says the run is over";
    EXPECT_TRUE(stepped.frames == looped.frames);
}

}  // namespace
