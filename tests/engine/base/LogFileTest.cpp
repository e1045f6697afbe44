/*
 * Runs LogFile against a real folder and reads the files it leaves behind. A LogFile picks up what
 * engine::log writes during its lifetime without being passed to it, so the tests keep it in an
 * inner scope and read the files after it is gone. Opening a file, or growing past its cap, moves
 * the earlier content to one ".old" file and so drops what that held before. The tests check which
 * lines survive, the size limits and writing from several threads.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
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

// A game left running for hours filled the disk with its log: the file starts
// again past its cap and keeps the lines before as the ".old" one.
TEST_F(LogFileTest, StartsAgainPastItsCapAndKeepsTheLinesBeforeOnce) {
    // A line takes 23 or 24 bytes with its newline, so 40 of them need 950 bytes. Two files of 200
    // cannot hold that, which forces several restarts and the loss of the oldest lines.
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
    const std::vector<std::string> now = linesOf(path_), before = linesOf(path_ + ".old");
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(now.front(), "log: the earlier lines are in " + path_ + ".old");
    EXPECT_EQ(now.back(), said.back());
    // The two files end with the run's last lines, in order and without a gap.
    std::vector<std::string> tail(before.begin() + (before.front().rfind("log: ", 0) == 0),
                                  before.end());
    // The first line of the current file is the notice checked above, not one of the run's lines.
    // The older file has such a notice only if a restart began it, hence the conditional skip.
    tail.insert(tail.end(), now.begin() + 1, now.end());
    // Without this bound the subtraction below could step back past the start of said.
    ASSERT_LE(tail.size(), said.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), said.end() - tail.size()));
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedTakesNoLines) {
    engine::LogFile file((folder_ / "no-such-folder" / "game.log").string());
    EXPECT_FALSE(file.open());
    // Logging must stay harmless while a LogFile that failed to open is still alive.
    engine::log("goes nowhere");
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
