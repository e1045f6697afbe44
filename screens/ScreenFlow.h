#pragma once

namespace engine {
class Scene;
}

// The game's screens and every way out of one. Where a way leads, and with which
// transition, stands in one table (ScreenFlow.cpp): the screens ask it and know
// no other screen, so the loop car selection -> drive-in -> wash bay -> car
// selection reads in one place.

enum class ScreenId {
    Loading,
    Title,
    CarSelection,
    DriveIn,
    WashBay,
    Count  // not a screen: how many there are
};

// The rows of the table are in this order.
enum class WayOut {
    LoadingDone,       // the loading screen has run its time
    LanguageChosen,    // the title's language popup
    Play,              // the title's Play button
    CarChosen,         // a car picked in car selection
    HomeButton,        // car selection's home button
    CarSelectionBack,  // the back key in car selection
    DrivenIn,          // the drive-in has reached the wash bay
    DriveInBack,       // the back key during the drive-in
    DrivenOff,         // the washed car has crossed the road
    WashBayBack,       // the back key in the wash bay
    PlayAreaMenu,      // the menu button of the play-area settings panel
    Count              // not a way: how many there are
};

// What makes the scene of a screen; the screens themselves are put in their
// rows in Screens.cpp, the one file that includes them all.
using SceneFactory = engine::Scene* (*)();
SceneFactory factoryOf(ScreenId id);

// A new scene holding the screen `id`.
engine::Scene* sceneOf(ScreenId id);

// Asks the director for the scene change `way` leads to; the next screen is
// built only when the director takes the change, unless it was prepared.
void leaveBy(WayOut way);

// Builds the screen `way` leads to ahead of leaving by it, so that its
// pictures are up by the time its transition shows it; for a way a screen's
// own timer takes. Any other scene change drops it. The screen's init runs
// now, not at the change: its shared state must hold until then, and be set
// again by whichever screen comes instead.
void prepareWayOut(WayOut way);
