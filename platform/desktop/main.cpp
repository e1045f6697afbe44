// The desktop game over the shared runtime: its command line, the desktop
// stand-ins for the Android host and services, record and replay, and
// screenshots.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "bridge/HostLookup.h"
#include "bridge/NativeMethods.h"
#include "engine/audio/SdlAudio.h"
#include "engine/base/AssetPath.h"
#include "engine/base/Log.h"
#include "engine/base/LogFile.h"
#include "engine/core/Director.h"
#include "engine/render/FrameTrace.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderer.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StorePath.h"
#include "platform/desktop/DesktopDevice.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopStore.h"
#include "platform/desktop/InputScript.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/ScreenshotSchedule.h"
#include "platform/desktop/SeededDevice.h"
#include "platform/desktop/StartupChecks.h"
#include "platform/runtime/GameIdentity.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Session.h"
#include "screens/FirstScene.h"

using engine::Director;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// The log file in the user's data folder; the previous run's is kept once.
// Without a data folder there is none, rather than one in whatever folder
// the game was started from.
class LogFile : public engine::LogFile {
  public:
    explicit LogFile(const std::string& dataFolder)
        : engine::LogFile(dataFolder.empty() ? "" : dataFolder + "pinwheel.log") {}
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
          runFor_(runFor),
          shots_(options.screenshots, script_) {}

    // Headless there is no input but quitting; an advertisement takes it all.
    bool takeEvent(const SDL_Event& event) override {
        // Said so that a script driving the window knows when its size took.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            engine::log("desktop: the window is %dx%d", event.window.data1, event.window.data2);
        return headless_ || host_.handleEvent(event);
    }
    bool coversGame() override { return host_.adShowing(); }
    void touchGiven(TouchPhase phase, Vec2 design, double seconds) override {
        static const InputEvent::Kind kinds[] = {InputEvent::Kind::DOWN, InputEvent::Kind::MOVE,
                                                 InputEvent::Kind::UP, InputEvent::Kind::CANCEL};
        record(kinds[static_cast<int>(phase)], seconds, design);
    }
    void backKeyGiven(bool pressed, double seconds) override {
        record(pressed ? InputEvent::Kind::KEY_DOWN : InputEvent::Kind::KEY_UP, seconds);
    }
    void lifecycleGiven(bool background, double seconds) override {
        record(background ? InputEvent::Kind::BACKGROUND : InputEvent::Kind::FOREGROUND, seconds);
    }
    void beforeFrame(long frame, double, double dt) override {
        const double rate = static_cast<double>(options_.frameRate);
        while (next_ < script_.size() && frameOfTime(script_[next_].seconds, rate) <= frame)
            deliverInputEvent(script_[next_++], app_,
                              [this](float factor) { host_.setScaleFactor(factor); });
        host_.update(dt);
    }
    bool drawsFrame(long, double end) override {
        return !options_.drawOnlyScreenshots || shots_.dueBy(end);
    }
    bool mustShow(long, double end) override { return shots_.dueBy(end); }
    void drawOver(SDL_Renderer* renderer) override { host_.drawOverlay(renderer); }
    void afterDraw(SDL_Renderer* renderer, long, double elapsed) override {
        shots_.takeDue(
            renderer, elapsed,
            [this](const ScreenshotSchedule::Shot& shot) {
                return inFolder(options_.screenshotDir, shot.file);
            },
            [this](const ScreenshotSchedule::Shot& shot, const std::string& path, bool ok) {
                if (!ok) {
                    failed_ = true;
                    return;
                }
                std::printf("screenshot at %.2f s: %s\n", shot.seconds, path.c_str());
                engine::log("desktop: screenshot at %.2f s: %s", shot.seconds, path.c_str());
            });
    }
    void framePresented(engine::FrameSample& sample, const engine::SdlRenderer& drawing) override {
        if (!tracing_) return;
        engine::noteTextures(sample, drawing);
        // The trace keeps screenshot frames apart: a player never waits for one.
        sample.shot = shots_.takenThisFrame();
        sample.shotMs = sample.shot ? shots_.lastMs() : 0;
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
        for (const ScreenshotSchedule::Shot& shot : shots_.missed()) {
            std::fprintf(stderr, "pinwheel: the run ended before the screenshot at %.2f s\n",
                         shot.seconds);
            failed_ = true;
        }
        return !failed_;
    }

