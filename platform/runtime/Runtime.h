#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Event.h"

class GameApp;

namespace engine {
class SdlRenderer;
class View;
struct FrameSample;
}  // namespace engine

namespace runtime {

// How a platform wants the game run.
struct RuntimeSettings {
    // No window system: draw offscreen (GLES2 over EGL, as on Android), no vsync.
    bool offscreen = false;
    // Step the game by exactly one frame interval a frame, whatever the wall
    // clock says, so that the same input gives the same frames.
    bool fixedClock = false;
    // The display's frame interval: the fixed clock's step, the pace kept
    // without vsync, and the director's animation interval (each frame's
    // upload budget is its share).
    double frameInterval = 1.0 / 60.0;
    // The mouse is the touch (the desktop); fingers always are.
    bool mouseIsTouch = true;
    // The wall clock the loop reads, in ticks of SDL's performance counter: a
    // test may stand in one of its own to make a frame as slow as it likes.
    std::function<Uint64()> counter = SDL_GetPerformanceCounter;
};

// Where a platform joins the loop; every hook runs on the main thread.
class RuntimeHooks {
  public:
    virtual ~RuntimeHooks() = default;
    // True takes the event away from the game (an overlay in front of it).
    virtual bool takeEvent(const SDL_Event&) { return false; }
    // An overlay covers the game: a touch the game has down is cancelled, so
    // every touch that began gets its end even when the overlay takes the release.
    virtual bool coversGame() { return false; }
    // The game was given a touch (in design points) or the back key.
    virtual void touchGiven(engine::TouchPhase, engine::Vec2, double /*seconds*/) {}
    virtual void backKeyGiven(bool /*pressed*/, double /*seconds*/) {}
    // The app went into the background (true) or came back (false).
    virtual void lifecycleGiven(bool /*background*/, double /*seconds*/) {}
    // Before the game's frame: its number (from 0) and its start on the game clock.
    virtual void beforeFrame(long /*frame*/, double /*seconds*/, double /*dt*/) {}
    // False steps the frame (its number and its end on the game clock) without
    // drawing or showing it, and without the drawing hooks below: for runs that
    // look at no frame but a few. The game's state never depends on drawing.
    virtual bool drawsFrame(long /*frame*/, double /*end*/) { return true; }
    // True when a drawn frame must show the game (a screenshot is taken of
    // it): it is not one of the start's frames held at the clear colour.
    virtual bool mustShow(long /*frame*/, double /*end*/) { return false; }
    // Draws over the game's frame; counted in the frame's update time.
    virtual void drawOver(SDL_Renderer*) {}
    // After the game drew and before the frame is shown: frames done, game time.
    virtual void afterDraw(SDL_Renderer*, long /*frames*/, double /*seconds*/) {}
    // The frame was shown: its number, start on the game clock and times.
    virtual void framePresented(engine::FrameSample&, const engine::SdlRenderer&) {}
    // False ends the loop after this frame.
    virtual bool keepRunning(long /*frames*/, double /*seconds*/) { return true; }
};

inline constexpr double kFrameStep = 1.0 / 60.0;  // the interval unless set

// One SDL2 runtime for every platform: the window and renderer made through
// the app's surface hook when the app asks for its view, the launch sequence,
// and the frame loop: events become touches, the back key, background,
// foreground and quit; then the director's frame (in its documented order)
// draws, and the frame is shown. SDL must be initialised with video.
class Runtime {
  public:
    explicit Runtime(RuntimeSettings settings);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The surface hook, a window view for the director, the launch handler,
    // then what was handed to the main thread between two runs; the calling
    // thread becomes the game's main thread, must run the frames and destroys
    // the runtime, which ends the run. False (logged) when nothing can be drawn.
    bool launch(GameApp& app, const std::string& title = "Pinwheel");
    // Runs frames until quit or until the hooks stop it; returns the frames run.
    // The loop of a platform that owns it (the desktop, Android): start, then
    // step and keep the pace (60 a second without vsync, idle in the
    // background), then finish.
    long run(GameApp& app, RuntimeHooks& hooks);

    // For a host that owns the loop and calls once a frame (a browser's
    // animation frame): start a run with these hooks (they must outlive it),
    // step once per frame until step says the run is over, then finish, which
    // returns the frames run. Each step is one whole frame: events, the
    // director's frame in its order, the drawing and its showing.
    void start(GameApp& app, RuntimeHooks& hooks);
    bool step();
    long finish();
    // No frame is to be shown now: the app is in the background.
    bool inBackground() const;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    const std::string& rendererName() const { return rendererName_; }
    bool vsync() const { return vsync_; }

  private:
    class Sink;
    struct Loop;
    double advanceClock(Loop& loop);
    void deliverEvents(Loop& loop);
    void checkMouseButton(Loop& loop);
    void runFrame(Loop& loop, double dt);
    bool openWindow(const std::string& title);
    void makeRenderer();

    RuntimeSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    engine::View* view_ = nullptr;
    std::unique_ptr<engine::SdlRenderer> drawing_;
    std::unique_ptr<Loop> loop_;  // between start and finish
    bool vsync_ = false;
    bool launched_ = false;
    std::string rendererName_;
};

}  // namespace runtime
