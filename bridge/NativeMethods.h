#pragma once

// What the host calls in the game. The platform's exported native methods
// (the JNI names on Android, the stand-in host on the desktop) forward here.

// The reward call back: writes the unlock key of every car 2 to 7 whose video
// variable is 1, each followed by a flush. Safe on any thread: off the game's
// main thread the work is queued there and runs inside the next frame, or,
// between two runs of the game, before the next run's first frame.
void callCppMethod();

// The host's timer hook; the game needs nothing from it.
void TimerStart();

// The host switches the grown-ups' gate on or off: stored (with a flush), so
// it holds after a restart until the host changes it. Safe on any thread and
// at any time: the write is handed to the game's main thread like the reward
// call back, and waits for a running game.
void setGrownUpGate(bool on);
