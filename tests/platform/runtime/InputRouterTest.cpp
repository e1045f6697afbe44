// SDL's events as the game receives them: one touch from the mouse or the
// first finger, the back key, background and foreground told once each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/InputRouter.h"

namespace {

using engine::TouchPhase;

// Records what the game was told, one word a call.
class Journal : public runtime::InputSink {
  public:
    // Each coordinate is cut to a whole number before it is written, so the tables can state exact
    // text: a finger at 0.25, 0.1 in the 1000 by 500 window becomes "250,50" although 0.1f times
    // 500 need not be exactly 50.
    void touch(TouchPhase phase, engine::Vec2 at) override {
        // The phase's numeric value picks the word, so these must stand in the order of
        // TouchPhase's enumerators. A phase added there needs a word here too, or the index runs
        // past the end of the array.
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        calls.push_back(std::string(names[static_cast<int>(phase)]) + " " +
                        std::to_string(static_cast<int>(at.x)) + "," +
                        std::to_string(static_cast<int>(at.y)));
    }
    // Press and release are both written down, so a release without its press, or a key repeat
    // told as a second press, makes the lists differ.
    void backKey(bool pressed) override { calls.push_back(pressed ? "back down" : "back up"); }
    void enterBackground() override { calls.push_back("background"); }
    void enterForeground() override { calls.push_back("foreground"); }
    void resized(int w, int h) override {
        calls.push_back("resized " + std::to_string(w) + "x" + std::to_string(h));
    }
    void quit() override { calls.push_back("quit"); }

