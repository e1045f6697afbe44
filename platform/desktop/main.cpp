// The desktop game over the shared runtime: its command line, the desktop
// stand-ins for the Android host and services, record and replay, and
// screenshots.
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
#include "engine/http/CurlHttpClient.h"
#include "engine/image/TextureCache.h"
#include "engine/render/FrameTrace.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderer.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StorePath.h"
#include "platform/desktop/ContentPack.h"
#include "platform/desktop/DesktopDevice.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopStore.h"
#include "platform/desktop/InputScript.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/SeededDevice.h"
#include "platform/runtime/GameIdentity.h"
#include "platform/runtime/Runtime.h"
#include "screens/FirstScene.h"

using engine::Director;
using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr double kStep = runtime::kFrameStep;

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

std::string inFolder(const std::string& folder, const std::string& file) {
    if (folder.empty() || (!file.empty() && file[0] == '/')) return file;
    return folder + (folder.back() == '/' ? "" : "/") + file;
}

// What the desktop adds to the runtime's loop: the stand-in host's overlay,
// recording and replaying input, screenshots and the run's limits.
class DesktopLoop : public runtime::RuntimeHooks {
  public:
    DesktopLoop(const Options& options, GameApp& app, DesktopHost& host, bool headless,
                std::vector<InputEvent> script, std::FILE* record, double runFor)
        : options_(options),
          app_(app),
          host_(host),
          headless_(headless),
          script_(std::move(script)),
          record_(record),
          runFor_(runFor) {
        shots_ = options.screenshots;
        for (const InputEvent& e : script_) {
            if (e.kind == InputEvent::Kind::SHOT) shots_.push_back({e.file, e.seconds});
        }
        taken_.assign(shots_.size(), false);
    }

    // Headless there is no input but quitting; an advertisement takes it all.
    bool takeEvent(const SDL_Event& event) override {
        return headless_ || host_.handleEvent(event);
    }
    void touchGiven(TouchPhase phase, Vec2 design, double seconds) override {
        static const InputEvent::Kind kinds[] = {InputEvent::Kind::DOWN, InputEvent::Kind::MOVE,
                                                 InputEvent::Kind::UP, InputEvent::Kind::CANCEL};
        InputEvent e;
        e.seconds = seconds;
        e.kind = kinds[static_cast<int>(phase)];
        e.at = design;
        write(e);
    }
    void backKeyGiven(bool pressed, double seconds) override {
        InputEvent e;
        e.seconds = seconds;
        e.kind = pressed ? InputEvent::Kind::KEY_DOWN : InputEvent::Kind::KEY_UP;
        write(e);
    }
    void lifecycleGiven(bool background, double seconds) override {
        InputEvent e;
        e.seconds = seconds;
        e.kind = background ? InputEvent::Kind::BACKGROUND : InputEvent::Kind::FOREGROUND;
        write(e);
    }
    void beforeFrame(long frame, double, double dt) override {
        while (next_ < script_.size() && frameOfTime(script_[next_].seconds) <= frame)
            deliverInputEvent(script_[next_++], app_,
                              [this](float factor) { host_.setScaleFactor(factor); });
        host_.update(dt);
    }
    bool drawsFrame(long, double end) override {
        if (!options_.drawOnlyScreenshots) return true;
        for (size_t i = 0; i < shots_.size(); ++i)
            if (due(i, end)) return true;
        return false;
    }
    void drawOver(SDL_Renderer* renderer) override { host_.drawOverlay(renderer); }
    void afterDraw(SDL_Renderer* renderer, long, double elapsed) override {
        const Uint64 start = SDL_GetPerformanceCounter();
        shotThisFrame_ = false;
        for (size_t i = 0; i < shots_.size(); ++i) {
            if (!due(i, elapsed)) continue;
            taken_[i] = true;
            shotThisFrame_ = true;
            std::string path = inFolder(options_.screenshotDir, shots_[i].file);
            engine::SurfacePtr pixels = engine::readPixels(renderer);
            if (pixels && engine::savePng(pixels.get(), path)) {
                std::printf("screenshot at %.2f s: %s\n", shots_[i].seconds, path.c_str());
                engine::log("desktop: screenshot at %.2f s: %s", shots_[i].seconds, path.c_str());
            } else {
                failed_ = true;
            }
        }
        shotMs_ = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                  static_cast<double>(SDL_GetPerformanceFrequency());
    }
    void framePresented(engine::FrameSample& sample, const engine::SdlRenderer& drawing) override {
        if (!tracing_) return;
        engine::noteTextures(sample, drawing);
        // The trace keeps screenshot frames apart: a player never waits for one.
        sample.shot = shotThisFrame_;
        sample.shotMs = shotThisFrame_ ? shotMs_ : 0;
        trace_.add(sample);
    }
    bool keepRunning(long frames, double elapsed) override {
        if (options_.frames > 0 && frames >= options_.frames) return false;
        if (runFor_ > 0 && elapsed + engine::kTimeEpsilon >= runFor_) return false;
        return !host_.quitRequested();
    }

    // False (said on standard error) when the trace file cannot be written.
    bool openTrace(const std::string& path) {
        if (path.empty()) return true;
        tracing_ = true;
        auto* drawing = dynamic_cast<engine::SdlRenderer*>(Director::getInstance()->getRenderer());
        if (drawing) drawing->setCountingPixels(true);
        if (trace_.open(path)) return true;
        std::fprintf(stderr, "pinwheel: cannot write %s\n", path.c_str());
        return false;
    }
    void printTraceSummary() const {
        if (tracing_) std::printf("%s", trace_.summaryText().c_str());
    }

