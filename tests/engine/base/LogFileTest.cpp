#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/LogFile.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, so callers that need content have to check for
// it.
std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder;
        // the removal below clears leftovers under a reused id.
        folder_ = fs::temp_directory_path() / ("pinwheel-log-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        path_ = (folder_ / "game.log").string();
    }
    void TearDown() override {
        // With an error code the removal reports failure instead of throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
    std::string path_;
};

TEST_F(LogFileTest, KeepsThePreviousRunsFileOnce) {
    std::ofstream(path_ + ".old") << "two runs ago\n";
    std::ofstream(path_) << "the last run\n";
    {
        engine::LogFile file(path_);
        ASSERT_TRUE(file.open());
        engine::log("this run");
    }
    EXPECT_THAT(linesOf(path_), testing::ElementsAre("this run"));
    // The text from two runs ago is gone: the last run's file replaced it.
    EXPECT_THAT(linesOf(path_ + ".old"), testing::ElementsAre("the last run"));
}

// Two games at once shared one file: the second moved the first's file aside
// as the previous run's, so the run before was lost and the first went on
// writing in ".old". A run beside another writes a file of its own, which it
// starts again past its cap without touching the other's.
TEST_F(LogFileTest, ARunBesideAnotherWritesAFileOfItsOwn) {
    const std::string second = (folder_ / "game-2.log").string();
    std::ofstream(path_) << "the last run\n";
    std::ofstream(second) << "the last run beside it\n";
    {
        engine::LogFile first(path_);
        engine::log("the first alone");
        {
            engine::LogFile beside(path_, 50);
            ASSERT_TRUE(beside.open());
            EXPECT_EQ(first.path(), path_);
            EXPECT_EQ(beside.path(), second);
            for (int i = 0; i < 3; ++i) engine::log("line %d of both runs", i);
        }
        engine::log("the first alone again");
    }
    EXPECT_THAT(linesOf(path_), testing::ElementsAre("the first alone", "line 0 of both runs",
                                                     "line 1 of both runs", "line 2 of both runs",
                                                     "the first alone again"));
    EXPECT_THAT(linesOf(path_ + ".old"), testing::ElementsAre("the last run"));
    EXPECT_THAT(linesOf(second + ".old"),
                testing::ElementsAre("line 0 of both runs", "line 1 of both runs"));
    EXPECT_THAT(linesOf(second),
                testing::ElementsAre("log: the earlier lines are in " + second + ".old",
                                     "line 2 of both runs"));
    engine::LogFile next(path_);
    EXPECT_EQ(next.path(), path_) << "the first file is free again once its run has ended";
}

// A game left running for hours filled the disk with its log: the file starts
// again past its cap and keeps the lines before as the ".old" one.
TEST_F(LogFileTest, StartsAgainPastItsCapAndKeepsTheLinesBeforeOnce) {
    const long cap = 200;
    std::vector<std::string> said;
    {
        engine::LogFile file(path_, cap);
        for (int i = 0; i < 40; ++i) {
            said.push_back("line " + std::to_string(i) + " of the long run");
            engine::log("%s", said.back().c_str());
        }
    }
    EXPECT_LE(fs::file_size(path_), static_cast<std::uintmax_t>(cap));
    EXPECT_LE(fs::file_size(path_ + ".old"), static_cast<std::uintmax_t>(cap));
    // The new file counts from nought: the ".old" one was let go only when the
    // next line did not fit, not after a line or two.
    const long longest = static_cast<long>(said.back().size()) + 1;
    EXPECT_GT(static_cast<long>(fs::file_size(path_ + ".old")), cap - longest);
    const std::vector<std::string> now = linesOf(path_), before = linesOf(path_ + ".old");
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(now.front(), "log: the earlier lines are in " + path_ + ".old");
    EXPECT_EQ(now.back(), said.back());
    // The two files end with the run's last lines, in order and without a gap.
    std::vector<std::string> tail(before.begin() + (before.front().rfind("log: ", 0) == 0),
                                  before.end());
    tail.insert(tail.end(), now.begin() + 1, now.end());
    ASSERT_LE(tail.size(), said.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), said.end() - tail.size()));
}

