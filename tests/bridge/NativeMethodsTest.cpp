#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Globals.h"
#include "bridge/NativeMethods.h"
#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/store/KeyValueStore.h"
#include "support/MemoryStoreInstalled.h"

namespace {

class RewardCallback : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::markMainThread();
        resetVideoVariables();
        store = installMemoryStore();
    }
    void TearDown() override {
        engine::mainThread().drain();
        resetVideoVariables();
        engine::resetServices();
    }
    static void resetVideoVariables() {
        for (int car = 2; car <= 7; ++car) *freeCarVideo(car) = 0;
    }
    engine::MemoryStore* store = nullptr;
};

TEST_F(RewardCallback, BeforeAnyRequestWritesNothing) {
    callCppMethod();
    EXPECT_TRUE(store->journal().empty());
}

TEST_F(RewardCallback, WritesExactlyTheRequestedCarsEachWithAFlush) {
    get_free_car3_video = 1;
    get_free_car5_video = 1;
    callCppMethod();
    EXPECT_EQ(store->journal(), (std::vector<std::string>{"carselection3=true", "flush",
                                                          "carselection5=true", "flush"}));
}

TEST_F(RewardCallback, OnlyAValueOfExactlyOneCounts) {
    get_free_car2_video = 2;
    get_free_car4_video = -1;
    get_free_car7_video = 1;
    callCppMethod();
    EXPECT_EQ(store->journal(), (std::vector<std::string>{"carselection7=true", "flush"}));
}

TEST_F(RewardCallback, AllCarsInOrderAndAgainOnTheNextCall) {
    std::vector<std::string> once;
    for (int car = 2; car <= 7; ++car) {
        *freeCarVideo(car) = 1;
        once.push_back(std::string(keys::carSelection(car)) + "=true");
        once.push_back("flush");
    }
    callCppMethod();
    EXPECT_EQ(store->journal(), once);
    store->clearJournal();
    callCppMethod();
    EXPECT_EQ(store->journal(), once);
    EXPECT_EQ(get_free_car2_video, 1) << "the video variables are never reset";
}

// Regression: a host calling back on its own UI thread used to write the store
// while the game thread was using it.
TEST_F(RewardCallback, FromAnotherThreadWaitsForTheNextFrame) {
    get_free_car3_video = 1;
    get_free_car5_video = 1;
    std::thread hostThread([] { callCppMethod(); });
    hostThread.join();
    EXPECT_TRUE(store->journal().empty());
    EXPECT_FALSE(engine::mainThread().empty());

    engine::mainThread().drain();
    EXPECT_EQ(store->journal(), (std::vector<std::string>{"carselection3=true", "flush",
                                                          "carselection5=true", "flush"}));
}

TEST_F(RewardCallback, FromAnotherThreadReadsTheVariablesWhenItRuns) {
    std::thread hostThread([] { callCppMethod(); });
    hostThread.join();
    get_free_car6_video = 1;  // requested on the main thread before the frame ran
    engine::mainThread().drain();
    EXPECT_EQ(store->journal(), (std::vector<std::string>{"carselection6=true", "flush"}));
}

TEST_F(RewardCallback, TimerStartDoesNothing) {
    get_free_car3_video = 1;
    TimerStart();
    EXPECT_TRUE(store->journal().empty());
    EXPECT_TRUE(engine::mainThread().empty());
}

// The host's switch of the grown-ups' gate: one stored key, written on the
// game's main thread while a game runs, handed over otherwise.
class GrownUpGateSwitch : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::markMainThread();
        store = installMemoryStore();
    }
    void TearDown() override {
        engine::mainThread().drain();
        engine::Director::getInstance()->reset();
        engine::resetServices();
    }
    static void runAGame() {
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
    }
    engine::MemoryStore* store = nullptr;
};

TEST_F(GrownUpGateSwitch, OnTheGamesThreadItIsStoredAtOnceWithAFlush) {
    runAGame();
    setGrownUpGate(true);
    EXPECT_EQ(store->journal(), (std::vector<std::string>{"grown_up_gate=true", "flush"}));
    setGrownUpGate(false);
    EXPECT_FALSE(store->getBoolForKey(keys::kGrownUpGate, true));
}

TEST_F(GrownUpGateSwitch, FromAHostThreadItWaitsForTheNextFrame) {
    runAGame();
    std::thread hostThread([] { setGrownUpGate(true); });
    hostThread.join();
    EXPECT_TRUE(store->journal().empty());
    engine::mainThread().drain();
    EXPECT_EQ(store->journal(), (std::vector<std::string>{"grown_up_gate=true", "flush"}));
}

// Regression guard: a host switching the gate in its start-up, before the
// game's thread has run a frame, would write into the stand-in store that
// the real one then replaces.
TEST_F(GrownUpGateSwitch, BeforeAnyGameRunsItWaitsForTheFirstFrame) {
    setGrownUpGate(true);
    EXPECT_TRUE(store->journal().empty());
    engine::MemoryStore* real = installMemoryStore();
    store = real;
    engine::mainThread().drain();
    EXPECT_TRUE(real->getBoolForKey(keys::kGrownUpGate));
}

}  // namespace

namespace {

// Each call back off the game's thread queued a write and a flush of its own:
// a host calling back in a burst, or many times between two runs, held the
// next frame (or the next run's launch) for one disk flush a call. One
// delivery waits at a time and writes what the variables say when it runs;
// a call back after it has run is delivered again.
TEST_F(RewardCallback, ABurstFromOtherThreadsIsOneWriteAndALaterCallAnother) {
    get_free_car4_video = 1;
    std::vector<std::thread> hosts;
    for (int t = 0; t < 50; ++t)
        hosts.emplace_back([] {
            for (int i = 0; i < 200; ++i) callCppMethod();
        });
    for (std::thread& host : hosts) host.join();
    engine::mainThread().drain();
    const std::vector<std::string> once = {"carselection4=true", "flush"};
    EXPECT_EQ(store->journal(), once);
    EXPECT_TRUE(engine::mainThread().empty());

    store->clearJournal();
    std::thread([] { callCppMethod(); }).join();
    engine::mainThread().drain();
    EXPECT_EQ(store->journal(), once);
}

}  // namespace
