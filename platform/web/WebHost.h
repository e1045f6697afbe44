#pragma once

#include "bridge/HostLookup.h"

// The host activity's methods answered by the page's script
// (Module.pinwheelHost in page/pinwheel-page.js): each call is logged by its
// method name and handed to the page, which shows its overlay or panel; a
// method the page lacks is not called. The page's calls back (the reward,
// the grown-up gate) come from its event handlers, between frames.
class WebHost : public HostLookup {
  public:
    bool callStaticVoid(const char* className, const char* method) override;
    bool callStaticFloat(const char* className, const char* method, float* result) override;

    // The page shows an overlay over the game (an advertisement, a panel).
    static bool pageCoversGame();
    // The page asks the game to end (the exit question's Quit).
    static bool quitRequested();
};