    // False when a screenshot could not be written or the run ended before it.
    bool allShotsTaken() {
        for (size_t i = 0; i < shots_.size(); ++i) {
            if (!taken_[i]) {
                std::fprintf(stderr, "pinwheel: the run ended before the screenshot at %.2f s\n",
                             shots_[i].seconds);
                failed_ = true;
            }
        }
        return !failed_;
    }

  private:
    // Screenshot i is of the frame that ends at or after its time.
    bool due(size_t i, double frameEnd) const {
        return !taken_[i] && frameEnd + engine::kTimeEpsilon >= shots_[i].seconds;
    }
    void write(const InputEvent& e) {
        if (!record_) return;
        std::fprintf(record_, "%s\n", formatInputEvent(e).c_str());
        std::fflush(record_);
    }

    const Options& options_;
    GameApp& app_;
    DesktopHost& host_;
    bool headless_;
    std::vector<InputEvent> script_;
    size_t next_ = 0;
    std::FILE* record_;
    double runFor_;
    std::vector<Options::Screenshot> shots_;
    std::vector<bool> taken_;
    bool failed_ = false;
    engine::FrameTrace trace_;
    bool tracing_ = false;
    bool shotThisFrame_ = false;
    double shotMs_ = 0;
};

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

    engine::setAppIdentity(gameIdentity());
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
    if (options.demo && !parseInputScript(demoScript(options.scaleFactor), script, &error)) {
        std::fprintf(stderr, "pinwheel: demo: %s\n", error.c_str());
        return 1;
    }
    if (!options.replay.empty() && !loadInputScript(options.replay, script, &error)) {
        std::fprintf(stderr, "pinwheel: %s\n", error.c_str());
        return 1;
    }
    // The random source: the command line's seed, else the replay's; a
    // recording without one draws a seed and writes it down for its replays.
    std::optional<std::uint32_t> seed = options.seed ? options.seed : seedOf(script);
    if (!seed && !options.record.empty()) seed = DesktopDevice().random();
    std::FILE* record = nullptr;
    if (!options.record.empty()) {
        record = std::fopen(options.record.c_str(), "w");
        if (!record) {
            std::fprintf(stderr, "pinwheel: cannot write %s\n", options.record.c_str());
            return 1;
        }
        std::fprintf(record, "# pinwheel input: seconds event [x y] on the 1024x768 canvas\n");
        InputEvent seedLine;
        seedLine.kind = InputEvent::Kind::SEED;
        seedLine.seed = *seed;
        std::fprintf(record, "%s\n", formatInputEvent(seedLine).c_str());
    }
    // Headless runs, replays and recordings step on the fixed clock, so a
    // recording replays frame for frame.
    const bool fixedClock = headless || !script.empty() || record;
    // Its chance repeats too: a headless run draws the same every time.
    if (!seed && fixedClock) seed = 1;
    // Headless without a limit: the script's length and a second, or 10 s.
    double runFor = options.seconds;
    long frameLimit = options.frames;
    if (headless && runFor < 0 && frameLimit < 0) {
        runFor = script.empty() ? 10.0 : script.back().seconds + 1.0;
        for (const auto& shot : options.screenshots)
            runFor = std::max(runFor, shot.seconds + kStep);
    }

    // Services. The content is a folder or a zip content pack.
    if (isContentPack(options.assets)) {
        std::string why;
        std::shared_ptr<ContentPack> pack = ContentPack::open(options.assets, &why);
        if (!pack) {
            std::fprintf(stderr, "pinwheel: %s\n", why.c_str());
            engine::log("desktop: %s", why.c_str());
            if (record) std::fclose(record);
            SDL_Quit();
            return 1;
        }
        engine::setAssetSources({pack});
    } else {
        engine::setAssetSearchPath({options.assets});
    }
    engine::setImages(std::make_unique<engine::TextureCache>());
    engine::setAudio(std::make_unique<engine::SdlAudio>());
    // The demo plays a child's whole wash; it must not touch the player's progress.
    if (options.demo && options.store.empty()) {
        engine::setStore(std::make_unique<engine::MemoryStore>());
    } else {
        engine::setStore(std::make_unique<engine::SqliteStore>(desktopStorePath(options.store)));
    }
    engine::setHttp(std::make_unique<engine::CurlHttpClient>());
    if (seed) {
        engine::log("desktop: random source seeded with %u", static_cast<unsigned>(*seed));
        engine::setDevice(std::make_unique<SeededDevice>(options.language, *seed));
    } else {
        engine::setDevice(std::make_unique<DesktopDevice>(options.language));
    }
    DesktopHost host(options.scaleFactor, headless);
    setHost(&host);

    GameApp::setFirstScene(&createFirstScene);
    GameApp app;
    runtime::RuntimeSettings settings;
    settings.offscreen = headless;
    settings.fixedClock = fixedClock;
    int exitCode = 0;
    {
        runtime::Runtime game(settings);
        if (!game.launch(app)) return 1;
        host.setWindow(game.window());
        std::printf("Pinwheel: %s renderer%s; log in %s\n", game.rendererName().c_str(),
                    headless ? ", headless" : "", logFile.path().c_str());
        std::fflush(stdout);  // a script driving the game waits for this line

        DesktopLoop loop(options, app, host, headless, std::move(script), record, runFor);
        if (!loop.openTrace(options.frameTimes)) exitCode = 1;
        game.run(app, loop);
        if (!loop.allShotsTaken()) exitCode = 1;
        loop.printTraceSummary();
        // Scenes go before the services they use; the store is already
        // durable at each flush, so there is nothing left to write.
        Director::getInstance()->reset();
        setHost(nullptr);
        engine::resetServices();
    }
    if (record) std::fclose(record);
    SDL_Quit();
    return exitCode;
}
