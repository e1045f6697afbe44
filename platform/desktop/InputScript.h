#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"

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
//
// Replays run on the fixed 1/60 s clock: an event is delivered at the start
// of frame round(seconds * 60), so the same file always gives the same frames.
struct InputEvent {
    enum class Kind { DOWN, MOVE, UP, CANCEL, BACK, KEY_DOWN, KEY_UP, SHOT };
    double seconds = 0;
    Kind kind = Kind::DOWN;
    engine::Vec2 at;
    std::string file;  // SHOT only
};

// Parses the text; on a bad line returns false with the line number and why.
bool parseInputScript(const std::string& text, std::vector<InputEvent>& out, std::string* error);
bool loadInputScript(const std::string& path, std::vector<InputEvent>& out, std::string* error);
std::string formatInputEvent(const InputEvent& event);

// The frame (counted from 0) that delivers an event at `seconds`.
long frameOfTime(double seconds);

// The built-in demo: from launch through the title to car 1 chosen, driving
// in, washed with the soap, the shower and the dryer, dressed and driving off,
// with screenshots on the way.
const char* demoScript();
