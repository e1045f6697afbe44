#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <atomic>

#include "app/GameApp.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "engine/render/FrameTrace.h"
#include "engine/render/SdlRenderer.h"
#include "platform/runtime/InputRouter.h"

using engine::Director;

namespace runtime {

namespace {
// The window opens at the design canvas's size, a pixel a point, until the player resizes it.
constexpr int kWindowWidth = static_cast<int>(engine::kDesignSize.width);
constexpr int kWindowHeight = static_cast<int>(engine::kDesignSize.height);
// On the wall clock a frame steps the game by the time since the last, but
// by no more than this: after a stall (a window dragged, a slow frame) the
// drive-ins and timers go on from where they were instead of leaping.
constexpr double kLongestStep = 0.25;
// A start shows the clear colour (as the window did before it) for at most
// this many frames while its first scene's pictures go up within the upload
// budget, rather than all in its first frame. Each held frame takes a
// budget's worth (or what proves broken) off the list: the loading screen
// needs one.
constexpr long kMostHeldFrames = 8;

// The game's time on a fixed clock, for the log: a headless run plays minutes
// in seconds of the wall's, so the log counts a line's repeats by the game's
// seconds and the same run writes the same log however fast it goes.
std::atomic<double> fixedClockSeconds{0};

// SDL shows a software renderer's window surface through a GL texture of its
// own unless told not to: a hidden GL pass under the "software" renderer
// (llvmpipe's threads and about 90 MB where GL itself is drawn in software).
void drawSoftwareWithoutGl() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}
}  // namespace

// The game's side of the router, for one run of the loop.
class Runtime::Sink : public InputSink {
  public:
    Sink(Runtime& runtime, GameApp& app, RuntimeHooks& hooks)
        : runtime_(runtime), app_(app), hooks_(hooks) {}

    void touch(engine::TouchPhase phase, engine::Vec2 pixel) override {
        const engine::Vec2 design = Director::getInstance()->queueTouch(phase, 0, pixel);
        hooks_.touchGiven(phase, design, seconds);
    }
    void backKey(bool pressed) override {
        Director::getInstance()->queueKey(engine::KeyCode::KEY_BACK, pressed);
        hooks_.backKeyGiven(pressed, seconds);
    }
    void enterBackground() override {
        engine::log("app: into the background");
        app_.applicationDidEnterBackground();
        hooks_.lifecycleGiven(true, seconds);
    }
    void enterForeground() override {
        engine::log("app: back to the foreground");
        app_.applicationWillEnterForeground();
        hooks_.lifecycleGiven(false, seconds);
    }
    void resized(int width, int height) override {
        if (runtime_.view_)
            runtime_.view_->setFrameSize(
                engine::Size(static_cast<float>(width), static_cast<float>(height)));
    }
    void quit() override { quitting = true; }

    double seconds = 0;  // the start of the frame being prepared
    bool quitting = false;

  private:
    Runtime& runtime_;
    GameApp& app_;
    RuntimeHooks& hooks_;
};

// What a run keeps from one frame to the next.
struct Runtime::Loop {
    Loop(Runtime& runtime, GameApp& app, RuntimeHooks& given, bool mouseIsTouch)
        : hooks(given), sink(runtime, app, given), router(sink, mouseIsTouch) {}

    RuntimeHooks& hooks;
    Sink sink;
    InputRouter router;
    long frame = 0;
    long held = 0;       // the first frames shown at the clear colour
    double elapsed = 0;  // the game clock
    Uint64 last = 0;     // the wall clock at the last frame's start
    Uint64 began = 0;    // the wall clock at this frame's start
    bool over = false;
};

Runtime::Runtime(RuntimeSettings settings) : settings_(settings) {}

