#include "bridge/NativeMethods.h"

#include "app/Globals.h"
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
    // writes there would corrupt them, so hand the work over instead. Between
    // two runs no thread is the game's: the call waits in the queue for the
    // next run, which delivers it once its store is in, before its first frame.
    if (engine::isMainThread()) {
        writeRewardedUnlocks();
    } else {
        engine::mainThread().post(writeRewardedUnlocks);
    }
}

void TimerStart() {}
