#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the desktop game was asked to do on its command line.
struct Options {
    struct Screenshot {
        std::string file;
        double seconds = 0;
    };

    std::string assets = PINWHEEL_ASSET_DIR;
    std::string store;                // "" for the user's data folder
    float scaleFactor = 1.0f;         // what the desktop host answers for getScaleLevel
    std::optional<bool> grownUpGate;  // what the desktop host switches the gate to; none: as stored
    std::string language;             // "" for the locale's
    std::optional<std::uint32_t> seed;  // the random source's; none: unrepeatable
    bool headless = false;
    long frames = -1;     // -1: not limited by frames
    long frameRate = 60;  // frames a second of the fixed clock
    double seconds = -1;  // -1: not limited by time
    std::vector<Screenshot> screenshots;
    std::string screenshotDir;
    std::string record;
    std::string replay;
    std::string frameTimes;  // "" for no trace
    bool demo = false;
    // Headless: draw only the frames a screenshot is taken of (the game's state
    // never depends on drawing, so the screenshots are the same, sooner).
    bool drawOnlyScreenshots = false;
    bool verbose = false;
    bool help = false;
};

// Parses argv. On a bad option returns false with a one-line reason in *error.
bool parseOptions(int argc, char** argv, Options& out, std::string* error);
// The help text, made from the same table the parser reads.
std::string usageText();
