/*
 * Holds the variables through which screens and the bridge pass values, and maps car numbers to
 * their store keys and video variables. Both lookups accept cars 2 to 7 only.
 */
#include "app/Globals.h"

int32_t car_level = 0;
float scale_view = 1.0f;
bool Music = true;
int32_t get_free_car2_video = 0;
int32_t get_free_car3_video = 0;
int32_t get_free_car4_video = 0;
int32_t get_free_car5_video = 0;
int32_t get_free_car6_video = 0;
int32_t get_free_car7_video = 0;
int32_t LanguageID = 0;
engine::KeyValueStore* set_language = nullptr;
int32_t setting_panel_open_mode = 0;
Setting_Playarea* Setting_Playarea_d = nullptr;
Setting_Playarea* Setting_panel = nullptr;
const char* HostActivityClassName = PINWHEEL_HOST_ACTIVITY_CLASS;

namespace keys {
const char* carSelection(int car) {
    static const char* const names[] = {"carselection2", "carselection3", "carselection4",
                                        "carselection5", "carselection6", "carselection7"};
    // Car 2 is entry 0 and car 7 entry 5; cars 1 and 8 give null.
    return (car >= 2 && car <= 7) ? names[car - 2] : nullptr;
}
}  // namespace keys

// Returns the address of the variable itself, so a write through it changes the global. The order
// must match the names in carSelection, since the reward code uses one car number for both.
int32_t* freeCarVideo(int car) {
    static int32_t* const vars[] = {&get_free_car2_video, &get_free_car3_video,
                                    &get_free_car4_video, &get_free_car5_video,
                                    &get_free_car6_video, &get_free_car7_video};
    return (car >= 2 && car <= 7) ? vars[car - 2] : nullptr;
}
