// A service lookup that finds no service makes a stand-in only on the game's
// main thread. Elsewhere (another thread, or between two runs when no thread
// is the main one) a stand-in would be dropped unseen when the run installs
// the real service, taking whatever was written to it along: a reward's unlock
// went that way. Such a lookup logs one line and is refused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/core/Services.h"

namespace {

class ServiceLookup : public ::testing::Test {
  protected:
    void TearDown() override {
        engine::resetServices();
        engine::clearMainThread();
    }
};

// Writes and flushes a key through whatever the lookups give, here or on a new thread.
bool writeThrough(bool onAnotherThread) {
    bool written = false;
    auto write = [&] {
        written = engine::store().setBoolForKey("carselection2", true) && engine::store().flush();
    };
    if (onAnotherThread)
        std::thread(write).join();
    else
        write();
    return written;
}

TEST_F(ServiceLookup, WithoutAServiceIsRefusedOffTheMainThreadAndMakesNone) {
    struct Case {
        const char* what;
        std::function<void()> arrange;  // who holds the main-thread mark
        bool onAnotherThread;
        bool standInMade;
    };
    const Case cases[] = {
        {"on the main thread", [] { engine::markMainThread(); }, false, true},
        {"on another thread in a run", [] { engine::markMainThread(); }, true, false},
        {"between two runs", [] { engine::clearMainThread(); }, false, false},
        {"on a new thread between two runs", [] { engine::clearMainThread(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::resetServices();
        c.arrange();
        engine::LogCapture log;
        EXPECT_EQ(writeThrough(c.onAnotherThread), c.standInMade);
        const std::string refused =
            "services: no key-value store outside the game's run on its main thread: the call is "
            "refused";
        // The refused write stops there: one lookup, one line naming the service.
        EXPECT_EQ(log.count(refused), c.standInMade ? 0 : 1);
        // What a refused lookup wrote is nowhere: the run's own store, made
        // here on the main thread, does not hold it.
        engine::markMainThread();
        EXPECT_EQ(engine::store().getBoolForKey("carselection2"), c.standInMade);
    }
}

TEST_F(ServiceLookup, FindsAnInstalledServiceFromAnyThread) {
    engine::clearMainThread();
    auto store = std::make_unique<engine::MemoryStore>();
    engine::MemoryStore* installed = store.get();
    engine::setStore(std::move(store));
    engine::LogCapture log;
    EXPECT_TRUE(writeThrough(true));
    EXPECT_TRUE(installed->getBoolForKey("carselection2"));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
