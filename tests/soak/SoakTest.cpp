// The whole game under a seeded random child, every invariant checked every
// frame: ten seeds of half an hour each, and the replay of what was played.
// PINWHEEL_SOAK_SEEDS (e.g. "100-199" or "3,7") and PINWHEEL_SOAK_MINUTES
// run a longer soak by hand (SoakByHand.*), PINWHEEL_SOAK_GATE=1 with the
// grown-ups' gate on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "soak/Soak.h"

namespace {

// Where a failing run leaves its input, for pinwheel --replay.
std::string keepStream(const soak::Report& report) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(PINWHEEL_BINARY_DIR) / "soak-failures";
    fs::create_directories(folder);
    const fs::path file = folder / ("seed-" + std::to_string(report.seed) + ".txt");
    std::ofstream(file) << soak::scriptText(report.stream);
    return file.string();
}

::testing::AssertionResult heldEveryInvariant(const soak::Report& report) {
    if (report.violation.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << report.violation << "\n(input in " << keepStream(report) << ")\n"
           << soak::summary(report);
}

class SoakSeed : public ::testing::TestWithParam<unsigned> {};

// Half an hour of play a seed; a seed that never reaches the wash bay or
// never finishes a wash would test too little to count.
TEST_P(SoakSeed, HalfAnHourKeepsEveryInvariant) {
    const soak::Report report = soak::play(GetParam(), 30.0);
    std::printf("seed %u:\n%s", GetParam(), soak::summary(report).c_str());
    ASSERT_TRUE(heldEveryInvariant(report));
    for (const char* screen : {"Loading_Screen", "LevelScreen", "Walk_car", "Dress_up"})
        EXPECT_GT(report.screensReached.count(screen), 0u) << screen << " never reached";
    EXPECT_GT(report.washesCompleted, 0);
    EXPECT_GT(report.driveOffs, 0);
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakSeed, ::testing::Range(1u, 11u));

// The same child with the host's grown-ups' gate on: it reaches the ways out
// (rating, sharing, the store's pages) and the gates before them, and never
// takes one.
class SoakGateSeed : public ::testing::TestWithParam<unsigned> {};

TEST_P(SoakGateSeed, HalfAnHourWithTheGateOnTakesNoWayOut) {
    const soak::Report report = soak::play(GetParam(), 30.0, true);
    std::printf("seed %u, gate on:\n%s", GetParam(), soak::summary(report).c_str());
    ASSERT_TRUE(heldEveryInvariant(report));
    for (const std::string& method : soak::gatedHostMethods())
        EXPECT_EQ(report.hostCalls.count(method), 0u) << method;
    EXPECT_EQ(report.gatesPassed, 0);
    EXPECT_GT(report.gatesAsked, 0) << "the child never reached a way out: the run tests nothing";
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakGateSeed, ::testing::Range(1u, 11u));

// On screens squeezed above the host's banner too, the gate squeezed with them.
class SoakGrownUp : public ::testing::TestWithParam<float> {};

TEST_P(SoakGrownUp, PassesTheGateBeforeEveryWayOut) {
    const soak::Report report = soak::grownUpPassesEveryGate(GetParam());
    std::printf("height factor %.1f:\n%s", static_cast<double>(GetParam()),
                soak::summary(report).c_str());
    ASSERT_TRUE(heldEveryInvariant(report));
    std::map<std::string, int> taken;
    for (const std::string& method : soak::gatedHostMethods())
        if (report.hostCalls.count(method)) taken[method] = report.hostCalls.at(method);
    EXPECT_EQ(taken, (std::map<std::string, int>{{"rateUs", 1},
                                                 {"moreGames", 3},
                                                 {"shareApp", 3},
                                                 {"Game_1_clicked", 1},
                                                 {"Game_2_clicked", 1},
                                                 {"Game_3_clicked", 1},
                                                 {"Game_4_clicked", 1}}));
    EXPECT_EQ(report.gatesAsked, 11);
    EXPECT_EQ(report.gatesPassed, 11);
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakGrownUp, ::testing::Values(1.0f, 0.8f));

// A run is its seed: the same seed plays the same input to the same end, and
// the input written as a replay file plays back to that end too.
TEST(SoakReplay, SameSeedSameStreamSameEnd) {
    const soak::Report first = soak::play(424242, 4.0);
    const soak::Report second = soak::play(424242, 4.0);
    ASSERT_TRUE(heldEveryInvariant(first));
    EXPECT_EQ(soak::scriptText(first.stream), soak::scriptText(second.stream));
    EXPECT_EQ(first.endState, second.endState);
    EXPECT_NE(soak::scriptText(soak::play(424243, 1.0).stream),
              soak::scriptText(soak::play(424242, 1.0).stream));
}

TEST(SoakReplay, WrittenStreamReplaysToTheSameEnd) {
    const soak::Report played = soak::play(31337, 4.0);
    ASSERT_TRUE(heldEveryInvariant(played));
    const std::string file = std::string(PINWHEEL_BINARY_DIR) + "/soak-replay-31337.txt";
    std::ofstream(file) << soak::scriptText(played.stream);

    std::vector<InputEvent> script;
    std::string error;
    ASSERT_TRUE(loadInputScript(file, script, &error)) << error;
    const soak::Report replayed = soak::replay(script, 4.0);
    ASSERT_TRUE(heldEveryInvariant(replayed));
    EXPECT_EQ(replayed.endState, played.endState);
    EXPECT_EQ(replayed.inputEvents, played.inputEvents);
    std::filesystem::remove(file);
}

// Seeds "a-b" or "a,b,c".
std::vector<unsigned> seedsFrom(const std::string& text) {
    std::vector<unsigned> seeds;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        std::string part = text.substr(start, end == std::string::npos ? end : end - start);
        size_t dash = part.find('-');
        unsigned lo = static_cast<unsigned>(std::stoul(part.substr(0, dash)));
        unsigned hi = dash == std::string::npos
                          ? lo
                          : static_cast<unsigned>(std::stoul(part.substr(dash + 1)));
        for (unsigned s = lo; s <= hi; ++s) seeds.push_back(s);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return seeds;
}

TEST(SoakByHand, Seeds) {
    const char* seeds = std::getenv("PINWHEEL_SOAK_SEEDS");
    if (!seeds) GTEST_SKIP() << "PINWHEEL_SOAK_SEEDS names the seeds of a soak by hand";
    const char* minutesText = std::getenv("PINWHEEL_SOAK_MINUTES");
    const double minutes = minutesText ? std::atof(minutesText) : 60.0;
    const char* gateText = std::getenv("PINWHEEL_SOAK_GATE");  // "1": the grown-ups' gate on
    const bool gate = gateText && std::string(gateText) == "1";
    double simulated = 0;
    long events = 0, changes = 0, washes = 0, failures = 0, waysOut = 0, gatesAsked = 0;
    for (unsigned seed : seedsFrom(seeds)) {
        const soak::Report report = soak::play(seed, minutes, gate);
        simulated += report.simulatedSeconds();
        for (const std::string& method : soak::gatedHostMethods())
            waysOut += report.hostCalls.count(method) ? report.hostCalls.at(method) : 0;
        gatesAsked += report.gatesAsked;
        events += report.inputEvents;
        changes += report.sceneChanges;
        washes += report.washesCompleted;
        std::printf("seed %u:\n%s", seed, soak::summary(report).c_str());
        std::fflush(stdout);
        if (!report.violation.empty()) ++failures;
        EXPECT_TRUE(heldEveryInvariant(report));
    }
    std::printf(
        "in all: %.2f simulated hours, %ld scene changes, %ld input events, %ld washes, "
        "%ld seeds failed, %ld ways out taken, %ld grown-ups' gates asked\n",
        simulated / 3600.0, changes, events, washes, failures, waysOut, gatesAsked);
}

}  // namespace