Runtime::~Runtime() {
    // The run is over: this thread is no longer the game's, and a thread made
    // from now on may come to carry its id.
    if (launched_) engine::clearMainThread();
    Director* director = Director::getInstance();
    if (drawing_ && director->getRenderer() == drawing_.get()) director->setRenderer(nullptr);
    drawing_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void Runtime::makeRenderer() {
    // Whenever a driver is forced SDL stops batching unless asked to.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced && SDL_strcasecmp(forced, "software") == 0) drawSoftwareWithoutGl();
    if (settings_.offscreen) {
        // Offscreen with EGL gives the GLES2 renderer Android uses.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        vsync_ = false;
    } else {
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        vsync_ = renderer_ != nullptr;
    }
    if (!renderer_) {
        engine::log("runtime: no accelerated renderer (%s), drawing in software", SDL_GetError());
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        drawSoftwareWithoutGl();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        vsync_ = false;
    }
}

bool Runtime::openWindow(const std::string& title) {
    const engine::SurfaceAttributes surface = engine::View::getSurfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, surface.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, surface.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, surface.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, surface.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, surface.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, surface.stencil);
    // Hidden until it has its renderer: SDL makes the window anew for a GL
    // renderer, hiding and showing it, which the game would take for a trip
    // into the background and back (and a recording would keep).
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWindowWidth, kWindowHeight, flags);
    if (!window_) {
        engine::log("runtime: cannot open a window: %s", SDL_GetError());
        return false;
    }
    makeRenderer();
    if (!renderer_) {
        engine::log("runtime: cannot draw: %s", SDL_GetError());
        return false;
    }
    SDL_ShowWindow(window_);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer_, &info);
    rendererName_ = info.name;
    // SDL's software renderer says it waits for vsync when asked to, and
    // does not: the loop keeps the pace itself there.
    if (info.flags & SDL_RENDERER_SOFTWARE) vsync_ = false;
    engine::log("runtime: drawing with the %s renderer%s", info.name, vsync_ ? " (vsync)" : "");
    return true;
}

bool Runtime::launch(GameApp& app, const std::string& title) {
    // This thread launches the game and runs its frames: it is the game's main
    // thread now, even if another ran it before (SDL_main again, on a new thread).
    engine::markMainThread();
    launched_ = true;
    Director* director = Director::getInstance();
    director->setViewFactory([this](const std::string& asked) -> std::unique_ptr<engine::View> {
        if (!window_ && !openWindow(asked)) return std::make_unique<engine::View>(asked);
        int w = kWindowWidth, h = kWindowHeight;
        SDL_GetWindowSize(window_, &w, &h);
        auto view = std::make_unique<engine::View>(
            asked, engine::Size(static_cast<float>(w), static_cast<float>(h)));
        view_ = view.get();
        return view;
    });
    app.initGLContextAttrs();
    app.applicationDidFinishLaunching();
    director->setAnimationInterval(settings_.frameInterval);
    // The game kept a view of its own: give it a window all the same.
    if (!window_ && !openWindow(title)) return false;
    if (!renderer_) return false;
    drawing_ = std::make_unique<engine::SdlRenderer>(renderer_);
    director->setRenderer(drawing_.get());
    // What reached the game between two runs (a host's reward call back)
    // waited for this run's services: it lands now, before the first frame.
    engine::mainThread().drain();
    return true;
}

long Runtime::run(GameApp& app, RuntimeHooks& hooks) {
    start(app, hooks);
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    while (step()) {
        if (settings_.offscreen) continue;
        // In the background there is nothing to show: wait for the way back.
        if (inBackground()) SDL_WaitEventTimeout(nullptr, 100);
        // Without vsync a window would spin: keep to the frame rate.
        if (!vsync_) {
            double spent = static_cast<double>(settings_.counter() - loop_->began) / ticks;
            if (spent < settings_.frameInterval)
                SDL_Delay(static_cast<Uint32>((settings_.frameInterval - spent) * 1000));
        }
    }
    return finish();
}

void Runtime::start(GameApp& app, RuntimeHooks& hooks) {
    // The mouse is held by the window while a button is down: without that a
    // release outside it can go unseen, and SDL, still taking the button for
    // held, drops the next press. Held, the mouse reports where it went, so
    // the router still sees a press leave the window.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    loop_ = std::make_unique<Loop>(*this, app, hooks, settings_.mouseIsTouch);
    int w = kWindowWidth, h = kWindowHeight;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    loop_->router.setWindowSize(w, h);
    if (settings_.fixedClock) {
        fixedClockSeconds.store(0);
        engine::setLogClock([] { return fixedClockSeconds.load(); });
    }
    loop_->last = settings_.counter();
}

bool Runtime::step() {
    Loop& loop = *loop_;
    if (loop.over) return false;
    const double dt = advanceClock(loop);
    deliverEvents(loop);
    if (loop.sink.quitting) {
        loop.over = true;
        return false;
    }
    runFrame(loop, dt);
    loop.over = !loop.hooks.keepRunning(loop.frame, loop.elapsed);
    return !loop.over;
}

