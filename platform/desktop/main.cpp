// The desktop game: a window (or an offscreen target when headless), the
// mouse as one touch, Escape and Backspace as the back key, and the desktop
// stand-ins for the Android host and services.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "bridge/HostLookup.h"
#include "engine/audio/SdlAudio.h"
#include "engine/core/AssetPath.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/device/DesktopDevice.h"
#include "engine/http/CurlHttpClient.h"
#include "engine/image/TextureCache.h"
#include "engine/render/FrameTrace.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderer.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StorePath.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/InputScript.h"
#include "platform/desktop/Options.h"
#include "screens/FirstScene.h"

using engine::Director;
using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr double kStep = 1.0 / 60.0;

// The log file in the user's data folder; the previous run's is kept once.
class LogFile {
  public:
    LogFile() {
        path_ = engine::userDataFolder() + "pinwheel.log";
        std::rename(path_.c_str(), (path_ + ".old").c_str());
        file_ = std::fopen(path_.c_str(), "w");
        if (file_) {
            sink_ = engine::addLogSink([this](const std::string& line) {
                std::fputs(line.c_str(), file_);
                std::fputc('\n', file_);
                std::fflush(file_);
            });
        }
    }
    ~LogFile() {
        if (sink_ >= 0) engine::removeLogSink(sink_);
        if (file_) std::fclose(file_);
    }
    const std::string& path() const { return path_; }
    bool open() const { return file_ != nullptr; }

  private:
    std::string path_;
    std::FILE* file_ = nullptr;
    int sink_ = -1;
};

// The window and what draws into it, made when the game asks for its view.
struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    engine::View* view = nullptr;
    bool vsync = false;
    std::string rendererName;
};

SDL_Renderer* makeRenderer(SDL_Window* window, bool headless, bool& vsync) {
    // Whenever a driver is forced SDL stops batching unless asked to.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        // Offscreen with EGL gives the GLES2 renderer Android uses.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        vsync = false;
    } else {
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        vsync = renderer != nullptr;
    }
    if (!renderer) {
        engine::log("desktop: no accelerated renderer (%s), drawing in software", SDL_GetError());
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        vsync = false;
    }
    return renderer;
}

