#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {
class KeyValueStore;
}
class Setting_Playarea;

// What one screen leaves for another. Plain process-wide variables: they keep
// their values across scene changes and game code never resets them.
extern int32_t car_level;            // chosen car 1 to 8; 0 before the first choice
extern float scale_view;             // host's height factor; exactly 1.0 means none yet
extern bool Music;                   // sound on for this run (not persisted)
extern int32_t get_free_car2_video;  // an unlock advertisement was asked for car 2
extern int32_t get_free_car3_video;
extern int32_t get_free_car4_video;
extern int32_t get_free_car5_video;
extern int32_t get_free_car6_video;
extern int32_t get_free_car7_video;
extern int32_t LanguageID;                    // language chosen in this run, 0 to 10
extern engine::KeyValueStore* set_language;   // cached store handle of the language popup
extern int32_t setting_panel_open_mode;       // 1 down, 2 up, 3 right, 4 left
extern Setting_Playarea* Setting_Playarea_d;  // the running play area's settings panel
extern Setting_Playarea* Setting_panel;       // the running level screen's settings panel
extern const char* HostActivityClassName;     // JNI class path of the host activity

// Persisted keys of the store.
namespace keys {
inline constexpr const char* kTemp = "temp";
inline constexpr const char* kCarLevel = "car_level";
inline constexpr const char* kSetLanguage = "set_language";
// The host's switch for the grown-ups' gate before every way out of the game;
// absent (off) until the host sets it.
inline constexpr const char* kGrownUpGate = "grown_up_gate";
// Set when a grown-up first passes the gate: from then on it shows no hand.
inline constexpr const char* kGrownUpGatePassed = "grown_up_gate_passed";
// "carselection2" to "carselection7"; null for a car no advertisement unlocks.
const char* carSelection(int car);
}  // namespace keys

// The advertisement the host shows to unlock a car once.
enum class UnlockAd { FullScreen, Video };

// A car that one advertisement unlocks for good: its store key, the variable
// that tells the host's reward call back it was asked for, and the
// advertisement. The table of these rows (cars 2 to 7) is the only place that
// says which cars need one.
struct AdUnlock {
    int car;
    const char* key;
    int32_t* videoAsked;
    UnlockAd ad;
};

struct AdUnlocks {
    const AdUnlock* first;
    std::size_t count;
    const AdUnlock* begin() const { return first; }
    const AdUnlock* end() const { return first + count; }
};

// Every row, in car order.
AdUnlocks adUnlocks();

// The row of a car, or null for a car no advertisement unlocks.
const AdUnlock* adUnlockOf(int car);

// The video variable of car 2 to 7, or null for any other car.
int32_t* freeCarVideo(int car);