    // In the order the calls came. The tests compare the whole list, so one call too many fails a
    // case just as a missing one does.
    std::vector<std::string> calls;
};

// A `which` of 0 stands for a real mouse. Passing SDL_TOUCH_MOUSEID instead makes the event one
// that SDL derived from a finger, which the router has to tell apart from a second touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseDown(int x, int y) {
    return mouseButton(SDL_MOUSEBUTTONDOWN, x, y);
}
SDL_Event mouseUp(int x, int y) {
    return mouseButton(SDL_MOUSEBUTTONUP, x, y);
}
// Motion is filled in through its own member of the SDL_Event union, so `which` has to be set here
// separately from the one of the button events.
SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// SDL gives a finger's place as a fraction of the window, not in pixels: 0.5, 0.5 in a window of
// 1000 by 500 is 500,250. A finger is known by `device` and `id` together, and SDL_MOUSE_TOUCHID
// as the device marks one that SDL derived from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// A `repeat` other than 0 is the keyboard repeating a key that is still held. The Escape case
// sends one between press and release and expects no second "back down".
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}
// The two numbers carry the new width and height for a size change; the other window events in the
// table leave them at 0.
SDL_Event window(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}
SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// One row of the table: `mouseIsTouch` goes to the router's constructor, `events` are handled in
// order, and `told` is the complete list of calls expected, empty where the game must hear
// nothing.
struct Case {
    const char* name;
    bool mouseIsTouch;
    std::vector<SDL_Event> events;
    std::vector<std::string> told;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// namespace of Case. With it a failing case is shown by name instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class InputRouterTest : public ::testing::TestWithParam<Case> {};

TEST_P(InputRouterTest, TellsTheGameWhatHappened) {
    const Case& c = GetParam();
    Journal journal;
    runtime::InputRouter router(journal, c.mouseIsTouch);
    // The size must be known before the first event: finger fractions are scaled by it and mouse
    // positions are judged inside or outside by it. The numbers expected in the table rest on 1000
    // by 500.
    router.setWindowSize(1000, 500);
    for (const SDL_Event& e : c.events) router.handle(e);
    EXPECT_EQ(journal.calls, c.told);
}

// A cancel is told at the last place the game knew, not where the pointer went: after a press at
// 10,20 the move to 1200,40 gives "cancelled 10,20", and the later release and leave event add
// nothing. Pixels run from 0 to 999 across, so x = 1000 is already outside, as is y = -1. Going to
// the background cancels the touch first, and a finger pressed before the return is not heard.
// Paired background events are told once, but quit is told for each of its two events.
const Case kCases[] = {
    {"MouseIsTheTouch",
     true,
     {mouseDown(10, 20), mouseMove(30, 40), mouseUp(30, 40), mouseMove(50, 50)},
     {"began 10,20", "moved 30,40", "ended 30,40"}},
    {"OtherMouseButtonsAreNoTouch",
     true,
     {mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT), mouseMove(6, 6)},
     {}},
    {"TheMouseLeavingTheWindowCancels",
     true,
     {mouseDown(10, 20), mouseMove(1200, 40), mouseUp(1200, 40), window(SDL_WINDOWEVENT_LEAVE)},
     {"began 10,20", "cancelled 10,20"}},
    // A press held by the window that is let go outside it, with no move
    // there first, was told to the game as a touch ending off the canvas.
    {"AReleaseOutsideTheWindowCancels",
     true,
     {mouseDown(10, 20), mouseUp(1000, 40), mouseDown(30, 40), mouseUp(30, -1)},
     {"began 10,20", "cancelled 10,20", "began 30,40", "cancelled 30,40"}},
    {"FingersArePlacedOnTheWindow",
     false,
     {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 7, 0.25f, 0.1f),
      finger(SDL_FINGERUP, 7, 0.25f, 0.1f)},
     {"began 500,250", "moved 250,50", "ended 250,50"}},
    {"FurtherFingersAreIgnoredWhileTheFirstIsDown",
     false,
     {finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f),
      finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f), finger(SDL_FINGERUP, 2, 0.8f, 0.8f),
      finger(SDL_FINGERMOTION, 1, 0.2f, 0.2f), finger(SDL_FINGERUP, 1, 0.2f, 0.2f),
      finger(SDL_FINGERDOWN, 2, 0.6f, 0.6f)},
     {"began 100,50", "moved 200,100", "ended 200,100", "began 600,300"}},
    // Fingers were told apart by their number alone: the first finger of a
    // second touch device moved and ended the touch of the first device's.
    {"TheSameNumberOnAnotherTouchDeviceIsAnotherFinger",
     false,
     {finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, 1), finger(SDL_FINGERDOWN, 0, 0.9f, 0.9f, 2),
      finger(SDL_FINGERMOTION, 0, 0.8f, 0.8f, 2), finger(SDL_FINGERUP, 0, 0.8f, 0.8f, 2),
      finger(SDL_FINGERMOTION, 0, 0.2f, 0.2f, 1), finger(SDL_FINGERUP, 0, 0.2f, 0.2f, 1)},
     {"began 100,50", "moved 200,100", "ended 200,100"}},
    {"AFingerAndItsSyntheticMouseAreOneTouch",
     true,
     {finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f),
      mouseButton(SDL_MOUSEBUTTONDOWN, 500, 250, SDL_TOUCH_MOUSEID),
      mouseMove(510, 260, SDL_TOUCH_MOUSEID),
      mouseButton(SDL_MOUSEBUTTONUP, 510, 260, SDL_TOUCH_MOUSEID),
      finger(SDL_FINGERUP, 3, 0.5f, 0.5f)},
     {"began 500,250", "ended 500,250"}},
    {"AMouseAndItsSyntheticFingerAreOneTouch",
     true,
     {mouseDown(10, 10), finger(SDL_FINGERDOWN, 0, 0.01f, 0.02f, SDL_MOUSE_TOUCHID),
      finger(SDL_FINGERUP, 0, 0.01f, 0.02f, SDL_MOUSE_TOUCHID), mouseUp(10, 10)},
     {"began 10,10", "ended 10,10"}},
    {"WhileAFingerIsDownTheMouseIsIgnored",
     true,
     {finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), mouseDown(700, 300), mouseUp(700, 300),
      finger(SDL_FINGERUP, 1, 0.1f, 0.1f)},
     {"began 100,50", "ended 100,50"}},
    {"BackKeyFromEscapeBackspaceAndAndroidsBackButton",
     true,
     {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, 1), key(SDL_KEYUP, SDLK_ESCAPE),
      key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYUP, SDLK_BACKSPACE),
      key(SDL_KEYDOWN, SDLK_AC_BACK), key(SDL_KEYUP, SDLK_AC_BACK), key(SDL_KEYDOWN, SDLK_a)},
     {"back down", "back up", "back down", "back up", "back down", "back up"}},
    {"ApplicationEventsAreToldOnceEach",
     false,
     {finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), plain(SDL_APP_WILLENTERBACKGROUND),
      plain(SDL_APP_DIDENTERBACKGROUND), finger(SDL_FINGERUP, 1, 0.1f, 0.1f),
      finger(SDL_FINGERDOWN, 2, 0.3f, 0.3f), plain(SDL_APP_WILLENTERFOREGROUND),
      plain(SDL_APP_DIDENTERFOREGROUND), finger(SDL_FINGERDOWN, 2, 0.3f, 0.3f)},
     {"began 100,50", "cancelled 100,50", "background", "foreground", "began 300,150"}},
    {"MinimisingIsTheBackground",
     true,
     {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_HIDDEN),
      window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_SHOWN)},
     {"background", "foreground"}},
    {"LosingFocusCancelsAnyTouch",
     false,
     {finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), window(SDL_WINDOWEVENT_LEAVE),
      window(SDL_WINDOWEVENT_FOCUS_LOST), finger(SDL_FINGERUP, 1, 0.1f, 0.1f)},
     {"began 100,50", "cancelled 100,50"}},
    {"ANewWindowSizePlacesLaterFingers",
     false,
     {window(SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100), finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)},
     {"resized 200x100", "began 100,50"}},
    {"QuitAndTermination", true, {plain(SDL_QUIT), plain(SDL_APP_TERMINATING)}, {"quit", "quit"}},
};

// The name of each row becomes the last part of its test's name, so a single row can be run with a
// filter.
INSTANTIATE_TEST_SUITE_P(Events, InputRouterTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& test) {
                             // GoogleTest requires these names to be unique within the suite and
                             // free of spaces and punctuation, which binds the `name` of every row
                             // added.
                             return std::string(test.param.name);
                         });

}  // namespace

