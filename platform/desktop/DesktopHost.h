#pragma once

#include <SDL.h>

#include <string>

#include "bridge/HostLookup.h"

// The host activity's methods on the desktop, so the whole game can be played
// without Android and a player sees whenever the game asked the host for
// something: every call is logged by its method name; advertisements, the
// share sheet, the rating page, the more-games page, the promoted games and
// the exit question appear as small stand-in pages drawn in the game's window;
// "getScaleLevel" answers the factor of the command line.
//
// A stand-in page takes all input until it is closed: by a click or a key that
// begins while it is up (the release of a press from before it does not close
// it), or by itself after a few seconds. The game's touch is cancelled while a
// page covers it (see RuntimeHooks::coversGame). The exit question has no time
// limit and no words (the game speaks eleven languages, and a child may be
// the one who sees it): Enter or its door button quits, Escape, Backspace or
// its play button goes back to the game. Closing the video page calls the
// game's reward call back, as a real host does after a watched video.
// Headless, nothing is shown: a page closes on the next frame and the exit
// question only logs.
class DesktopHost : public HostLookup {
  public:
    DesktopHost(float scaleFactor, bool headless);

    bool callStaticVoid(const char* className, const char* method) override;
    bool callStaticFloat(const char* className, const char* method, float* result) override;

    // What "getScaleLevel" answers from now on (a replay's host answer).
    void setScaleFactor(float factor) {
        scaleFactor_ = factor;
        scaleLogged_ = false;
    }

    // The window the dialogs belong to, whose title names the page shown (may stay null).
    void setWindow(SDL_Window* window) { window_ = window; }

    // A stand-in page (an advertisement, a link or the exit question) is up.
    bool adShowing() const { return page_ != nullptr; }
    // The host method whose page is up ("" when none).
    std::string showing() const;
    // Takes the event when a page is up (then the game must not see it); a
    // click or key that began on the page closes it.
    bool handleEvent(const SDL_Event& event);
    // Counts down the page's time; call once a frame.
    void update(double dt);
    // Draws the page over the frame, if one is up.
    void drawOverlay(SDL_Renderer* renderer) const;
    void closeAd();

    // The player chose to quit in the exit question.
    bool quitRequested() const { return quit_; }

    // Where the exit question's buttons are in an output of that size (the
    // door that quits or the play sign that keeps playing), in its pixels.
    static SDL_FRect answerButton(bool quit, float width, float height);

    struct Page;

  private:
    void showPage(const Page& page);
    void exitDialog();
    void setTitle(const std::string& title);
    void release(const SDL_Event& event);
    void answer(bool quit);

    float scaleFactor_;
    bool headless_;
    SDL_Window* window_ = nullptr;
    const Page* page_ = nullptr;
    double pageLeft_ = 0;
    bool scaleLogged_ = false;
    bool quit_ = false;
    // A mouse button, finger or key went down while the page was up: its
    // release is the page's (the release of an earlier press is not).
    bool pressedOnPage_ = false;
};
