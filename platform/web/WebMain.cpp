// The game in a web page: the browser owns the loop, and each of its
// animation frames steps the runtime by one frame. The page's script
// (page/pinwheel-page.js) fetches the content package with its progress bar,
// keeps the store folder in IndexedDB, is the host, and passes the page's
// parameters as the command line (the desktop's options, where they apply).
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "bridge/NativeMethods.h"
#include "engine/audio/SdlAudio.h"
#include "engine/base/AssetPath.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/FrameTrace.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "platform/desktop/FirstSceneFiles.h"
#include "platform/desktop/InputScript.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/ScreenshotSchedule.h"
#include "platform/desktop/SeededDevice.h"
#include "platform/runtime/GameIdentity.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Session.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/PageBridge.h"
#include "platform/web/WebHost.h"
#include "platform/web/WebStore.h"
#include "screens/FirstScene.h"

namespace {

// Where the page puts things in the module's file system.
constexpr const char* kContent = "/assets";
constexpr const char* kStore = "/store/store.db";
constexpr const char* kShots = "/shots/";
// A demo that draws only its screenshots steps this many frames at most in
// one animation frame: the same frames, sooner, with the page still painting.
constexpr int kUndrawnFramesPerCall = 120;

// What the page adds to the runtime's loop: the page's overlays, a demo or
// replay script, its screenshots, and each frame's times and screen for the
// page's figures.
class WebLoop : public runtime::RuntimeHooks {
  public:
    WebLoop(const Options& options, GameApp& app, std::vector<InputEvent> script)
        : options_(options),
          app_(app),
          script_(std::move(script)),
          shots_(options.screenshots, script_) {
        if (!script_.empty()) runFor_ = script_.back().seconds + 1.0;
        if (options.seconds > 0) runFor_ = options.seconds;
    }

    // While the page's overlay is up the game gets none of the page's input.
    bool takeEvent(const SDL_Event& event) override {
        if (!WebHost::pageCoversGame()) return false;
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                return true;
            default:
                return false;
        }
    }
    bool coversGame() override { return WebHost::pageCoversGame(); }
    void beforeFrame(long frame, double, double) override {
        while (next_ < script_.size() && frameOfTime(script_[next_].seconds) <= frame)
            deliverInputEvent(script_[next_++], app_, {});
    }
    bool drawsFrame(long, double end) override {
        drawn_ = !options_.drawOnlyScreenshots || shots_.dueBy(end);
        return drawn_;
    }
    bool mustShow(long, double end) override { return shots_.dueBy(end); }
    void afterDraw(SDL_Renderer* renderer, long, double elapsed) override {
        shots_.takeDue(
            renderer, elapsed,
            [](const ScreenshotSchedule::Shot& shot) { return kShots + shot.file; },
            [](const ScreenshotSchedule::Shot& shot, const std::string& path, bool ok) {
                if (ok)
                    pinwheel_page_shot(shot.file.c_str(), path.c_str(), shot.seconds);
                else
                    engine::log("web: cannot take the screenshot %s", path.c_str());
            });
    }
    void framePresented(engine::FrameSample& sample, const engine::SdlRenderer& drawing) override {
        engine::noteTextures(sample, drawing);
        if (sample.sceneName != scene_) {
            scene_ = sample.sceneName;
            settled_ = false;
            pinwheel_page_scene(scene_.c_str(), sample.seconds);
        }
        // A screen takes the player's touches once its transition is over.
        if (!settled_ && !engine::Director::getInstance()->isInTransition()) {
            settled_ = true;
            pinwheel_page_settled(scene_.c_str(), sample.seconds);
        }
        pinwheel_page_frame(static_cast<double>(sample.frame), sample.seconds, sample.updateMs,
                            sample.drawMs, sample.presentMs, shots_.takenThisFrame() ? 1 : 0);
    }
    bool keepRunning(long frames, double elapsed) override {
        if (options_.frames > 0 && frames >= options_.frames) return false;
        if (runFor_ > 0 && elapsed + engine::kTimeEpsilon >= runFor_) return false;
        return !WebHost::quitRequested();
    }

    bool lastFrameDrawn() const { return drawn_; }

  private:
    const Options& options_;
    GameApp& app_;
    std::vector<InputEvent> script_;
    size_t next_ = 0;
    double runFor_ = -1;
    ScreenshotSchedule shots_;
    bool drawn_ = true;
    std::string scene_;
    bool settled_ = false;
};

// Everything a run holds between the browser's calls, in the order the
// desktop's main keeps it on its stack (the session ends before the app).
struct WebGame {
    Options options;
    GameApp app;
    runtime::Session session;
    WebHost host;
    runtime::Runtime* runtime = nullptr;
    std::unique_ptr<WebLoop> loop;
};