// X may leave a release outside the window unsent; SDL then takes the button
// for held and drops the next press as no change, so the child's next tap did
// nothing. Between frames the runtime tells the router what SDL believes of the
// left button and what the display says.
struct Step {
    // Chooses which members count: `event` when false, the button states and position when true.
    bool isFrame;
    SDL_Event event;
    // What SDL believes of the left button, and what the display reports. The lost release shows
    // as the first being true while the second is false.
    bool sdlHeld, reallyHeld;
    // The pointer's position handed over with the states. It matters where a frame itself begins a
    // touch, since no press event brings a position then.
    int x, y;
};
Step sdl(SDL_Event e) {
    return {false, e, false, false, 0, 0};
}
// The position may be left at 0,0 in steps that are expected to begin no touch. The empty event
// only fills the member and is never handed to the router.
Step frame(bool sdlHeld, bool reallyHeld, int x = 0, int y = 0) {
    return {true, SDL_Event{}, sdlHeld, reallyHeld, x, y};
}

// As Case, but with frames between the events, because these outcomes depend on what is polled and
// when. The mouse is the touch in all of them.
struct ButtonCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> told;
};

void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class MissedReleaseTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MissedReleaseTest, ThePressAfterAReleaseSDLMissedStillReachesTheGame) {
    const ButtonCase& c = GetParam();
    Journal journal;
    runtime::InputRouter router(journal, true);
    router.setWindowSize(1000, 500);
    for (const Step& s : c.steps) {
        // Frames and events reach the one router strictly in the order listed; moving a frame past
        // an event would describe another situation.
        if (s.isFrame)
            router.mouseButtonState(s.sdlHeld, s.reallyHeld,
                                    engine::Vec2(static_cast<float>(s.x), static_cast<float>(s.y)));
        else
            router.handle(s.event);
    }
    EXPECT_EQ(journal.calls, c.told);
}

// A drag out of the window (cancelled), its release lost: SDL goes on
// believing the button held.
const std::vector<Step> kLostRelease = {sdl(mouseDown(47, 121)), frame(true, true),
                                        sdl(mouseMove(1100, 300)), frame(true, false),
                                        frame(true, false)};

// Works on a copy, so the shared opening steps stay unchanged for the next row that begins with
// them.
std::vector<Step> after(const std::vector<Step>& first, const std::vector<Step>& then) {
    std::vector<Step> all = first;
    all.insert(all.end(), then.begin(), then.end());
    return all;
}

// The rows differ in whether a frame saw the button really up. One such frame during a live touch
// ends nothing: the release event that follows gives "ended 30,40". After a cancel, up and then
// held again at 50,60 begins a touch there without any press event. With the button held in every
// frame, the same return into the window and release tell nothing. kLostRelease has to be defined
// above this table, which reads it during static initialisation.
const ButtonCase kButtonCases[] = {
    {"AReleaseOneFrameLateIsAnOrdinaryRelease",
     {sdl(mouseDown(10, 20)), frame(true, true), frame(true, false), sdl(mouseUp(30, 40)),
      frame(false, false)},
     {"began 10,20", "ended 30,40"}},
    {"APressHeldAfterTheLostReleaseBeginsWhereTheButtonWentDown",
     after(kLostRelease, {frame(true, true, 47, 121), sdl(mouseMove(60, 130)),
                          sdl(mouseUp(60, 130)), frame(false, false)}),
     {"began 47,121", "cancelled 47,121", "began 47,121", "moved 60,130", "ended 60,130"}},
    {"APressAndReleaseWithinAFrameAfterTheLostReleaseIsATapWhereItWasLetGo",
     after(kLostRelease, {sdl(mouseMove(60, 130)), sdl(mouseUp(60, 130)), frame(false, false)}),
     {"began 47,121", "cancelled 47,121", "began 60,130", "ended 60,130"}},
    {"UpAndDownAgainWithNoEventFromSDLIsTheDroppedPress",
     {sdl(mouseDown(47, 121)), sdl(mouseMove(1100, 300)), frame(true, false),
      frame(true, true, 50, 60), sdl(mouseUp(50, 60))},
     {"began 47,121", "cancelled 47,121", "began 50,60", "ended 50,60"}},
    // Held all along: coming back into the window and letting go there is no tap.
    {"ComingBackHeldAndLettingGoInsideTellsNothing",
     {sdl(mouseDown(47, 121)), sdl(mouseMove(1100, 300)), frame(true, true),
      sdl(mouseMove(60, 130)), frame(true, true), sdl(mouseUp(60, 130)), frame(false, false)},
     {"began 47,121", "cancelled 47,121"}},
};

// The row names obey the same naming rules as those of the first table.
INSTANTIATE_TEST_SUITE_P(Button, MissedReleaseTest, ::testing::ValuesIn(kButtonCases),
                         [](const ::testing::TestParamInfo<ButtonCase>& test) {
                             return std::string(test.param.name);
                         });
