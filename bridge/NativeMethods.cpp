#include "bridge/NativeMethods.h"

#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Services.h"

namespace {

// Runs on the main thread only: the video variables and the store belong to it.
void writeRewardedUnlocks() {
    engine::KeyValueStore& store = engine::store();
    for (int car = 2; car <= 7; ++car) {
        if (*freeCarVideo(car) != 1) continue;
        store.setBoolForKey(keys::carSelection(car), true);
        store.flush();
    }
}

}  // namespace

void callCppMethod() {
    // A host may call back from its own UI thread; racing the game's store
    // writes there would corrupt them, so hand the work over instead.
    if (engine::isMainThread()) {
        writeRewardedUnlocks();
    } else {
        engine::mainThread().post(writeRewardedUnlocks);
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
