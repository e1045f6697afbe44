/*
 * Holds the variables that screens use to pass state to each other, and the table tying a car to
 * its store key, its asked-for flag and its advertisement. Lookups by car number go through
 * adUnlockOf, so a car without a row gives null from each of them.
 */
#include "app/Globals.h"

#include <iterator>

int32_t car_level = 0;
// getscale_method polls while this is exactly 1.0; any other starting value would squeeze screens
// before the host answered.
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

namespace {
// Car 2 has the host's full-screen advertisement, cars 3 to 7 its video; car 1
// is open from the start and car 8 opens by progress alone.
const AdUnlock kAdUnlocks[] = {
    {2, "carselection2", &get_free_car2_video, UnlockAd::FullScreen},
    {3, "carselection3", &get_free_car3_video, UnlockAd::Video},
    {4, "carselection4", &get_free_car4_video, UnlockAd::Video},
    {5, "carselection5", &get_free_car5_video, UnlockAd::Video},
    {6, "carselection6", &get_free_car6_video, UnlockAd::Video},
    {7, "carselection7", &get_free_car7_video, UnlockAd::Video},
};
}  // namespace

AdUnlocks adUnlocks() {
    return {kAdUnlocks, std::size(kAdUnlocks)};
}

const AdUnlock* adUnlockOf(int car) {
    for (const AdUnlock& row : kAdUnlocks)
        if (row.car == car) return &row;
    return nullptr;
}

namespace keys {
const char* carSelection(int car) {
    const AdUnlock* row = adUnlockOf(car);
    return row ? row->key : nullptr;
}
}  // namespace keys

// Cars 1 and 8 have no row, so check for null before writing through the result.
int32_t* freeCarVideo(int car) {
    const AdUnlock* row = adUnlockOf(car);
    return row ? row->videoAsked : nullptr;
}
