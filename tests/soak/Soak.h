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
    // The host's methods the game called, by name (the height factor's aside).
    std::map<std::string, int> hostCalls;
    int gatesAsked = 0;                         // the grown-ups' gate opened before a way out
    int gatesPassed = 0;                        // and was passed
    std::map<std::string, int> gatesDismissed;  // by the reason the gate gives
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

// Plays `minutes` of simulated time, the input drawn from `seed`; with
// `grownUpGate` the host has switched the gate on before the launch.
Report play(std::uint32_t seed, double minutes, bool grownUpGate = false);

// The host's methods behind the grown-ups' gate: the ways out of the game.
const std::vector<std::string>& gatedHostMethods();

// With the gate on, a grown-up walks the game from launch to the wash bay and
// passes the gate before every way out on the way, in this order: the title's
// rate, more games and share, the car selection's more games and share and
// its four promoted games, the wash bay's more games and share. A way out
// that could not be reached breaks the run (violation). `heightFactor` is the
// host's screen-fit factor from the start (1: none).
Report grownUpPassesEveryGate(float heightFactor = 1.0f);

// Plays a recorded stream (its seed line seeds the random source) for
// `minutes`, no input of its own.
Report replay(const std::vector<InputEvent>& stream, double minutes);

// The stream as a replay file (pinwheel --replay reads it).
std::string scriptText(const std::vector<InputEvent>& stream);

// A line a screen with how often it was reached, then the other figures.
std::string summary(const Report& report);

}  // namespace soak
