// Timed input files for replays and bug reports: what each good line gives, in frame order,
// and the line number and reason for each bad one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "platform/desktop/InputScript.h"

namespace {

struct Script {
    const char* text;
    std::string want;  // the events as formatInputEvent writes them, " | " between, or the error
};

// One line in test names: the newlines as \n.
void PrintTo(const Script& s, std::ostream* os) {
    *os << '"';
    for (const char* c = s.text; *c; ++c) *os << (*c == '\n' ? "\\n" : std::string(1, *c));
    *os << '"';
}

std::string formatAll(const std::vector<InputEvent>& events) {
    std::string all;
    for (const InputEvent& e : events) all += (all.empty() ? "" : " | ") + formatInputEvent(e);
    return all;
}

class GoodScript : public ::testing::TestWithParam<Script> {};
class BadScript : public ::testing::TestWithParam<Script> {};

TEST_P(GoodScript, GivesTheseEvents) {
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(parseInputScript(GetParam().text, events, &error)) << error;
    EXPECT_EQ(formatAll(events), GetParam().want);

    // What the recorder writes reads back as the same events.
    std::string written;
    for (const InputEvent& e : events) written += formatInputEvent(e) + "\n";
    std::vector<InputEvent> again;
    ASSERT_TRUE(parseInputScript(written, again, &error)) << error;
    EXPECT_EQ(formatAll(again), GetParam().want);
}

TEST_P(BadScript, IsRefusedWithTheLineAndWhy) {
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(parseInputScript(GetParam().text, events, &error));
    EXPECT_EQ(error, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    InputScript, GoodScript,
    ::testing::ValuesIn(std::vector<Script>{
        {"", ""},
        {"# only a comment\n\n   \n", ""},
        {"2 down 128 470\n2.017 move 130.5 468\n2.1 up 130.5 468\n",
         "2.0000 down 128.00 470.00 | 2.0170 move 130.50 468.00 | 2.1000 up 130.50 468.00"},
        {"1 cancel -3 4 # the finger left the window", "1.0000 cancel -3.00 4.00"},
        {"5 back\n5.5 keydown back\n5.6 keyup back",
         "5.0000 back | 5.5000 keydown back | 5.6000 keyup back"},
        {"1e1 shot level.png", "10.0000 shot level.png"},
        {"0 seed 4294967295\n1 back", "0.0000 seed 4294967295 | 1.0000 back"},
        // The app's lifecycle and the host's answers; a factor is written to read back exactly.
        {"7 background\n9 foreground\n9.5 scale 0.85\n9.6 reward\n10 scale 1",
         "7.0000 background | 9.0000 foreground | 9.5000 scale 0.850000024 | 9.6000 reward | "
         "10.0000 scale 1"},
        // Frames in time order; within one frame (60 and 60.06 round to 60) the file's order.
        {"2 up 1 1\n1.001 move 2 2\n1 down 1 1",
         "1.0010 move 2.00 2.00 | 1.0000 down 1.00 1.00 | 2.0000 up 1.00 1.00"},
    }));

INSTANTIATE_TEST_SUITE_P(
    InputScript, BadScript,
    ::testing::ValuesIn(std::vector<Script>{
        {"x down 1 2", "line 1: expected a time in seconds, got \"x\""},
        {"1s back", "line 1: expected a time in seconds, got \"1s\""},
        {"-1 back", "line 1: expected a time in seconds, got \"-1\""},
        {"nan back", "line 1: expected a time in seconds, got \"nan\""},
        {"inf back", "line 1: expected a time in seconds, got \"inf\""},
        // A time too late for a frame count once wrapped round and was played at the start.
        {"1e300 back", "line 1: expected a time in seconds, got \"1e300\""},
        {"1", "line 1: no event after the time"},
        {"1 jump", "line 1: unknown event \"jump\""},
        {"1 DOWN 1 2", "line 1: unknown event \"DOWN\""},
        {"1 down 5", "line 1: down needs x and y"},
        {"1 move 5 y", "line 1: move needs x and y"},
        {"1 keydown", "line 1: keydown knows only the back key"},
        {"1 keyup enter", "line 1: keyup knows only the back key"},
        {"1 shot", "line 1: shot needs a file name"},
        {"1 back now", "line 1: unexpected \"now\""},
        // The random source is made at launch: a seed can act only from the start.
        {"2 seed 7", "line 1: seed belongs at time 0"},
        {"0 seed", "line 1: seed needs a whole number from 0 to 4294967295"},
        {"0 seed -7", "line 1: seed needs a whole number from 0 to 4294967295"},
        {"0 seed 4294967296", "line 1: seed needs a whole number from 0 to 4294967295"},
        {"0 seed 1\n0 seed 2", "line 2: a second seed"},
        {"1 shot my level.png", "line 1: unexpected \"level.png\""},
        {"1 scale", "line 1: scale needs a factor above 0 and at most 1"},
        {"1 scale 0", "line 1: scale needs a factor above 0 and at most 1"},
        {"1 scale 1.01", "line 1: scale needs a factor above 0 and at most 1"},
        {"1 scale nan", "line 1: scale needs a factor above 0 and at most 1"},
        {"1 scale 0.9x", "line 1: scale needs a factor above 0 and at most 1"},
        // A denormal factor once passed and scaled the scene to nothing.
        {"1 scale 1e-40", "line 1: scale needs a factor above 0 and at most 1"},
        {"1 reward 2", "line 1: unexpected \"2\""},
        {"1 background now", "line 1: unexpected \"now\""},
        {"# lines count from one\n\n1 back\n1 down 1 2 3", "line 4: unexpected \"3\""},
    }));

// What a replay's lifecycle and host lines do to the game.
TEST(InputScriptDelivery, LifecycleAndHostAnswersReachTheGame) {
    engine::Director::getInstance()->reset();
    engine::setStore(std::make_unique<engine::MemoryStore>());
    GameApp app;
    float answered = 0;
    auto play = [&](const char* line) {
        std::vector<InputEvent> events;
        std::string error;
        ASSERT_TRUE(parseInputScript(line, events, &error)) << error;
        deliverInputEvent(events.at(0), app, [&](float factor) { answered = factor; });
    };
    play("1 background");
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    play("2 foreground");
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    play("3 scale 0.75");
    EXPECT_EQ(answered, 0.75f);
    // The reward stores the unlock of every car whose advertisement was asked for.
    *freeCarVideo(3) = 1;
    play("4 reward");
    EXPECT_TRUE(engine::store().getBoolForKey(keys::carSelection(3)));
    EXPECT_FALSE(engine::store().getBoolForKey(keys::carSelection(2)));
    *freeCarVideo(3) = 0;
    engine::resetServices();
}

TEST(InputScriptFrames, AnEventFallsOnTheNearestFrame) {
    const std::pair<double, long> cases[] = {{0.0, 0},       {1.0 / 60, 1}, {0.49 / 60, 0},
                                             {0.51 / 60, 1}, {2.0, 120},    {13.6, 816}};
    for (auto [seconds, frame] : cases) EXPECT_EQ(frameOfTime(seconds), frame) << seconds;
    // At another frame rate, the same time falls on its frames.
    EXPECT_EQ(frameOfTime(2.0, 120), 240);
    EXPECT_EQ(frameOfTime(1.0 / 60, 120), 2);
}

TEST(InputScriptFile, ErrorsNameTheFile) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("pinwheel-input-" + std::to_string(::getpid()) + ".txt");
    std::vector<InputEvent> events;
    std::string error;
    std::filesystem::remove(file);
    EXPECT_FALSE(loadInputScript(file.string(), events, &error));
    EXPECT_EQ(error, "cannot read " + file.string());

    std::ofstream(file) << "1 back\n2 hop\n";
    EXPECT_FALSE(loadInputScript(file.string(), events, &error));
    EXPECT_EQ(error, file.string() + ": line 2: unknown event \"hop\"");

    std::ofstream(file) << "1 back\n";
    EXPECT_TRUE(loadInputScript(file.string(), events, &error)) << error;
    EXPECT_EQ(formatAll(events), "1.0000 back");
    std::filesystem::remove(file);
}

// The demo is written by code: it must stay a script the replay reads.
TEST(InputScriptDemo, TheBuiltInDemoReadsAsAScript) {
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(parseInputScript(demoScript(), events, &error)) << error;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, InputEvent::Kind::SHOT);
    EXPECT_EQ(events.back().file, "17-car-two-drives-in.png");
    EXPECT_TRUE(seedOf(events)) << "the demo picks the same every time";
}

}  // namespace
