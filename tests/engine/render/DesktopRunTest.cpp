// The desktop game as a player or a bug report runs it: headless with
// screenshots, and replays that give the same frames every time.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/FrameTrace.h"
#include "engine/render/Screenshot.h"
#include "tests/platform/desktop/DesktopGameRun.h"

namespace {

namespace fs = std::filesystem;

// Runs pass --headless themselves: some run in a window.
class DesktopRunTest : public DesktopGameRun {
  protected:
    // The game with `arguments`, its store in the test's folder; its exit code.
    int run(const std::string& arguments, const std::string& store = "store.db") const {
        return launch("", "--store '" + path(store) + "' " + arguments);
    }
};

TEST_F(DesktopRunTest, HeadlessRunWritesTheAskedScreenshotWithoutADisplay) {
    ASSERT_EQ(run("--headless --seconds 3 --screenshot '" + path("out.png") +
                  "@2' --frame-times '" + path("frames.txt") + "'"),
              0)
        << output();
    engine::SurfacePtr shot(IMG_Load(path("out.png").c_str()));
    ASSERT_TRUE(shot) << output();
    EXPECT_EQ(shot->w, 1024);
    EXPECT_EQ(shot->h, 768);
    EXPECT_TRUE(fs::exists(logPath())) << "the log goes to the user's data folder";
    EXPECT_EQ(output().find("continues call="), std::string::npos)
        << "per-frame lines stay out of the terminal without --verbose";
    // The frame-time trace: a line for each of the 180 frames, and a summary at exit.
    std::ifstream trace(path("frames.txt"));
    std::vector<engine::FrameSample> frames;
    for (std::string line; std::getline(trace, line);) {
        engine::FrameSample s;
        if (engine::FrameTrace::parse(line, s)) frames.push_back(s);
    }
    ASSERT_EQ(frames.size(), 180u) << output();
    EXPECT_EQ(frames.back().frame, 179);
    EXPECT_GT(frames.back().gpuBytes, 0u) << "the car selection's textures are uploaded";
    EXPECT_NE(output().find("p99"), std::string::npos) << output();
}

// A replay steps on the fixed clock and draws its chances from one seed: two
// runs of one file from the same store give frames that are equal pixel for
// pixel, the title's showcase car included.
TEST_F(DesktopRunTest, TheSameReplayGivesTheSameFrames) {
    std::ofstream(path("input.txt")) << "# Play on the title, then car 1\n"
                                        "0 seed 7\n"  // the title's showcase car
                                        "2.5 shot a.png\n"
                                        "12.5 shot b.png\n"
                                        "13.0 down 510 220\n"
                                        "13.1 up 510 220\n"
                                        "14.5 down 512 284\n"
                                        "14.6 up 512 284\n"
                                        "15.8 shot c.png\n";
    for (const char* run_ : {"first", "second"}) {
        fs::create_directories(folder_ / run_);
        ASSERT_EQ(run("--replay '" + path("input.txt") + "' --screenshot-dir '" +
                          (folder_ / run_).string() + "'",
                      std::string(run_) + ".db"),
                  0)
            << output();
    }
    for (const char* shot : {"a.png", "b.png", "c.png"}) {
        engine::ImageComparison same = engine::compareImages(
            (folder_ / "first" / shot).string(), (folder_ / "second" / shot).string(), 0, 0.0);
        EXPECT_TRUE(same) << shot << ": " << same.message;
    }
    // And the replay did something: the taps flipped to the cars and chose one.
    engine::ImageComparison moved = engine::compareImages(
        (folder_ / "first" / "b.png").string(), (folder_ / "first" / "c.png").string(), 8, 0.05);
    EXPECT_FALSE(moved) << "the frames before and after the tap are alike";
}

// A recording writes down the seed of its random source, drawn when none was
// given, and a replay of it draws from the same seed unless told another; a
// headless run without one always takes the same.
TEST_F(DesktopRunTest, ARecordingKeepsItsSeedAndItsReplayUsesIt) {
    ASSERT_EQ(run("--headless --seconds 0.5 --record '" + path("input.txt") + "'"), 0) << output();
    std::string recorded = fileText(path("input.txt"));
    size_t at = recorded.find("0.0000 seed ");
    ASSERT_NE(at, std::string::npos) << recorded;
    const std::string seed = recorded.substr(at + 12, recorded.find('\n', at) - at - 12);
    EXPECT_NE(gameLog().find("random source seeded with " + seed + "\n"), std::string::npos)
        << gameLog();

    ASSERT_EQ(run("--headless --seconds 0.5 --replay '" + path("input.txt") + "'"), 0) << output();
    EXPECT_NE(gameLog().find("random source seeded with " + seed + "\n"), std::string::npos)
        << gameLog();
    ASSERT_EQ(run("--headless --seconds 0.5 --seed 77 --replay '" + path("input.txt") + "'"), 0)
        << output();
    EXPECT_NE(gameLog().find("random source seeded with 77\n"), std::string::npos) << gameLog();
    ASSERT_EQ(run("--headless --seconds 0.5"), 0) << output();
    EXPECT_NE(gameLog().find("random source seeded with 1\n"), std::string::npos)
        << "a headless run without a seed draws the same every time";
    ASSERT_EQ(run("--seconds 0.5"), 0) << output();
    EXPECT_NE(gameLog().find("random source seeded with 1\n"), std::string::npos)
        << "without a display the game runs headless, as repeatable as --headless";
}

// A real window under Xvfb, driven by drive-window.sh: found by its title,
// the mouse is the touch (mapped through the stretched canvas, also after a
// resize), leaving the window while pressed cancels (and a release out there
// loses no later press), Escape is the back key
// and brings up the exit question in the window. With the question up the
// game ends when it is told to (SIGTERM), when its close button is pressed
// and when its display goes, each time with no process left behind.
TEST_F(DesktopRunTest, TheWindowTakesMouseAndKeysUnderXvfb) {
    if (std::system("command -v Xvfb > /dev/null && command -v xdotool > /dev/null") != 0)
        FAIL() << "needs Xvfb and xdotool (scripts/deps.sh installs them)";
    const std::string script =
        std::string(PINWHEEL_TEST_DATA_DIR) + "/../engine/render/drive-window.sh";
    for (const char* mode : {"input", "close", "display"}) {
        SCOPED_TRACE(mode);
        const fs::path work = folder_ / mode;
        fs::create_directories(work);
        // The script bounds each of its own waits; this bound only catches the script itself.
        std::string command = kChildSanitizer + "XDG_DATA_HOME='" + (work / "data").string() +
                              "' timeout -k 5 300 bash '" + script + "' '" + binary_ + "' '" +
                              work.string() + "' '" + PINWHEEL_BINARY_DIR + "/x11_close_window' " +
                              mode + " > '" + path("out.txt") + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << output();
    }
    std::string recorded = fileText(folder_ / "input" / "input.txt");
    for (const char* line : {" down 128.00 470.00", " move 150.00 458.00", " up 150.00 458.00",
                             " down 47.00 647.00", " move 60.00 638.00", " up 60.00 638.00",
                             // 300, 100 of a 512x384 window is 600, 568 of the canvas.
                             " down 600.00 568.00", " up 600.00 568.00", " down 400.00 368.00",
                             " cancel ", " keydown back", " keyup back"}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
    }
    EXPECT_EQ(recorded.find(" up 1023"), std::string::npos) << "no touch end after leaving";
}

// The demo that the play command shows on a machine without a display: the
// whole flow from launch on an empty store, a wash of car 1 which opens car 2,
// car 2 unlocked by an advertisement and chosen; the player's own saved
// progress in the data folder is not touched.
TEST_F(DesktopRunTest, TheDemoPlaysFromLaunchToTheSecondCarAndLeavesTheSavedProgressAlone) {
    ASSERT_EQ(launch("", "--headless --demo --draw-only-screenshots --screenshot-dir '" +
                             path("shots") + "'"),
              0)
        << output();
    EXPECT_FALSE(fs::exists(folder_ / "data" / "pinwheel" / "carwash" / "store.db"));
    auto load = [&](const char* name) {
        engine::SurfacePtr png(IMG_Load(path(std::string("shots/") + name).c_str()));
        EXPECT_TRUE(png) << name << "\n" << output();
        return png ? engine::SurfacePtr(
                         SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_ARGB8888, 0))
                   : nullptr;
    };
    // The mean difference of a rectangle (top-left origin) between two shots.
    auto difference = [](SDL_Surface* a, SDL_Surface* b, SDL_Rect r) {
        long sum = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                auto pixel = [&](SDL_Surface* s) {
                    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
                };
                Uint32 p = pixel(a), q = pixel(b);
                for (int shift : {0, 8, 16})
                    sum += std::abs(int((p >> shift) & 255) - int((q >> shift) & 255));
            }
        }
        return sum / (r.w * r.h);
    };
    engine::SurfacePtr dimmed = load("03-car-two-dimmed.png");
    engine::SurfacePtr open = load("14-car-two-open-under-its-badge.png");
    engine::SurfacePtr unlocked = load("15-car-two-unlocked.png");
    ASSERT_TRUE(dimmed && open && unlocked);
    // Car 2's left half (its badge covers the middle until it is unlocked).
    EXPECT_GT(difference(dimmed.get(), open.get(), {200, 466, 160, 35}), 20)
        << "car 2 looks the same before and after the wash";
    // The badge in the middle of the car goes with the first tap.
    EXPECT_GT(difference(open.get(), unlocked.get(), {462, 434, 100, 100}), 20)
        << "the badge is still on car 2";
    for (const char* name : {"01-loading-screen.png", "02-title-screen.png",
                             "07-car-one-drives-in.png", "17-car-two-drives-in.png"})
        EXPECT_TRUE(fs::exists(folder_ / "shots" / name)) << name;

    std::string log = gameLog();
    for (const char* line : {"random source seeded with 2024", "desktop host: AppLovin_FullAd: "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_TRUE(log.find("Internet available") != std::string::npos ||
                log.find("No internet connection") != std::string::npos)
        << "the probe's answer is logged";
}

// Damaged content never stops the game: with every fourth file cut short and
// every fourth empty, the demo still plays through, and each bad file is named
// in the log. (A missing file stops it at start, before a window opens.)
TEST_F(DesktopRunTest, BrokenContentIsLoggedAndTheGameGoesOn) {
    const fs::path assets = folder_ / "assets";
    fs::copy(fs::path(PINWHEEL_BINARY_DIR) / "assets", assets);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(assets)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (size_t i = 0; i < files.size(); ++i) {
        if (i % 4 == 1) fs::resize_file(files[i], 100);
        if (i % 4 == 2) fs::resize_file(files[i], 0);
    }
    ASSERT_EQ(run("--headless --demo --draw-only-screenshots --assets '" + assets.string() +
                  "' --screenshot-dir '" + path("shots") + "'"),
              0)
        << output();
    EXPECT_TRUE(fs::exists(folder_ / "shots" / "17-car-two-drives-in.png"));
    std::string log = gameLog();
    for (const char* line : {"image: cannot load", "particles \"", "audio: cannot play"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(DesktopRunTest, CommandLineMistakesAreExplained) {
    struct Case {
        const char* arguments;
        int code;
        const char* says;
    } cases[] = {
        {"--help", 0, "--screenshot FILE@S"},
        {"--frames", 2, "--frames needs"},
        {"--screenshot out.png", 2, "FILE@SECONDS"},
        {"--scale-factor 0", 2, "--scale-factor needs"},
        {"--bogus", 2, "unknown option --bogus"},
        {"--replay /nonexistent/input.txt", 1, "cannot read /nonexistent/input.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.arguments), c.code) << c.arguments;
        EXPECT_NE(output().find(c.says), std::string::npos) << c.arguments << ": " << output();
    }
}

TEST_F(DesktopRunTest, ABadReplayLineNamesTheLine) {
    std::ofstream(path("input.txt")) << "1.0 down 10 10\n2.0 wiggle 3 4\n";
    EXPECT_EQ(run("--headless --replay '" + path("input.txt") + "'"), 1);
    EXPECT_NE(output().find("line 2: unknown event \"wiggle\""), std::string::npos) << output();
}

}  // namespace
