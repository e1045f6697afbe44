// A headless run that draws only the frames it takes screenshots of gives the
// screenshots of a run that draws every frame: nothing the game does depends
// on drawing, neither the textures uploaded and released at each scene change
// nor the transitions' targets.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Screenshot.h"
#include "platform/desktop/InputScript.h"
#include "tests/platform/desktop/DesktopGameRun.h"

namespace {

// The demo's script up to and including the line that takes `lastShot`.
std::string demoUpTo(const std::string& lastShot) {
    std::istringstream demo(demoScript());
    std::string line, script;
    while (std::getline(demo, line)) {
        script += line + "\n";
        if (line.find(" shot " + lastShot) != std::string::npos) return script;
    }
    ADD_FAILURE() << "the demo takes no screenshot " << lastShot;
    return script;
}

class DrawOnlyScreenshotsTest : public DesktopGameRun {};

// The demo up to the wash bay: the loading screen, the fade to the title, the
// flip to the cars, a page slid there and back, a car's shine, the tile fade
// and the cross-fade; every scene change on the way releases textures.
TEST_F(DrawOnlyScreenshotsTest, GivesTheScreenshotsOfARunThatDrawsEveryFrame) {
    const std::string script = demoUpTo("08-cross-fade-to-the-wash-bay.png");
    const std::vector<std::string> shots = shotsOf(script);
    std::ofstream(path("demo.txt")) << script;
    const std::string replay = "--replay '" + path("demo.txt") + "' ";
    ASSERT_EQ(
        run(replay + "--store '" + path("every.db") + "' --screenshot-dir '" + path("every") + "'"),
        0)
        << output();
    ASSERT_EQ(run(replay + "--draw-only-screenshots --store '" + path("only.db") +
                  "' --screenshot-dir '" + path("only") + "'"),
              0)
        << output();
    for (const std::string& shot : shots) {
        engine::ImageComparison same =
            engine::compareImages(path("only/" + shot), path("every/" + shot), 0, 0.0);
        EXPECT_TRUE(same) << shot << ": " << same.message;
    }
}

}  // namespace
