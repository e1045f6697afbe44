// The game's main thread is the one that launches the runtime and runs its
// frames, whichever thread ran it before.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

#include "app/GameApp.h"
#include "app/Globals.h"
#include "bridge/NativeMethods.h"
#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "platform/runtime/Runtime.h"
#include "tests/platform/runtime/HeadlessGame.h"

namespace {

using GameThread = HeadlessSdlTest;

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
TEST_F(GameThread, IsTheThreadThatRunsTheGameNow) {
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
    EXPECT_TRUE(run.onMainThread);
    EXPECT_TRUE(run.writtenAtOnce) << "on the game's thread the call back writes at once";
}

}  // namespace

namespace {

// Reads car 2's unlock from the run's store before its first frame.
class UnlockBeforeFirstFrame : public runtime::RuntimeHooks {
  public:
    void beforeFrame(long frame, double, double) override {
        if (frame == 0) unlocked = engine::store().getBoolForKey(keys::carSelection(2));
    }
    bool keepRunning(long, double) override { return false; }

    bool unlocked = false;
};

// One run of the library as SDL_main makes it on its own thread: its store
// in, the launch, a frame, the scenes and the services torn down.
std::thread::id runOnANewThread(GameApp& app, runtime::RuntimeHooks& hooks) {
    std::thread::id ran;
    std::thread([&] {
        ran = std::this_thread::get_id();
        engine::setStore(std::make_unique<engine::MemoryStore>());
        {
            runtime::Runtime game(runtime::RuntimeSettings{});
            if (game.launch(app)) game.run(app, hooks);
            engine::Director::getInstance()->reset();
            engine::resetServices();
        }
        SDL_TLSCleanup();  // SDL frees its per-thread data only on threads it made
    }).join();
    return ran;
}

// The mark of the first run stayed set: the reward call back of a host
// thread that came to carry the ended run's thread id ran at once, into a
// throwaway store that the next run replaced with its own. Between two runs
// the call back is kept and lands in the next run's store before its first
// frame, from a thread on the ended run's stack or from any other.
TEST_F(GameThread, ARewardCallBackBetweenTwoRunsLandsInTheNextRunsStore) {
    engine::Director::getInstance();
    GameApp app;
    struct Case {
        const char* what;
        bool keepTheStackTaken;  // a live thread holds the ended run's stack
    };
    const Case cases[] = {
        {"from a new thread on the ended run's stack", false},
        {"from a new thread on a stack of its own", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct : runtime::RuntimeHooks {
            bool keepRunning(long, double) override { return false; }
        } stop;
        const std::thread::id ended = runOnANewThread(app, stop);
        *freeCarVideo(2) = 1;  // car 2's advertisement was asked for in that run

        std::mutex gate;
        std::unique_lock<std::mutex> holding(gate);
        std::thread holder;
        if (c.keepTheStackTaken)
            holder = std::thread([&] { std::lock_guard<std::mutex> wait(gate); });
        std::thread::id caller;
        std::thread([&] {
            caller = std::this_thread::get_id();
            callCppMethod();
        }).join();
        holding.unlock();
        if (holder.joinable()) holder.join();
        // glibc gives a new thread the stack of the last one joined, and its id.
        if (c.keepTheStackTaken) {
            EXPECT_NE(caller, ended);
        } else {
            EXPECT_EQ(caller, ended) << "the case needs the ended run's id";
        }

        UnlockBeforeFirstFrame next;
        runOnANewThread(app, next);
        EXPECT_TRUE(next.unlocked);
        *freeCarVideo(2) = 0;
    }
}

}  // namespace