WebGame* game = nullptr;

void endGame() {
    emscripten_cancel_main_loop();
    const long frames = game->runtime->finish();
    delete game;
    game = nullptr;
    pinwheel_page_ended(static_cast<int>(frames));
}

// One animation frame of the browser: one frame of the game, or, in a demo
// drawing only its screenshots, the frames up to the next one drawn.
void animationFrame() {
    if (!game) return;
    for (int i = 0; i < kUndrawnFramesPerCall; ++i) {
        if (!game->runtime->step()) {
            endGame();
            return;
        }
        if (!game->options.drawOnlyScreenshots || game->loop->lastFrameDrawn()) return;
    }
}

// The content package holds the game's content, with the pictures the
// loading screen needs; "" when it does, else what the page shows.
std::string missingContent(engine::AssetSource& content) {
    for (const std::string& file : firstSceneFiles()) {
        if (SDL_RWops* stream = content.open(file)) {
            SDL_RWclose(stream);
            continue;
        }
        return "The game's content is incomplete: " + file + " is missing.";
    }
    return "";
}

std::unique_ptr<engine::KeyValueStore> openStore(const Options& options) {
    // The demo plays a child's whole wash; it must not touch the player's progress.
    if (options.demo) return std::make_unique<engine::MemoryStore>();
    auto store = std::make_unique<WebStore>(kStore);
    if (!store->file().keptCorruptFile().empty())
        std::printf(
            "pinwheel: the store %s is not a usable database: kept it as %s and "
            "started empty\n",
            kStore, store->file().keptCorruptFile().c_str());
    if (!store->file().isOnDisk())
        std::printf("pinwheel: cannot write the store %s: progress will not be kept\n", kStore);
    return store;
}

}  // namespace

int main(int argc, char** argv) {
    auto* made = new WebGame;
    std::string error;
    if (!parseOptions(argc, argv, made->options, &error)) {
        pinwheel_page_fail(("The page's parameters are not the game's: " + error).c_str());
        delete made;
        return 1;
    }
    const Options& options = made->options;
    engine::setAppIdentity(gameIdentity());
    engine::setLogEcho(options.verbose);

    std::shared_ptr<engine::AssetSource> content = engine::folderSource(kContent);
    const std::string missing = missingContent(*content);
    if (!missing.empty()) {
        pinwheel_page_fail(missing.c_str());
        delete made;
        return 1;
    }
    std::vector<InputEvent> script;
    if (options.demo && !parseInputScript(demoScript(options.scaleFactor), script, &error)) {
        pinwheel_page_fail(("demo: " + error).c_str());
        delete made;
        return 1;
    }

    GameApp::setFirstScene(&createFirstScene);
    runtime::Session& session = made->session;
    if (!session.startSdl()) {
        pinwheel_page_fail(
            (std::string("The browser cannot run the game: ") + SDL_GetError()).c_str());
        delete made;
        return 1;
    }
    runtime::Services services;
    services.assets = {content};
    services.audio = std::make_unique<engine::SdlAudio>();
    services.store = openStore(options);
    // A demo or replay repeats exactly; otherwise chance is the browser's.
    std::optional<std::uint32_t> seed = options.seed ? options.seed : seedOf(script);
    if (seed)
        services.device = std::make_unique<SeededDevice>(options.language, *seed);
    else
        services.device = std::make_unique<DesktopDevice>(options.language);
    services.http = std::make_unique<FetchHttpClient>();
    services.decodeThreads = false;
    services.host = &made->host;
    session.install(std::move(services));
    if (options.grownUpGate) setGrownUpGate(*options.grownUpGate);

    runtime::RuntimeSettings settings;
    // A script steps on the fixed clock, so its frames are the desktop's.
    settings.fixedClock = !script.empty();
    made->runtime = &session.openRuntime(settings);
    if (!made->runtime->launch(made->app)) {
        pinwheel_page_fail("The browser cannot draw the game (no WebGL and no canvas).");
        delete made;
        return 1;
    }
    engine::log("web: drawing with the %s renderer", made->runtime->rendererName().c_str());
    made->loop = std::make_unique<WebLoop>(options, made->app, std::move(script));
    made->runtime->start(made->app, *made->loop);
    game = made;
    // The browser's animation frame calls us; main returns to it now.
    emscripten_set_main_loop(animationFrame, 0, 0);
    return 0;
}

// The page's calls back: the reward after a watched video, the grown-ups'
// gate. Both come from the page's event handlers, between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void pinwheel_reward() {
    callCppMethod();
}

extern "C" EMSCRIPTEN_KEEPALIVE void pinwheel_set_grown_up_gate(int on) {
    setGrownUpGate(on != 0);
}