// The step of this frame: the fixed interval, or the time since the last frame
// (at most kLongestStep, so a stall does not leap the game ahead).
double Runtime::advanceClock(Loop& loop) {
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    const double interval = settings_.frameInterval;
    Uint64 now = settings_.counter();
    loop.began = now;
    double dt = settings_.fixedClock
                    ? interval
                    : std::min(kLongestStep, static_cast<double>(now - loop.last) / ticks);
    loop.last = now;
    loop.sink.seconds =
        settings_.fixedClock ? static_cast<double>(loop.frame) * interval : loop.elapsed;
    if (settings_.fixedClock) fixedClockSeconds.store(loop.sink.seconds);
    return dt;
}

// SDL's events since the last frame, to the hooks first and then the router.
void Runtime::deliverEvents(Loop& loop) {
    if (loop.hooks.coversGame()) loop.router.cancelTouch();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // A lost GPU context (Android puts one away in the background):
        // every live texture is made again from its source, by name.
        if (event.type == SDL_RENDER_DEVICE_RESET) {
            engine::log("runtime: the GPU context was lost, textures are made again");
            drawing_->recreateTextures();
            continue;
        }
        if (event.type == SDL_RENDER_TARGETS_RESET) {
            drawing_->recreateTargets();
            continue;
        }
        bool ending = event.type == SDL_QUIT || event.type == SDL_APP_TERMINATING;
        if (ending || !loop.hooks.takeEvent(event)) loop.router.handle(event);
    }
    checkMouseButton(loop);
}

// What SDL believes of the left button against what the display says, for the
// router to make good a release SDL missed. Asks the display only while SDL
// takes the button for held.
void Runtime::checkMouseButton(Loop& loop) {
    if (!settings_.mouseIsTouch || !window_) return;
    const bool sdlHeld = (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
    if (!sdlHeld) {
        loop.router.mouseButtonState(false, false, {});
        return;
    }
    int x = 0, y = 0, left = 0, top = 0;
    const bool reallyHeld = (SDL_GetGlobalMouseState(&x, &y) & SDL_BUTTON_LMASK) != 0;
    SDL_GetWindowPosition(window_, &left, &top);
    loop.router.mouseButtonState(
        true, reallyHeld, engine::Vec2(static_cast<float>(x - left), static_cast<float>(y - top)));
}

// The director's frame, drawn and presented unless the hooks skip drawing it,
// timed for the trace. The first frames of a start may be held at the clear
// colour while the first scene's pictures go up.
void Runtime::runFrame(Loop& loop, double dt) {
    Director* director = Director::getInstance();
    RuntimeHooks& hooks = loop.hooks;
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    auto msSince = [this, ticks](Uint64 start) {
        return static_cast<double>(settings_.counter() - start) * 1000.0 / ticks;
    };
    const long frame = loop.frame;
    engine::FrameSample sample;
    sample.frame = frame;
    sample.seconds = director->getTotalTime();
    const Uint64 frameBegin = settings_.counter();
    const double end = settings_.fixedClock
                           ? static_cast<double>(frame + 1) * settings_.frameInterval
                           : loop.elapsed + dt;
    hooks.beforeFrame(frame, loop.sink.seconds, dt);
    const bool drawn = hooks.drawsFrame(frame, end);
    if (drawn && loop.held == frame && loop.held < kMostHeldFrames && !hooks.mustShow(frame, end) &&
        drawing_->bytesToUpload() > drawing_->uploadBudget()) {
        drawing_->holdNextFrame();
        ++loop.held;
    }
    director->mainLoop(dt, drawn);  // the frame, in the director's order
    if (drawn) {
        hooks.drawOver(renderer_);
        sample.drawMs = drawing_->lastFrameStats().drawMs;
    }
    sample.updateMs = std::max(0.0, msSince(frameBegin) - sample.drawMs);
    loop.frame = frame + 1;
    loop.elapsed = end;
    if (!drawn) return;
    hooks.afterDraw(renderer_, loop.frame, loop.elapsed);
    const Uint64 presentBegin = settings_.counter();
    drawing_->present();
    sample.presentMs = msSince(presentBegin);
    hooks.framePresented(sample, *drawing_);
}

long Runtime::finish() {
    const long frames = loop_ ? loop_->frame : 0;
    loop_.reset();
    engine::log("runtime: quitting after %ld frames", frames);
    if (settings_.fixedClock) engine::setLogClock(nullptr);
    return frames;
}

bool Runtime::inBackground() const {
    return loop_ && loop_->router.inBackground();
}

}  // namespace runtime
