#pragma once

#include <SDL.h>

#include "engine/base/Geometry.h"
#include "engine/core/Event.h"

namespace runtime {

// What the game is told of the platform's events.
class InputSink {
  public:
    virtual ~InputSink() = default;
    // The one touch, in window pixels (top-left origin).
    virtual void touch(engine::TouchPhase phase, engine::Vec2 pixel) = 0;
    virtual void backKey(bool pressed) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    virtual void resized(int width, int height) = 0;
    virtual void quit() = 0;
};

// Turns SDL's events into the game's input. The game knows one touch: the
// mouse (where it is the touch) or the first finger down; further fingers
// are ignored while it is down. SDL's synthetic events (a mouse made from a
// finger, a finger made from the mouse) are dropped so one press is never two.
// A mouse press that leaves the window is cancelled (the runtime has SDL hold
// the mouse while pressed, so its moves and its release outside are seen).
// Escape, Backspace and Android's back button are the back key. Going to the
// background (SDL's application events, minimising or hiding the window)
// cancels the touch; each change is told once.
class InputRouter {
  public:
    InputRouter(InputSink& sink, bool mouseIsTouch) : sink_(sink), mouseIsTouch_(mouseIsTouch) {}

    // The window's size in pixels: fingers come in fractions of it.
    void setWindowSize(int width, int height);
    void handle(const SDL_Event& event);

    bool inBackground() const { return background_; }
    bool touchDown() const { return owner_ != Owner::NONE; }
    // Ends the touch that is down, if any, as cancelled.
    void cancelTouch() { cancel(); }

    // SDL keeps its own record of the mouse's buttons and drops a press that
    // does not change it. X can leave a release outside the window unsent (SDL
    // gives up its hold of the mouse in a race with the pointer leaving), and
    // SDL then takes the button for held: the next press would be lost, and
    // only its release told. Once a frame, after SDL's events, the runtime
    // tells what SDL believes and what the display says of the left button.
    // Two frames of "held" against "up" with no button event between are a
    // release missed; the press SDL then drops is made from the display's
    // state, or, when it came and went within a frame, from its release.
    void mouseButtonState(bool sdlHeld, bool reallyHeld, engine::Vec2 at);
    bool missedRelease() const { return missed_ == Missed::YES; }

  private:
    enum class Owner { NONE, MOUSE, FINGER };
    // A finger is known by its device and its number there: two touch
    // devices both number their first finger 0.
    struct Finger {
        SDL_TouchID device = 0;
        SDL_FingerID id = 0;
        bool operator==(const Finger& o) const { return device == o.device && id == o.id; }
    };

    void press(Owner owner, Finger finger, engine::Vec2 pixel);
    void move(Owner owner, Finger finger, engine::Vec2 pixel);
    void release(Owner owner, Finger finger, engine::Vec2 pixel);
    void cancel();
    bool owns(Owner owner, Finger finger) const;
    bool inWindow(engine::Vec2 at) const;
    engine::Vec2 fingerPixel(float x, float y) const;
    void handleWindow(const SDL_WindowEvent& event);
    void background();
    void foreground();

    InputSink& sink_;
    bool mouseIsTouch_;
    int width_ = static_cast<int>(engine::kDesignSize.width);  // until told the window's
    int height_ = static_cast<int>(engine::kDesignSize.height);
    Owner owner_ = Owner::NONE;
    Finger finger_;
    engine::Vec2 last_;
    bool background_ = false;
    enum class Missed { NO, MAYBE, YES };
    Missed missed_ = Missed::NO;
    bool reallyHeld_ = false;
};

bool isBackKey(SDL_Keycode key);

}  // namespace runtime
