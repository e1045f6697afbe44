#pragma once

namespace engine {

// How a timer runs. The defaults make a timer that runs every frame; set the
// fields that differ, by name.
struct TimerDef {
    // Seconds between calls of a repeating timer; 0 calls it every frame.
    float interval = 0;
    // Seconds before the first call.
    float delay = 0;
    // False: the timer calls once, after its delay, and ends.
    bool repeat = true;
};

}  // namespace engine
