#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>

#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreFixture.h"

// A child process writes and flushes random values and reports each one; the
// parent kills it at random moments. After every kill the file must open and
// each key must hold its last acknowledged value, or the one that was being
// written when the kill came.
namespace {

constexpr int kKeys = 8;
constexpr int kKills = 1000;

enum Kind : int { WRITING = 1, FLUSHED = 2 };

struct Report {
    int kind;
    int key;
    int value;
};

std::string keyName(int key) {
    return "key_" + std::to_string(key);
}
bool isBoolKey(int key) {
    return key % 2 == 1;
}

[[noreturn]] void writeForever(const std::string& path, int out, unsigned seed) {
    std::mt19937 rng(seed);
    engine::SqliteStore store(path);
    for (;;) {
        Report report{WRITING, static_cast<int>(rng() % kKeys), static_cast<int>(rng())};
        if (isBoolKey(report.key)) report.value &= 1;
        // Reports are smaller than PIPE_BUF, so each arrives whole or not at all.
        if (write(out, &report, sizeof report) != sizeof report) _exit(3);
        if (isBoolKey(report.key))
            store.setBoolForKey(keyName(report.key), report.value != 0);
        else
            store.setIntegerForKey(keyName(report.key), report.value);
        if (!store.flush()) continue;
        report.kind = FLUSHED;
        if (write(out, &report, sizeof report) != sizeof report) _exit(3);
    }
}

// Reads one report, waiting at most a generous deadline; false at end of pipe.
bool readReport(int in, Report& report) {
    pollfd p{in, POLLIN, 0};
    if (poll(&p, 1, 20000) != 1) {
        ADD_FAILURE() << "the writer stopped reporting";
        return false;
    }
    return read(in, &report, sizeof report) == sizeof report;
}

}  // namespace

using StoreCrashTest = TempFolder;

TEST_F(StoreCrashTest, EveryKeyHoldsItsLastFlushedOrInFlightValueAfterSigkill) {
    const std::string path = file("store.db");
    std::mt19937 rng(20240611);
    std::optional<int> lastFlushed[kKeys];
    auto started = std::chrono::steady_clock::now();
    int killedMidWrite = 0;

    for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeForever(path, fds[1], rng());
        }
        close(fds[1]);

        // Kill after a random number of reports, 0 meaning while it opens.
        Report inFlight{0, -1, 0};  // key -1: nothing in flight
        auto take = [&](const Report& r) {
            if (r.kind == WRITING) {
                inFlight = r;
            } else {
                lastFlushed[r.key] = r.value;
                inFlight.key = -1;
            }
        };
        int reportsBeforeKill = static_cast<int>(rng() % 12);
        Report report{};
        for (int i = 0; i < reportsBeforeKill && readReport(fds[0], report); ++i) take(report);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
        // What was reported before it died still counts.
        while (read(fds[0], &report, sizeof report) == sizeof report) take(report);
        close(fds[0]);
        killedMidWrite += inFlight.key >= 0;

        engine::LogCapture capture;
        engine::SqliteStore store(path);
        ASSERT_TRUE(store.isOnDisk()) << "after kill " << kill;
        ASSERT_TRUE(capture.lines().empty()) << capture.lines().front();
        for (int key = 0; key < kKeys; ++key) {
            const std::string name = keyName(key);
            std::optional<int> found;
            if (store.hasKey(name)) {
                found = store.getIntegerForKey(name);
                EXPECT_EQ(store.typeOfKey(name), isBoolKey(key)
                                                     ? engine::SqliteStore::ValueType::BOOLEAN
                                                     : engine::SqliteStore::ValueType::INTEGER);
            }
            bool inFlightHere = inFlight.key == key;
            bool ok = found == lastFlushed[key] || (inFlightHere && found == inFlight.value);
            EXPECT_TRUE(ok) << "kill " << kill << ", " << name << ": found "
                            << (found ? std::to_string(*found) : "nothing") << ", last flushed "
                            << (lastFlushed[key] ? std::to_string(*lastFlushed[key]) : "nothing")
                            << (inFlightHere ? ", in flight " + std::to_string(inFlight.value)
                                             : "");
            lastFlushed[key] = found;  // what is on disk is the new baseline
        }
    }
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
    RecordProperty("kills", kKills);
    RecordProperty("killed_mid_write", killedMidWrite);
    std::printf("%d kills (%d during a write) in %.1f s\n", kKills, killedMidWrite,
                seconds.count());
}
