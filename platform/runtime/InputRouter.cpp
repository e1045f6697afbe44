/*
 * Reduces SDL's mouse, finger, key, window and application events to calls on one InputSink.
 * handle() sorts each event; mouse and finger events pass through press, move and release, which
 * share owner_, finger_ and last_, so a touch that began is ended or cancelled before another can
 * begin. While background_ is set no press is taken. mouseButtonState() works beside the events,
 * sharing missed_ with the button case of handle(), and has to come after a frame's events, when
 * SDL's record is up to date.
 */
#include "platform/runtime/InputRouter.h"

#include "engine/base/Log.h"

using engine::TouchPhase;
using engine::Vec2;

namespace runtime {

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

void InputRouter::setWindowSize(int width, int height) {
    width_ = width;
    height_ = height;
}

// Scales by the last size told: x 0.5 in a window 800 wide gives 400.
Vec2 InputRouter::fingerPixel(float x, float y) const {
    return Vec2(x * static_cast<float>(width_), y * static_cast<float>(height_));
}

// The window holds the mouse while it is pressed, so a press that left it
// reports places outside it.
bool InputRouter::inWindow(Vec2 at) const {
    // The far edges are outside: with a width of 800, x 799 is in and 800 is out.
    return at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(width_) &&
           at.y < static_cast<float>(height_);
}

// The finger counts only when a finger owns the touch; mouse calls pass an empty one.
bool InputRouter::owns(Owner owner, Finger finger) const {
    return owner_ == owner && (owner != Owner::FINGER || finger_ == finger);
}

void InputRouter::press(Owner owner, Finger finger, Vec2 pixel) {
    // A press refused here is ignored to its end, since its moves and release then fail owns().
    if (owner_ != Owner::NONE || background_) return;
    owner_ = owner;
    finger_ = finger;
    last_ = pixel;
    sink_.touch(TouchPhase::BEGAN, pixel);
}

void InputRouter::move(Owner owner, Finger finger, Vec2 pixel) {
    if (!owns(owner, finger)) return;
    last_ = pixel;
    sink_.touch(TouchPhase::MOVED, pixel);
}

void InputRouter::release(Owner owner, Finger finger, Vec2 pixel) {
    if (!owns(owner, finger)) return;
    // Cleared before the sink is called, so a cancel() made from inside that call finds no touch
    // and cannot end it twice.
    owner_ = Owner::NONE;
    last_ = pixel;
    sink_.touch(TouchPhase::ENDED, pixel);
}

void InputRouter::cancel() {
    if (owner_ == Owner::NONE) return;
    owner_ = Owner::NONE;
    // A cancel brings no place of its own, so the last one reported is given.
    sink_.touch(TouchPhase::CANCELLED, last_);
}

void InputRouter::background() {
    if (background_) return;
    // The sink hears the touch cancelled before it hears of the background.
    cancel();
    background_ = true;
    sink_.enterBackground();
}

void InputRouter::foreground() {
    if (!background_) return;
    background_ = false;
    sink_.enterForeground();
}

void InputRouter::mouseButtonState(bool sdlHeld, bool reallyHeld, Vec2 at) {
    // Compared before reallyHeld_ is overwritten below, or a new press would never show.
    const bool pressedNow = reallyHeld && !reallyHeld_;
    reallyHeld_ = reallyHeld;
    if (!mouseIsTouch_ || !sdlHeld) {
        missed_ = Missed::NO;
        return;
    }
    // SDL says held, the display says up: the first such frame gives MAYBE, the second YES and the
    // cancel, and later ones change nothing.
    if (!reallyHeld) {
        // One frame may just be the release still on its way to SDL.
        if (missed_ == Missed::NO) {
            missed_ = Missed::MAYBE;
        } else if (missed_ == Missed::MAYBE) {
            missed_ = Missed::YES;
            engine::log(
                "runtime: the mouse's release went unseen (the pointer at %d,%d); its next "
                "press is made from the display's state",
                static_cast<int>(at.x), static_cast<int>(at.y));
            if (owner_ == Owner::MOUSE) cancel();
        }
        return;
    }
    if (missed_ != Missed::NO && pressedNow && inWindow(at)) {
        // Up and down again with no event from SDL: the release was missed and
        // this press is the one SDL drops.
        missed_ = Missed::NO;  // SDL's record and the button agree again
        // After a single frame of doubt the old touch is still down, and press() would refuse the
        // new one.
        if (owner_ == Owner::MOUSE) cancel();
        press(Owner::MOUSE, Finger{}, at);
        return;
    }
    // MAYBE gets this far only when the new press is outside the window; YES stays until a button
    // event or SDL's own record clears it.
    if (missed_ == Missed::MAYBE) missed_ = Missed::NO;
}

void InputRouter::handleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            setWindowSize(event.data1, event.data2);
            sink_.resized(event.data1, event.data2);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // Leaving the window while pressed ends the mouse's touch; a finger
            // cannot leave the screen.
            if (owner_ == Owner::MOUSE) cancel();
            break;
        // Unlike leaving the window, this ends a finger's touch too.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancel();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            background();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            foreground();
            break;
        default:
            break;
    }
}

void InputRouter::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (!mouseIsTouch_ || event.button.which == SDL_TOUCH_MOUSEID ||
                event.button.button != SDL_BUTTON_LEFT)
                break;
            Vec2 at(event.button.x, event.button.y);
            // Read before it is cleared: the event shows SDL's record moving again, but a release
            // still needs to know its press was dropped.
            const bool missed = missed_ == Missed::YES;
            missed_ = Missed::NO;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                press(Owner::MOUSE, Finger{}, at);
            } else if (missed && owner_ == Owner::NONE && inWindow(at)) {
                // The release of a press SDL dropped, both within a frame: a tap here.
                press(Owner::MOUSE, Finger{}, at);
                // In the background the press above is refused, and this then does nothing either.
                release(Owner::MOUSE, Finger{}, at);
            } else if (!inWindow(at)) {
                // Let go outside without a move there first: it left all the same.
                if (owner_ == Owner::MOUSE) cancel();
                engine::log("runtime: the mouse was let go outside the window at %d,%d",
                            static_cast<int>(at.x), static_cast<int>(at.y));
            } else {
                release(Owner::MOUSE, Finger{}, at);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (!mouseIsTouch_ || event.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 at(event.motion.x, event.motion.y);
            // Once cancelled here, a drag that comes back with the button down is not resumed, as
            // move() finds no owner.
            if (!inWindow(at)) {
                if (owner_ == Owner::MOUSE) cancel();
            } else {
                move(Owner::MOUSE, Finger{}, at);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            Vec2 at = fingerPixel(event.tfinger.x, event.tfinger.y);
            const Finger finger{event.tfinger.touchId, event.tfinger.fingerId};
            if (event.type == SDL_FINGERDOWN) {
                press(Owner::FINGER, finger, at);
            } else if (event.type == SDL_FINGERMOTION) {
                move(Owner::FINGER, finger, at);
            } else {
                release(Owner::FINGER, finger, at);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A key held down gives one press and one release, without the repeats between.
            if (isBackKey(event.key.keysym.sym) && !event.key.repeat)
                sink_.backKey(event.type == SDL_KEYDOWN);
            break;
        case SDL_WINDOWEVENT:
            handleWindow(event.window);
            break;
        // Both events of the pair may come; the second finds background_ set and is not passed on.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            background();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            foreground();
            break;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            sink_.quit();
            break;
        default:
            break;
    }
}

}  // namespace runtime