  private:
    // Writes the input given down as a line of the recording, when there is one.
    void record(InputEvent::Kind kind, double seconds, Vec2 at = {}) {
        if (!record_) return;
        InputEvent e;
        e.seconds = seconds;
        e.kind = kind;
        e.at = at;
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
    ScreenshotSchedule shots_;
    bool failed_ = false;
    engine::FrameTrace trace_;
    bool tracing_ = false;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

int fail(const std::string& why) {
    std::fprintf(stderr, "pinwheel: %s\n", why.c_str());
    engine::log("desktop: %s", why.c_str());
    return 1;
}

// Whether the run keeps the player's progress in a store file.
bool keepsProgress(const Options& options) {
    // The demo plays a child's whole wash; it must not touch the player's progress.
    return !options.demo || !options.store.empty();
}

// The saved progress at `path` ("" when there is no data folder for it, said
// already). A store named with --store that cannot be kept stops the game; the
// default one goes on in memory. Either way a damaged file kept aside is named.
std::unique_ptr<engine::KeyValueStore> openStore(const Options& options, const std::string& path,
                                                 std::string* error) {
    if (!keepsProgress(options) || path.empty()) return std::make_unique<engine::MemoryStore>();
    std::error_code ec;
    if (!options.store.empty() && std::filesystem::is_directory(path, ec)) {
        *error = "--store " + path + ": is a folder, not a file";
        return nullptr;
    }
    auto store = std::make_unique<engine::SqliteStore>(path);
    if (!store->keptCorruptFile().empty())
        std::fprintf(stderr,
                     "pinwheel: the store %s is not a usable database: kept it as %s and "
                     "started empty\n",
                     path.c_str(), store->keptCorruptFile().c_str());
    if (!store->isOnDisk()) {
        if (!options.store.empty()) {
            *error = "--store " + path + ": cannot be created or written";
            return nullptr;
        }
        std::fprintf(stderr, "pinwheel: cannot write the store %s: progress will not be kept\n",
                     path.c_str());
    }
    return store;
}

// What the command line names for writing, checked before the run: "" when all can be.
std::string unwritableOutput(const Options& options, const std::vector<InputEvent>& script,
                             MadeForOutputs& made) {
    std::string why;
    if (!options.record.empty() && !(why = unwritable("--record", options.record, &made)).empty())
        return why;
    if (!options.frameTimes.empty() &&
        !(why = unwritable("--frame-times", options.frameTimes, &made)).empty())
        return why;
    for (const Options::Screenshot& shot : options.screenshots) {
        why = unwritable("--screenshot", inFolder(options.screenshotDir, shot.file), &made);
        if (!why.empty()) return why;
    }
    for (const InputEvent& e : script) {
        if (e.kind != InputEvent::Kind::SHOT) continue;
        why = unwritable(options.screenshotDir.empty() ? "screenshot" : "--screenshot-dir",
                         inFolder(options.screenshotDir, e.file), &made);
        if (!why.empty()) return why;
    }
    return "";
}

// Opens the log in the data folder and says in one line on standard error what
// a missing folder costs the player.
void openLog(LogFile& logFile, const std::string& dataFolder, const std::string& noFolder,
             const Options& options, const std::string& storePath) {
    if (dataFolder.empty())
        std::fprintf(stderr, "pinwheel: no data folder (%s): %s\n", noFolder.c_str(),
                     keepsProgress(options) && storePath.empty()
                         ? "progress will not be kept, and there is no log"
                         : "there is no log");
    else if (!logFile.open())
        std::fprintf(stderr, "pinwheel: cannot write the log %s\n", logFile.path().c_str());
}

// What to play back, if anything: the demo's script or the replay file.
bool loadScript(const Options& options, std::vector<InputEvent>& script, std::string* error) {
    if (options.demo && !parseInputScript(demoScript(options.scaleFactor), script, error)) {
        *error = "demo: " + *error;
        return false;
    }
    if (options.replay.empty()) return true;
    *error = unreadable("--replay", options.replay);
    if (!error->empty()) return false;
    return loadInputScript(options.replay, script, error);
}

// The recording's file, headed by the seed its replays take; null without --record.
FilePtr openRecording(const Options& options, std::uint32_t seed, MadeForOutputs& made,
                      std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(options.record, ec)) made.madeFile(options.record);
    FilePtr record(std::fopen(options.record.c_str(), "w"));
    if (!record) {
        *error = "--record " + options.record + ": cannot be written";
        return nullptr;
    }
    std::fprintf(record.get(), "# pinwheel input: seconds event [x y] on the 1024x768 canvas\n");
    InputEvent seedLine;
    seedLine.kind = InputEvent::Kind::SEED;
    seedLine.seed = seed;
    std::fprintf(record.get(), "%s\n", formatInputEvent(seedLine).c_str());
    return record;
}

void useHeadlessDrivers(bool overrideVideo) {
    setenv("SDL_VIDEODRIVER", "offscreen", overrideVideo ? 1 : 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// Starts SDL in a window where there is a display, else headless; a window that
// cannot open falls back to headless too. False (SDL's reason in `error`) when
// neither starts.
bool startSdl(runtime::Session& session, bool& headless, std::string* error) {
    if (!headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("No display found: running headless.\n");
        headless = true;
    }
    if (headless) useHeadlessDrivers(false);
    if (session.startSdl()) return true;
    if (!headless) {
        std::printf("No window (%s): running headless.\n", SDL_GetError());
        headless = true;
        useHeadlessDrivers(true);
        if (session.startSdl()) return true;
    }
    *error = std::string("SDL: ") + SDL_GetError();
    return false;
}

// How long the run lasts in seconds, or below 0 for as long as the player
// plays. Headless without a limit: the script's length and a second, or 10 s.
double runLength(const Options& options, bool headless, const std::vector<InputEvent>& script) {
    double runFor = options.seconds;
    if (headless && runFor < 0 && options.frames < 0) {
        runFor = script.empty() ? 10.0 : script.back().seconds + 1.0;
        for (const auto& shot : options.screenshots)
            runFor = std::max(runFor, shot.seconds + 1.0 / options.frameRate);
    }
    return runFor;
}

// The services of the run. The content is a folder or a zip content pack.
runtime::Services desktopServices(const Options& options,
                                  std::shared_ptr<engine::AssetSource> content,
                                  std::unique_ptr<engine::KeyValueStore> store,
                                  std::optional<std::uint32_t> seed, DesktopHost& host) {
    runtime::Services services;
    services.assets = {std::move(content)};
    auto audio = std::make_unique<engine::SdlAudio>();
    // ALSA's own complaints go to the log; the terminal gets one line for them.
    if (!audio->deviceOpen() && !options.verbose)
        std::fprintf(stderr, "pinwheel: no sound device: playing silently\n");
    services.audio = std::move(audio);
    services.store = std::move(store);
    if (seed) {
        engine::log("desktop: random source seeded with %u", static_cast<unsigned>(*seed));
        services.device = std::make_unique<SeededDevice>(options.language, *seed);
    } else {
        services.device = std::make_unique<DesktopDevice>(options.language);
    }
    services.host = &host;
    return services;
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
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }

    engine::setAppIdentity(gameIdentity());
    const std::string dataFolder = engine::userDataFolder();
    const std::string noFolder = dataFolder.empty() ? SDL_GetError() : "";
    LogFile logFile(dataFolder);
    engine::setLogEcho(options.verbose);
    const std::string storePath = desktopStorePath(options.store);
    openLog(logFile, dataFolder, noFolder, options, storePath);

    // Everything the command line names is checked before a window opens.
    std::vector<InputEvent> script;
    if (!loadScript(options, script, &error)) return fail(error);
    MadeForOutputs made;
    if (std::string why = unwritableOutput(options, script, made); !why.empty()) return fail(why);
    std::shared_ptr<engine::AssetSource> content = openContent(options.assets, &error);
    if (!content) return fail(error);
    // What the run's teardown still reaches lives longer than the session.
    GameApp::setFirstScene(&createFirstScene);
    GameApp app;
    std::optional<DesktopHost> host;
    // Ends the run in one order on every way out from here.
    runtime::Session session;
    std::unique_ptr<engine::KeyValueStore> store = openStore(options, storePath, &error);
    if (!store) return fail(error);

    // The random source: the command line's seed, else the replay's; a
    // recording without one draws a seed and writes it down for its replays.
    std::optional<std::uint32_t> seed = options.seed ? options.seed : seedOf(script);
    if (!seed && !options.record.empty()) seed = DesktopDevice().random();
    FilePtr record;
    if (!options.record.empty() && !(record = openRecording(options, *seed, made, &error)))
        return fail(error);

    bool headless = options.headless;
    if (!startSdl(session, headless, &error)) return fail(error);
    // Headless runs, replays and recordings step on the fixed clock, so a
    // recording replays frame for frame.
    const bool fixedClock = headless || !script.empty() || record;
    // Its chance repeats too: a headless run draws the same every time.
    if (!seed && fixedClock) seed = 1;
    const double runFor = runLength(options, headless, script);

    host.emplace(options.scaleFactor, headless);
    session.install(desktopServices(options, std::move(content), std::move(store), seed, *host));
    // As an Android host would in its start-up: stored at the first frame.
    if (options.grownUpGate) setGrownUpGate(*options.grownUpGate);

    runtime::RuntimeSettings settings;
    settings.offscreen = headless;
    settings.fixedClock = fixedClock;
    settings.frameInterval = 1.0 / static_cast<double>(options.frameRate);
    runtime::Runtime& game = session.openRuntime(settings);
    if (!game.launch(app)) return 1;
    made.keep();
    host->setWindow(game.window());
    std::printf("Pinwheel: %s renderer%s; %s%s\n", game.rendererName().c_str(),
                headless ? ", headless" : "", logFile.open() ? "log in " : "no log",
                logFile.open() ? logFile.path().c_str() : "");
    std::fflush(stdout);  // a script driving the game waits for this line

    int exitCode = 0;
    DesktopLoop loop(options, app, *host, headless, std::move(script), record.get(), runFor);
    if (!loop.openTrace(options.frameTimes)) exitCode = 1;
    game.run(app, loop);
    if (!loop.allShotsTaken()) exitCode = 1;
    loop.printTraceSummary();
    return exitCode;
}