// The cap the desktop's file gets when none is named: 5 MiB, no more and no
// less, so that the file and its ".old" one keep to 10 MiB of the disk.
TEST_F(LogFileTest, TheDefaultCapIsFiveMebibytes) {
    const long cap = 5L * 1024 * 1024;
    const std::string padding(990, '.');
    auto line = [&](long i) {
        char number[16];
        std::snprintf(number, sizeof number, "%05ld", i);
        return "line " + std::string(number) + " " + padding;
    };
    const long lineBytes = static_cast<long>(line(0).size()) + 1;
    const long fit = cap / lineBytes;
    {
        engine::LogFile file(path_);
        for (long i = 0; i < fit; ++i) engine::log("%s", line(i).c_str());
        EXPECT_EQ(static_cast<long>(fs::file_size(path_)), fit * lineBytes);
        EXPECT_FALSE(fs::exists(path_ + ".old")) << "started again below the cap";
        engine::log("%s", line(fit).c_str());
    }
    ASSERT_TRUE(fs::exists(path_ + ".old")) << "not started again past the cap";
    EXPECT_EQ(static_cast<long>(fs::file_size(path_ + ".old")), fit * lineBytes);
    EXPECT_THAT(linesOf(path_),
                testing::ElementsAre("log: the earlier lines are in " + path_ + ".old", line(fit)));
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedTakesNoLines) {
    engine::LogFile file((folder_ / "no-such-folder" / "game.log").string());
    EXPECT_FALSE(file.open());
    // Logging must stay harmless while a LogFile that failed to open is still alive.
    engine::log("goes nowhere");
}

// `--verbose` in a data folder that cannot be written: with no output open
// the terminal is the only reader left, and it still gets the lines, the
// repeats summed up as for a file.
TEST_F(LogFileTest, WithAFileThatCannotBeOpenedTheEchoStillGetsTheLines) {
    engine::LogFile file((folder_ / "no-such-folder" / "game.log").string());
    ASSERT_FALSE(file.open());
    engine::setLogClock([] { return 5.0; });
    engine::setLogEcho(true);
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) engine::log("continues call= 1.000000");
    engine::flushLogRepeats();
    const std::string echoed = testing::internal::GetCapturedStderr();
    engine::setLogEcho(false);
    engine::setLogClock(nullptr);
    EXPECT_EQ(echoed,
              "continues call= 1.000000\n"
              "log: \"continues call= 1.000000\" came 2 more times within a second\n");
}

// Lines come from the game thread, the HTTP worker and the audio thread: the
// file takes them whole, also while it starts again past its cap.
using LogFileThreads = LogFileTest;
TEST_F(LogFileThreads, TakesWholeLinesFromSeveralThreadsWhileItStartsAgain) {
    const long cap = 4096;
    {
        engine::LogFile file(path_, cap);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                // The numbered lines alone come to at least 1600 times 16 bytes, far past the cap,
                // so restarts happen while the threads write.
                for (int k = 0; k < 400; ++k) {
                    engine::log("thread %d line %d", t, k);
                    engine::log("the same line from every thread");
                }
            });
        // The threads are joined before the scope ends, so none of them is still logging when the
        // file object is destroyed.
        for (std::thread& thread : threads) thread.join();
    }
    // The pattern has to match a line in full, so a torn line or two run together fail. It also
    // admits the notices for repeats and for a restart.
    const std::regex whole(
        "thread [0-3] line [0-9]+|the same line from every thread|"
        "log: \"the same line from every thread\" came [0-9]+ more times? within a second|"
        "log: the earlier lines are in .*");
    for (const std::string& name : {path_, path_ + ".old"}) {
        EXPECT_LE(fs::file_size(name), static_cast<std::uintmax_t>(cap)) << name;
        for (const std::string& line : linesOf(name))
            EXPECT_TRUE(std::regex_match(line, whole)) << name << ": " << line;
    }
}

}  // namespace
