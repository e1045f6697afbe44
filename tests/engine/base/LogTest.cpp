/*
 * Checks what the logger passes to its two kinds of reader: a capture gets lines as they were
 * logged, while an output gets a repeated line once and then a count of its repeats. The fixture
 * sets one of each side by side on a clock the test turns, so the same calls can be compared in
 * both. Repeats still owed come out when a later line finds their second over, or at a flush.
 */
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace {

TEST(Log, FormatsLinesAndDeliversThemToCaptures) {
    engine::LogCapture capture;
    // Width 3 without decimals turns 12.4 into " 12", hence the blank after "X=" in the expected
    // text.
    engine::log("X=%3.0f y=%3.0f", 12.4, 300.0);
    engine::log("continues call= %f", 1.0);
    EXPECT_TRUE(capture.contains("X= 12 y=300"));
    EXPECT_TRUE(capture.contains("continues call= 1.000000"));
}

// `more` leaves out the first coming, which is written in full: a line logged three times within a
// second gives summary(line, 2).
std::string summary(const std::string& line, int more) {
    return "log: \"" + line + "\" came " + std::to_string(more) +
           (more == 1 ? " more time" : " more times") + " within a second";
}

// A reader's output on a clock the test turns, next to a capture of every line.
class LogOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogClock([this] { return now; });
        output = engine::addLogOutput([this](const std::string& l) { written.push_back(l); });
    }
    // Both lambdas hold `this`, so the logger must let go of them before the fixture is destroyed.
    void TearDown() override {
        engine::removeLogSink(output);
        engine::setLogClock(nullptr);
    }
    // The time is set first because the line is judged by the clock as it is logged. The "%s"
    // keeps a percent sign in the text from being read as a format.
    void logAt(double seconds, const std::string& line) {
        now = seconds;
        engine::log("%s", line.c_str());
    }

    double now = 0;
    int output = -1;
    std::vector<std::string> written;
    engine::LogCapture everyLine;
};

// While a screen waited for its height factor it wrote two lines every frame,
// 54,000 lines in a quarter of an hour, to the log file and the device's log.
TEST_F(LogOutputTest, ALineEveryFrameIsWrittenOnceAndSummedUpEachSecond) {
    const std::string line = "continues call= 1.000000";
    const int frames = 224;  // 3.5 s at 64 frames a second, exact in binary
    for (int k = 0; k < frames; ++k) logAt(100 + k / 64.0, line);
    // k = 0 is written in full, and k = 1 to 63 repeat it within its second. k = 64 finds that
    // second over: the 63 are summed up, and it counts as the first of the next 64. From k = 192
    // on, 32 repeats are still owed, which the flush pays.
    EXPECT_THAT(written, testing::ElementsAre(line, summary(line, 63), summary(line, 64),
                                              summary(line, 64)));
    engine::flushLogRepeats();
    EXPECT_EQ(written.back(), summary(line, 32)) << "the last half second is not lost";
    EXPECT_EQ(everyLine.count(line), frames) << "captures see every line as written";
}

TEST_F(LogOutputTest, RepeatsAreCountedPerLineAndSecond) {
    const std::string kFlush = "(a flush here)";
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::string>> lines;
        std::vector<std::string> written;  // after a flush
    };
    const Case cases[] = {
        {"two lines that alternate are each written once and summed up on their own",
         {{0.0, "Get Scale Height 0.850000"},
          {0.0, "continues call= 0.850000"},
          {0.4, "Get Scale Height 0.850000"},
          {0.4, "continues call= 0.850000"},
          {0.8, "Get Scale Height 0.850000"},
          {0.8, "continues call= 0.850000"},
          {1.2, "Get Scale Height 0.850000"},
          {1.2, "continues call= 0.850000"}},
         {"Get Scale Height 0.850000", "continues call= 0.850000",
          summary("Get Scale Height 0.850000", 2), summary("continues call= 0.850000", 2),
          summary("Get Scale Height 0.850000", 1), summary("continues call= 0.850000", 1)}},
        {"a line that comes back after a quiet second is written again, with no summary",
         {{0.0, "touch cancelled"}, {1.5, "touch cancelled"}, {3.0, "touch cancelled"}},
         {"touch cancelled", "touch cancelled", "touch cancelled"}},
        {"lines that differ are all written, however close",
         {{0.0, "X= 10 y= 20"}, {0.0, "X= 11 y= 20"}, {0.01, "X= 12 y= 20"}},
         {"X= 10 y= 20", "X= 11 y= 20", "X= 12 y= 20"}},
        {"a summary is written when the second is over, before the line that shows it",
         {{0.0, "a"}, {0.5, "a"}, {2.0, "b"}},
         {"a", summary("a", 1), "b"}},
        {"summaries whose seconds end together come in the order of the lines' first coming",
         {{0.0, "zoom"}, {0.3, "axle"}, {0.5, "zoom"}, {0.6, "axle"}, {2.0, "b"}},
         {"zoom", "axle", summary("zoom", 1), summary("axle", 1), "b"}},
        {"and so do the summaries a flush writes",
         {{0.0, "zoom"}, {0.3, "axle"}, {0.5, "axle"}, {0.6, "zoom"}},
         {"zoom", "axle", summary("zoom", 1), summary("axle", 1)}},
        {"a flush pays what is owed once: the line is new again after it",
         {{0.0, "a"}, {0.2, "a"}, {0.3, kFlush}, {0.5, "a"}, {2.0, "b"}},
         {"a", summary("a", 1), "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::setLogClock([this] { return now; });  // forgets the previous case's lines
        written.clear();
        for (const auto& [at, line] : c.lines) {
            // The marker is not logged, and the time beside it is not put on the clock: in the
            // flush case `now` is still 0.2 when the flush runs. The "a" at 0.5 is then written in
            // full, though within a second of the first.
            if (line == kFlush)
                engine::flushLogRepeats();
            else
                logAt(at, line);
        }
        // Brings out counts whose second has not ended, such as the repeats at 1.2 in the first
        // case.
        engine::flushLogRepeats();
        EXPECT_EQ(written, c.written);
    }
}

// Sinks come and go while lines are written (a test's capture, a log file
// opened late): each sees the lines of its own life, the outputs keep theirs.
TEST_F(LogOutputTest, SinksThatComeAndGoSeeTheLinesOfTheirLife) {
    logAt(0, "before");
    {
        engine::LogCapture late;
        logAt(0, "during");
        logAt(0, "during");
        EXPECT_THAT(late.lines(), testing::ElementsAre("during", "during"));
    }
    logAt(0, "after");
    int second = engine::addLogOutput([](const std::string&) {});
    engine::removeLogSink(second);
    logAt(0, "last");
    EXPECT_THAT(everyLine.lines(),
                testing::ElementsAre("before", "during", "during", "after", "last"));
    // The clock stays at 0, so the second "during" is owed to the output but no summary of it is
    // written yet.
    EXPECT_THAT(written, testing::ElementsAre("before", "during", "after", "last"));
}

}  // namespace
