#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/InputScript.h"

// A seeded random child playing the whole game headless, from launch through
// the title, car selection, drive-ins, washes and drive-offs, with the back
// key, cancelled touches, long pauses, trips to the background and the
// host's answers (a late or missing screen-fit factor, reward call backs at
// any moment). Every frame the game's invariants are checked; the first one
// broken ends the run with its seed and frame.
//
// Nothing is drawn: pictures are known by their size only.

namespace soak {

// How a run went: what it reached and what it found.
struct Report {
    std::uint32_t seed = 0;
    long frames = 0;
    long inputEvents = 0;  // every event delivered, host answers included
    int sceneChanges = 0;
    int washesCompleted = 0;
    int driveOffs = 0;
    int popupsOpened = 0;                       // the title's language popup
    int panelsOpened = 0;                       // a gear panel folded out
    std::map<std::string, int> screensReached;  // by screen class, each time one starts
    // Log lines that tell of trouble (cannot, ignored, error, fail, missing),
    // digits as '#', with how often each came.
    std::map<std::string, int> troubleLines;
    // Empty while every invariant held, else "seed S, frame F: what broke".
    std::string violation;
    // Everything a replay must reproduce, as text.
    std::string endState;
    // The delivered events as a replay file: the seed line first.
    std::vector<InputEvent> stream;

    double simulatedSeconds() const { return static_cast<double>(frames) / 60.0; }
};

// Plays `minutes` of simulated time, the input drawn from `seed`.
Report play(std::uint32_t seed, double minutes);

// Plays a recorded stream (its seed line seeds the random source) for
// `minutes`, no input of its own.
Report replay(const std::vector<InputEvent>& stream, double minutes);

// The stream as a replay file (pinwheel --replay reads it).
std::string scriptText(const std::vector<InputEvent>& stream);

// A line a screen with how often it was reached, then the other figures.
std::string summary(const Report& report);

}  // namespace soak