bool openScreen(Screen& screen, const std::string& title, bool headless) {
    const engine::SurfaceAttributes surface = engine::View::getSurfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, surface.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, surface.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, surface.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, surface.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, surface.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, surface.stencil);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    screen.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     1024, 768, flags);
    if (!screen.window) {
        engine::log("desktop: cannot open a window: %s", SDL_GetError());
        return false;
    }
    screen.renderer = makeRenderer(screen.window, headless, screen.vsync);
    if (!screen.renderer) {
        engine::log("desktop: cannot draw: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(screen.renderer, &info);
    screen.rendererName = info.name;
    engine::log("desktop: drawing with the %s renderer%s", info.name,
                screen.vsync ? " (vsync)" : "");
    return true;
}

std::string inFolder(const std::string& folder, const std::string& file) {
    if (folder.empty() || (!file.empty() && file[0] == '/')) return file;
    return folder + (folder.back() == '/' ? "" : "/") + file;
}

// The mouse as the one touch of a touch screen.
class MouseTouch {
  public:
    MouseTouch(Director* director, std::FILE* record) : director_(director), record_(record) {}

    void press(Vec2 pixel, double seconds) { send(TouchPhase::BEGAN, pixel, seconds, true); }
    void drag(Vec2 pixel, double seconds) {
        if (down_) send(TouchPhase::MOVED, pixel, seconds, true);
    }
    void release(Vec2 pixel, double seconds) {
        if (down_) send(TouchPhase::ENDED, pixel, seconds, false);
    }
    // Leaving the window (or losing focus) while pressed.
    void cancel(double seconds) {
        if (down_) send(TouchPhase::CANCELLED, last_, seconds, false);
    }
    void key(bool pressed, double seconds) {
        director_->queueKey(engine::KeyCode::KEY_BACK, pressed);
        if (record_) {
            InputEvent e;
            e.seconds = seconds;
            e.kind = pressed ? InputEvent::Kind::KEY_DOWN : InputEvent::Kind::KEY_UP;
            write(e);
        }
    }

  private:
    void send(TouchPhase phase, Vec2 pixel, double seconds, bool down) {
        director_->queueTouch(phase, 0, pixel);
        last_ = pixel;
        down_ = down;
        if (!record_) return;
        static const InputEvent::Kind kinds[] = {InputEvent::Kind::DOWN, InputEvent::Kind::MOVE,
                                                 InputEvent::Kind::UP, InputEvent::Kind::CANCEL};
        InputEvent e;
        e.seconds = seconds;
        e.kind = kinds[static_cast<int>(phase)];
        e.at = director_->getOpenGLView()->viewToDesign(pixel);
        write(e);
    }
    void write(const InputEvent& e) {
        std::fprintf(record_, "%s\n", formatInputEvent(e).c_str());
        std::fflush(record_);
    }

    Director* director_;
    std::FILE* record_;
    bool down_ = false;
    Vec2 last_;
};

void deliver(Director* director, const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::DOWN:
            director->queueTouchAt(TouchPhase::BEGAN, 0, e.at);
            break;
        case InputEvent::Kind::MOVE:
            director->queueTouchAt(TouchPhase::MOVED, 0, e.at);
            break;
        case InputEvent::Kind::UP:
            director->queueTouchAt(TouchPhase::ENDED, 0, e.at);
            break;
        case InputEvent::Kind::CANCEL:
            director->queueTouchAt(TouchPhase::CANCELLED, 0, e.at);
            break;
        case InputEvent::Kind::BACK:
            director->queueKey(engine::KeyCode::KEY_BACK, true);
            director->queueKey(engine::KeyCode::KEY_BACK, false);
            break;
        case InputEvent::Kind::KEY_DOWN:
        case InputEvent::Kind::KEY_UP:
            director->queueKey(engine::KeyCode::KEY_BACK, e.kind == InputEvent::Kind::KEY_DOWN);
            break;
        case InputEvent::Kind::SHOT:
            break;
    }
}

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, &error)) {
        std::fprintf(stderr, "pinwheel: %s\n(pinwheel --help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }

    LogFile logFile;
    engine::setLogEcho(options.verbose);
    if (!logFile.open())
        std::fprintf(stderr, "pinwheel: cannot write the log %s\n", logFile.path().c_str());

    bool headless = options.headless;
    if (!headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("No display found: running headless.\n");
        headless = true;
    }
    if (headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // Leaving the window while pressed must cancel the touch, so no capture.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        if (headless) {
            std::fprintf(stderr, "pinwheel: SDL: %s\n", SDL_GetError());
            return 1;
        }
        std::printf("No window (%s): running headless.\n", SDL_GetError());
        headless = true;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            std::fprintf(stderr, "pinwheel: SDL: %s\n", SDL_GetError());
            return 1;
        }
    }

    // What to play back, if anything.
    std::vector<InputEvent> script;
    if (options.demo && !parseInputScript(demoScript(), script, &error)) {
        std::fprintf(stderr, "pinwheel: demo: %s\n", error.c_str());
        return 1;
    }
    if (!options.replay.empty() && !loadInputScript(options.replay, script, &error)) {
        std::fprintf(stderr, "pinwheel: %s\n", error.c_str());
        return 1;
    }
    std::FILE* record = nullptr;
    if (!options.record.empty()) {
        record = std::fopen(options.record.c_str(), "w");
        if (!record) {
            std::fprintf(stderr, "pinwheel: cannot write %s\n", options.record.c_str());
            return 1;
        }
        std::fprintf(record, "# pinwheel input: seconds event [x y] on the 1024x768 canvas\n");
    }
    // Headless runs, replays and recordings step on the fixed clock, so a
    // recording replays frame for frame.
    const bool fixedClock = headless || !script.empty() || record;
    // Headless without a limit: the script's length and a second, or 10 s.
    double runFor = options.seconds;
    long frameLimit = options.frames;
    if (headless && runFor < 0 && frameLimit < 0) {
        runFor = script.empty() ? 10.0 : script.back().seconds + 1.0;
        for (const auto& shot : options.screenshots)
            runFor = std::max(runFor, shot.seconds + kStep);
    }

    // Services.
    engine::setAssetSearchPath({options.assets});
    engine::setImages(std::make_unique<engine::TextureCache>());
    engine::setAudio(std::make_unique<engine::SdlAudio>());
    // The demo plays a child's whole wash; it must not touch the player's progress.
    if (options.demo && options.store.empty()) {
        engine::setStore(std::make_unique<engine::MemoryStore>());
    } else {
        engine::setStore(engine::openDesktopStore(options.store));
    }
    engine::setHttp(std::make_unique<engine::CurlHttpClient>());
    engine::setDevice(std::make_unique<engine::DesktopDevice>(options.language));
    DesktopHost host(options.scaleFactor, headless);
    setHost(&host);

    Director* director = Director::getInstance();
    Screen screen;
    director->setViewFactory([&](const std::string& title) -> engine::View* {
        if (!screen.window && !openScreen(screen, title, headless)) return new engine::View(title);
        int w = 1024, h = 768;
        SDL_GetWindowSize(screen.window, &w, &h);
        screen.view =
            new engine::View(title, engine::Size(static_cast<float>(w), static_cast<float>(h)));
        return screen.view;
    });

    GameApp::setFirstScene(&createFirstScene);
    GameApp app;
    app.initGLContextAttrs();
    app.applicationDidFinishLaunching();
    if (!screen.window) {
        // The game kept a view of its own: give it a window all the same.
        if (!openScreen(screen, "Pinwheel", headless)) return 1;
    }
    if (!screen.renderer) return 1;
    host.setWindow(screen.window);
    std::printf("Pinwheel: %s renderer%s; log in %s\n", screen.rendererName.c_str(),
                headless ? ", headless" : "", logFile.path().c_str());
    std::fflush(stdout);  // a script driving the game waits for this line

    int exitCode = 0;
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    {
        engine::SdlRenderer drawing(screen.renderer);
        director->setRenderer(&drawing);
        MouseTouch mouse(director, record);

        engine::FrameTrace trace;
        const bool tracing = !options.frameTimes.empty();
        if (tracing && !trace.open(options.frameTimes)) {
            std::fprintf(stderr, "pinwheel: cannot write %s\n", options.frameTimes.c_str());
            exitCode = 1;
        }
        auto msSince = [&ticks](Uint64 start) {
            return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / ticks;
        };

        std::vector<Options::Screenshot> shots = options.screenshots;
        for (const InputEvent& e : script) {
            if (e.kind == InputEvent::Kind::SHOT) shots.push_back({e.file, e.seconds});
        }
        std::vector<bool> taken(shots.size(), false);
        size_t nextEvent = 0;
        bool running = true;
        bool background = false;
        long frame = 0;
        double elapsed = 0;  // the clock of screenshots, limits and replays
        Uint64 last = SDL_GetPerformanceCounter();

        while (running) {
            Uint64 now = SDL_GetPerformanceCounter();
            double dt = fixedClock ? kStep : std::min(0.25, (now - last) / ticks);
            last = now;
            double frameStart = fixedClock ? frame * kStep : elapsed;

            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) {
                    running = false;
                    continue;
                }
                if (headless || host.handleEvent(event)) continue;
                switch (event.type) {
                    case SDL_MOUSEBUTTONDOWN:
                        if (event.button.button == SDL_BUTTON_LEFT)
                            mouse.press(Vec2(event.button.x, event.button.y), frameStart);
                        break;
                    case SDL_MOUSEMOTION: {
                        int w = 0, h = 0;
                        SDL_GetWindowSize(screen.window, &w, &h);
                        Vec2 at(event.motion.x, event.motion.y);
                        if (at.x < 0 || at.y < 0 || at.x >= w || at.y >= h) {
                            mouse.cancel(frameStart);
                        } else {
                            mouse.drag(at, frameStart);
                        }
                        break;
                    }
                    case SDL_MOUSEBUTTONUP:
                        if (event.button.button == SDL_BUTTON_LEFT)
                            mouse.release(Vec2(event.button.x, event.button.y), frameStart);
                        break;
                    case SDL_KEYDOWN:
                    case SDL_KEYUP:
                        if (isBackKey(event.key.keysym.sym) && !event.key.repeat)
                            mouse.key(event.type == SDL_KEYDOWN, frameStart);
                        break;
                    case SDL_WINDOWEVENT:
                        switch (event.window.event) {
                            case SDL_WINDOWEVENT_SIZE_CHANGED:
                                if (screen.view)
                                    screen.view->setFrameSize(
                                        engine::Size(static_cast<float>(event.window.data1),
                                                     static_cast<float>(event.window.data2)));
                                break;
                            case SDL_WINDOWEVENT_LEAVE:
                            case SDL_WINDOWEVENT_FOCUS_LOST:
                                mouse.cancel(frameStart);
                                break;
                            case SDL_WINDOWEVENT_MINIMIZED:
                            case SDL_WINDOWEVENT_HIDDEN:
                                if (!background) {
                                    background = true;
                                    mouse.cancel(frameStart);
                                    app.applicationDidEnterBackground();
                                }
                                break;
                            case SDL_WINDOWEVENT_RESTORED:
                            case SDL_WINDOWEVENT_SHOWN:
                            case SDL_WINDOWEVENT_MAXIMIZED:
                                if (background) {
                                    background = false;
                                    app.applicationWillEnterForeground();
                                }
                                break;
                            default:
                                break;
                        }
                        break;
                    default:
                        break;
                }
            }
            if (!running) break;

            while (nextEvent < script.size() && frameOfTime(script[nextEvent].seconds) <= frame)
                deliver(director, script[nextEvent++]);

            engine::FrameSample sample;
            sample.frame = frame;
            sample.seconds = director->getTotalTime();
            const Uint64 frameBegin = SDL_GetPerformanceCounter();
            host.update(dt);
            director->mainLoop(dt);  // draws
            host.drawOverlay(screen.renderer);
            sample.drawMs = drawing.lastFrameStats().drawMs;
            sample.updateMs = std::max(0.0, msSince(frameBegin) - sample.drawMs);
            ++frame;
            elapsed = fixedClock ? frame * kStep : elapsed + dt;

            for (size_t i = 0; i < shots.size(); ++i) {
                if (taken[i] || elapsed + 1e-9 < shots[i].seconds) continue;
                taken[i] = true;
                std::string path = inFolder(options.screenshotDir, shots[i].file);
                engine::SurfacePtr pixels = engine::readPixels(screen.renderer);
                if (pixels && engine::savePng(pixels.get(), path)) {
                    std::printf("screenshot at %.2f s: %s\n", shots[i].seconds, path.c_str());
                    engine::log("desktop: screenshot at %.2f s: %s", shots[i].seconds,
                                path.c_str());
                } else {
                    exitCode = 1;
                }
            }
            const Uint64 presentBegin = SDL_GetPerformanceCounter();
            drawing.present();
            if (tracing) {
                sample.presentMs = msSince(presentBegin);
                engine::noteTextures(sample, drawing);
                trace.add(sample);
            }

            if (frameLimit > 0 && frame >= frameLimit) running = false;
            if (runFor > 0 && elapsed + 1e-9 >= runFor) running = false;
            if (host.quitRequested()) running = false;
            if (!headless && background) SDL_WaitEventTimeout(nullptr, 100);
            // Without vsync a window would spin: keep to 60 frames a second.
            if (!headless && !screen.vsync) {
                double spent = (SDL_GetPerformanceCounter() - now) / ticks;
                if (spent < kStep) SDL_Delay(static_cast<Uint32>((kStep - spent) * 1000));
            }
        }
        for (size_t i = 0; i < shots.size(); ++i) {
            if (!taken[i]) {
                std::fprintf(stderr, "pinwheel: the run ended before the screenshot at %.2f s\n",
                             shots[i].seconds);
                exitCode = 1;
            }
        }
        engine::log("desktop: quitting after %ld frames", frame);
        if (tracing) std::printf("%s", trace.summaryText().c_str());
        // Scenes go before the services they use; the store is already
        // durable at each flush, so there is nothing left to write.
        director->reset();
        setHost(nullptr);
        engine::resetServices();
    }
    if (record) std::fclose(record);
    SDL_DestroyRenderer(screen.renderer);
    SDL_DestroyWindow(screen.window);
    SDL_Quit();
    return exitCode;
}
