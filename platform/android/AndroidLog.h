#pragma once

// The Android system log (liblog): the start-up line, and the game's log
// after it, one entry a line under the tag "pinwheel".
void androidLogStartup(const char* text);
void startGameLogToAndroid();
void stopGameLogToAndroid();
