// The store on a disk that fills up or fails to sync at any write: a SQLite
// VFS shim over the real one injects the fault. Every failure is logged, the
// game goes on with its values, and nothing a flush acknowledged is lost.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreFixture.h"
#include "support/SqliteShim.h"

using engine::SqliteStore;

namespace {

// The fault plan, shared by every file the shim opens.
struct Faults {
    long long writeBudget = -1;   // bytes that may still be written; -1: no limit
    int syncsBeforeFailure = -1;  // syncs that still succeed; -1: no limit
    long long written = 0;
    int injected = 0;
};
Faults faults;

int failWhenFull(int amount) {
    if (faults.writeBudget >= 0 && amount > faults.writeBudget) {
        ++faults.injected;
        faults.writeBudget = 0;
        return SQLITE_FULL;
    }
    if (faults.writeBudget >= 0) faults.writeBudget -= amount;
    faults.written += amount;
    return SQLITE_OK;
}

int failSyncWhenDue() {
    if (faults.syncsBeforeFailure == 0) {
        ++faults.injected;
        return SQLITE_IOERR_FSYNC;
    }
    if (faults.syncsBeforeFailure > 0) --faults.syncsBeforeFailure;
    return SQLITE_OK;
}

// Installs the shim as the default VFS while it lives.
class FaultyDisk {
  public:
    FaultyDisk() : shim_(hooks()) { faults = Faults{}; }

  private:
    static sqlite_shim::Hooks hooks() {
        sqlite_shim::Hooks h;
        h.beforeWrite = failWhenFull;
        h.beforeSync = failSyncWhenDue;
        return h;
    }
    sqlite_shim::Installed shim_;
};

struct Attempt {
    std::map<std::string, int> values;  // what was set before the flush
    bool acknowledged;
};

// Six rounds of progress as the game makes it, each written and flushed.
std::vector<Attempt> playRounds(SqliteStore& store) {
    std::vector<Attempt> attempts;
    for (int round = 1; round <= 6; ++round) {
        Attempt a;
        a.values["car_level"] = round + 1;
        a.values["carselection" + std::to_string(round + 1)] = 1;
        store.setIntegerForKey("car_level", round + 1);
        store.setBoolForKey("carselection" + std::to_string(round + 1), true);
        a.acknowledged = store.flush();
        attempts.push_back(a);
    }
    return attempts;
}

using StoreFullDiskTest = TempFolder;

// For every point at which the disk can fill up or a sync can fail, in turn.
TEST_F(StoreFullDiskTest, AFullDiskOrAFailedSyncLosesNothingAcknowledged) {
    long long cleanBytes = 0;
    int cleanSyncs = 0;
    {
        FaultyDisk disk;
        faults.syncsBeforeFailure = 1 << 30;
        SqliteStore store(file("measure.db"));
        playRounds(store);
        cleanBytes = faults.written;
        cleanSyncs = (1 << 30) - faults.syncsBeforeFailure;
    }
    ASSERT_GT(cleanBytes, 0);
    ASSERT_GT(cleanSyncs, 6);

    struct Plan {
        long long bytes;  // -1: no limit
        int syncs;        // -1: no limit
    };
    std::vector<Plan> plans;
    for (long long b = 0; b <= cleanBytes; b += cleanBytes / 60 + 1) plans.push_back({b, -1});
    for (int s = 0; s <= cleanSyncs; ++s) plans.push_back({-1, s});

    int injected = 0, failedFlushes = 0;
    for (size_t p = 0; p < plans.size(); ++p) {
        SCOPED_TRACE("write budget " + std::to_string(plans[p].bytes) + ", syncs " +
                     std::to_string(plans[p].syncs));
        const std::string path = file("store-" + std::to_string(p) + ".db");
        std::vector<Attempt> attempts;
        engine::LogCapture capture;
        {
            FaultyDisk disk;
            faults.writeBudget = plans[p].bytes;
            faults.syncsBeforeFailure = plans[p].syncs;
            SqliteStore store(path);
            attempts = playRounds(store);
            // The game goes on with what it set, saved or not.
            EXPECT_EQ(store.getIntegerForKey("car_level"), 7);
            injected += faults.injected;
            int failed = 0;
            for (const Attempt& a : attempts) failed += !a.acknowledged;
            failedFlushes += failed;
            if (failed > 0 && store.isOnDisk()) {
                EXPECT_EQ(linesContaining(capture, "store: flush of " + path + " failed"), failed);
            } else if (failed > 0) {
                EXPECT_EQ(linesContaining(capture, "store: cannot open " + path), 1);
            }
        }  // the store closes on the same faulty disk
        faults = Faults{};
        // Each key holds its last acknowledged value or one set after it.
        SqliteStore reopened(path);
        std::map<std::string, std::vector<int>> allowed;
        std::map<std::string, int> acknowledged;
        for (const Attempt& a : attempts) {
            for (const auto& [key, value] : a.values) {
                if (a.acknowledged) {
                    allowed[key] = {value};
                    acknowledged[key] = value;
                } else {
                    allowed[key].push_back(value);
                }
            }
        }
        for (const auto& [key, value] : acknowledged) {
            int now = reopened.getIntegerForKey(key, -1);
            const auto& ok = allowed[key];
            EXPECT_NE(std::find(ok.begin(), ok.end(), now), ok.end())
                << key << " acknowledged as " << value << ", reads " << now;
        }
        // Once there is room the game's next flush saves everything.
        EXPECT_TRUE(reopened.setIntegerForKey("car_level", 8) && reopened.flush());
    }
    EXPECT_GT(injected, static_cast<int>(plans.size()) / 2);
    EXPECT_GT(failedFlushes, 0);
    std::printf("full disk: %zu plans, %d faults injected, %d flushes failed\n", plans.size(),
                injected, failedFlushes);
}

}  // namespace
