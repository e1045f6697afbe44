#pragma once

#include <SDL.h>

#include <string>

#include "bridge/HostLookup.h"

// The host activity's methods on the desktop, so the whole game can be played
// without Android: the screen-fit factor from the command line, stand-in
// advertisements, a quit dialog, and log lines for the links it would open.
//
// A stand-in advertisement is an overlay over the game that takes all input
// until it is closed (a click or a key, or by itself after a few seconds).
// Closing the video one calls the game's reward call back, as a real host does
// after a watched video. Headless, nothing is shown: the advertisement closes
// on the next frame and the quit dialog only logs.
class DesktopHost : public HostLookup {
  public:
    DesktopHost(float scaleFactor, bool headless);

    bool callStaticVoid(const char* className, const char* method) override;
    bool callStaticFloat(const char* className, const char* method, float* result) override;

    // The window the dialogs belong to (may stay null).
    void setWindow(SDL_Window* window) { window_ = window; }

    bool adShowing() const { return ad_ != Ad::NONE; }
    // Takes the event when an advertisement is up (then the game must not
    // see it); a click or key closes it.
    bool handleEvent(const SDL_Event& event);
    // Counts down the advertisement's time; call once a frame.
    void update(double dt);
    // Draws the advertisement over the frame, if one is up.
    void drawOverlay(SDL_Renderer* renderer) const;
    void closeAd();

    // The player chose to quit in the exit dialog.
    bool quitRequested() const { return quit_; }

  private:
    enum class Ad { NONE, FULL_SCREEN, VIDEO };
    void showAd(Ad kind, const char* method);

    float scaleFactor_;
    bool headless_;
    SDL_Window* window_ = nullptr;
    Ad ad_ = Ad::NONE;
    double adLeft_ = 0;
    bool quit_ = false;
};
