// The log tells where the child is: a verbose headless run of the demo logs
// one line per scene change, in the order the demo plays them; it refuses none.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/desktop/DesktopGameRun.h"

namespace {

class DemoSceneLogTest : public DesktopGameRun {};

TEST_F(DemoSceneLogTest, AVerboseRunLogsEachSceneChangeOnceInTheOrderPlayed) {
    ASSERT_EQ(
        run("--demo --draw-only-screenshots --verbose --screenshot-dir '" + path("shots") + "'"), 0)
        << output();
    std::vector<std::string> changes;
    std::istringstream lines(output());
    for (std::string line; std::getline(lines, line);) {
        // From the message on: whatever stands before it on the line.
        std::size_t at = std::min(line.find("scene change"), line.find("replaceScene"));
        if (at != std::string::npos) changes.push_back(line.substr(at));
    }
    const std::vector<std::string> played = {
        "scene change to MainScreen (fade, 1.0 s)",              // the loading screen's 10 s
        "scene change to LevelScreen (horizontal flip, 1.0 s)",  // Play
        "scene change to Walk_car (tile fade down, 1.0 s)",      // car 1 chosen
        "scene change to Dress_up (cross-fade, 1.0 s)",          // the drive-in's 11 s
        "scene change to LevelScreen (fade, 1.0 s)",             // car 1 washed and driven off
        "scene change to Walk_car (tile fade down, 1.0 s)",      // car 2, unlocked, chosen
    };
    EXPECT_EQ(changes, played) << output();
}

}  // namespace
