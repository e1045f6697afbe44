#include "bridge/NativeMethods.h"

#include <atomic>

#include "app/Globals.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"

namespace {

// Runs on the main thread only: the video variables and the store belong to it.
void writeRewardedUnlocks() {
    engine::KeyValueStore& store = engine::store();
    for (const AdUnlock& row : adUnlocks()) {
        if (*row.videoAsked != 1) continue;
        store.setBoolForKey(row.key, true);
        store.flush();
    }
}

// One delivery waits at a time. It reads the video variables when it runs, so
// call backs that come before it would only write the same keys again: a host
// calling back in a burst, or many times between two runs, costs one write of
// each key and one flush, not one per call (each flush waits for the disk).
std::atomic<bool> rewardQueued{false};

void deliverQueuedReward() {
    // Cleared first: a call back from now on reads the variables after this one.
    rewardQueued.store(false);
    writeRewardedUnlocks();
}

}  // namespace

void callCppMethod() {
    // A host may call back from its own UI thread; racing the game's store
    // writes there would corrupt them, so hand the work over instead. Between
    // two runs no thread is the game's: the call waits in the queue for the
    // next run, which delivers it once its store is in, before its first frame.
    if (engine::isMainThread()) {
        writeRewardedUnlocks();
    } else if (!rewardQueued.exchange(true)) {
        engine::mainThread().post(deliverQueuedReward);
    }
}

void TimerStart() {}

void setGrownUpGate(bool on) {
    auto store = [on] {
        engine::KeyValueStore& kv = engine::store();
        kv.setBoolForKey(keys::kGrownUpGate, on);
        kv.flush();
        engine::log("grown-up gate: %s by the host", on ? "on" : "off");
    };
    // Before the game first runs the caller may pass for its main thread,
    // and the store is still a stand-in: the write waits for the first frame.
    if (engine::isMainThread() && engine::Director::getInstance()->getRunningScene()) {
        store();
    } else {
        engine::mainThread().post(store);
    }
}
