#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class GameApp;

// Timed input for demos and bug reports, one event a line:
//
//   # seconds event [x y]   (points on the 1024x768 canvas, origin bottom left)
//   2.000 down 128 470
//   2.017 move 130 468
//   2.100 up 130 468
//   5.000 back              (the back key, pressed and released)
//   5.500 keydown back
//   5.600 keyup back
//   6.000 shot level.png    (a screenshot, in the screenshot folder)
//   0 seed 12345            (the random source's seed; at time 0, once)
//   7.000 background        (the app goes into the background: the game pauses)
//   9.000 foreground        (and comes back)
//   9.500 scale 0.85        (the host's screen-height factor: "getScaleLevel"
//                            answers it from now on, until the next scale line)
//   9.600 reward            (the host's reward call back, callCppMethod)
//
// Replays run on the fixed 1/60 s clock: an event is delivered at the start
// of frame round(seconds * 60), so the same file always gives the same frames.
struct InputEvent {
    enum class Kind {
        DOWN,
        MOVE,
        UP,
        CANCEL,
        BACK,
        KEY_DOWN,
        KEY_UP,
        SHOT,
        SEED,
        BACKGROUND,
        FOREGROUND,
        SCALE,
        REWARD,
    };
    double seconds = 0;
    Kind kind = Kind::DOWN;
    engine::Vec2 at;
    std::string file;        // SHOT only
    std::uint32_t seed = 0;  // SEED only
    float factor = 1.0f;     // SCALE only: above 0, at most 1 (1: no factor)
};

// Parses the text; on a bad line returns false with the line number and why.
bool parseInputScript(const std::string& text, std::vector<InputEvent>& out, std::string* error);
bool loadInputScript(const std::string& path, std::vector<InputEvent>& out, std::string* error);
std::string formatInputEvent(const InputEvent& event);

// A seed as written on the command line or in a script: 0 to 4294967295.
bool seedNumber(const std::string& text, std::uint32_t& out);

// The seed a script was recorded with, if it names one.
std::optional<std::uint32_t> seedOf(const std::vector<InputEvent>& script);

// Hands an event to the game: touches and keys to the director's queue,
// background and foreground to the app, a reward to the bridge's call back,
// a scale factor to `answerScale` (the host's answer from now on). Shots and
// the seed are the player's business and do nothing here.
void deliverInputEvent(const InputEvent& event, GameApp& app,
                       const std::function<void(float)>& answerScale);

// The frame (counted from 0) that delivers an event at `seconds`.
long frameOfTime(double seconds, double framesPerSecond = 60.0);

// The built-in demo: from launch through the title to car 1 chosen, driving
// in, washed with the soap, the shower and the dryer, dressed and driving off,
// with screenshots on the way. Its fingers are aimed for the screen-fit
// factor the host will answer.
std::string demoScript(float factor = 1.0f);
