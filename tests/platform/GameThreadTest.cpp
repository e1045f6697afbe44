// The game's main thread is the one that launches the runtime and runs its
// frames, whichever thread ran it before.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <thread>

#include "app/GameApp.h"
#include "app/Globals.h"
#include "bridge/NativeMethods.h"
#include "engine/core/Director.h"
#include "engine/core/MainThread.h"
#include "engine/core/Services.h"
#include "platform/runtime/Runtime.h"

namespace {

// The host's reward call back, made from inside the first frame.
class RewardInFirstFrame : public runtime::RuntimeHooks {
  public:
    void beforeFrame(long, double, double) override {
        onMainThread = engine::isMainThread();
        callCppMethod();
        writtenAtOnce = engine::store().getBoolForKey(keys::carSelection(2));
    }
    bool keepRunning(long, double) override { return false; }

    bool onMainThread = false;
    bool writtenAtOnce = false;
};

// SDL_main runs again on a new thread when Android makes the activity anew;
// the game's main thread stayed the first run's, long gone, so the reward
// call back on the game's thread waited a frame, and one on a thread that
// came to carry the old thread's id wrote the store beside the game.
TEST(GameThread, IsTheThreadThatRunsTheGameNow) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    engine::Director::getInstance();
    std::thread([] { engine::markMainThread(); }).join();  // the first run's thread
    ASSERT_FALSE(engine::isMainThread());

    engine::setStore(std::make_unique<engine::MemoryStore>());
    *freeCarVideo(2) = 1;  // car 2's advertisement was asked for
    GameApp app;
    RewardInFirstFrame run;
    {
        runtime::Runtime game(runtime::RuntimeSettings{});
        ASSERT_TRUE(game.launch(app));
        game.run(app, run);
        engine::Director::getInstance()->reset();
    }
    engine::resetServices();
    *freeCarVideo(2) = 0;
    SDL_Quit();
    EXPECT_TRUE(run.onMainThread);
    EXPECT_TRUE(run.writtenAtOnce) << "on the game's thread the call back writes at once";
}

}  // namespace
