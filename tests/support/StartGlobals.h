#pragma once

#include "app/Globals.h"

// Puts the globals back to their values at process start, as every test of
// a whole screen or of the whole game begins.
inline void resetGlobals() {
    car_level = 0;
    scale_view = 1.0f;
    Music = true;
    for (int car = 2; car <= 7; ++car) *freeCarVideo(car) = 0;
    LanguageID = 0;
    set_language = nullptr;
    setting_panel_open_mode = 0;
    Setting_Playarea_d = nullptr;
    Setting_panel = nullptr;
}
