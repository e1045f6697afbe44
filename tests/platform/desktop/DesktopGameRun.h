#pragma once

// The desktop game run as the player's command line runs it: headless, without
// a display, its data folder in a folder of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/InputScript.h"
#include "support/FileText.h"

// SDL's offscreen and X11 drivers load Mesa's EGL/GL, which frees nothing
// before SDL unloads it at exit; the leak checker could then only name
// unloaded modules. The game's own leaks are checked by the in-process tests.
inline const std::string kChildSanitizer = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" ";

class DesktopGameRun : public ::testing::Test {
  protected:
    void SetUp() override {
        binary_ = std::string(PINWHEEL_BINARY_DIR) + "/pinwheel";
        // The test binary depends on the game, so a missing game is a broken build.
        ASSERT_TRUE(std::filesystem::exists(binary_))
            << "the desktop game is not built: " << binary_;
        folder_ = std::filesystem::temp_directory_path() /
                  ("pinwheel-run-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The game with `arguments` after --headless, `environment` (NAME=value
    // words) set for it; its exit code.
    int run(const std::string& arguments, const std::string& environment = "") const {
        return launch(environment, "--headless " + arguments);
    }
    // The game with just `arguments`, without a display and without a store
    // named by the caller's environment; its output in out.txt, its exit code.
    int launch(const std::string& environment, const std::string& arguments) const {
        std::string command =
            (workingFolder_.empty() ? "" : "cd '" + workingFolder_ + "' && ") + kChildSanitizer +
            "env -u DISPLAY -u WAYLAND_DISPLAY -u PINWHEEL_STORE XDG_DATA_HOME='" + path("data") +
            "' " + environment + " '" + binary_ + "' " + arguments + " > '" + path("out.txt") +
            "' 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output() const { return fileText(path("out.txt")); }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    // The game's log, where it keeps it in the data folder.
    std::string logPath() const { return path("data/pinwheel/carwash/pinwheel.log"); }
    std::string gameLog() const { return fileText(logPath()); }

    std::string binary_;
    std::filesystem::path folder_;
    std::string workingFolder_;  // where the game starts; "" for the test's own
};

// How often `part` stands in `text`.
inline size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The screenshots an input script takes, in its order.
inline std::vector<std::string> shotsOf(const std::string& script) {
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_TRUE(parseInputScript(script, events, &error)) << error;
    std::vector<std::string> shots;
    for (const InputEvent& e : events)
        if (e.kind == InputEvent::Kind::SHOT) shots.push_back(e.file);
    return shots;
}
