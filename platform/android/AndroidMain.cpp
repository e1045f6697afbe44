// The game as SDL's Android model runs it: SDL's activity loads this library
// and calls SDL_main on its own main thread ("SDLThread"), which runs the
// launch sequence and the frame loop until the activity quits. SDL may call it
// again in the same process when the activity is made anew.
#include <SDL.h>

#include <memory>

#include "app/GameApp.h"
#include "engine/audio/SdlAudio.h"
#include "engine/base/AssetPath.h"
#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"
#include "platform/android/AndroidLog.h"
#include "platform/android/JniHost.h"
#include "platform/runtime/GameIdentity.h"
#include "platform/runtime/SdlDevice.h"
#include "platform/runtime/Session.h"
#include "screens/FirstScene.h"

namespace {

// The native initialisation hook: its name in the system log, and the one
// application object, which lives as long as the process.
void pinwheel_android_app_init(JNIEnv* env) {
    androidLogStartup(__func__);
    if (env) jniHost().resolveHostClass(env);
    GameApp::setFirstScene(&createFirstScene);
    // Made on the first start; a second start of SDL_main keeps it.
    static GameApp app;
}

// One start of the game: its session tears it down on every way out.
int runGame() {
    pinwheel_android_app_init(jniHost().currentEnv());
    // The back button goes to the game (the exit dialog is the host's), not
    // to SDL's activity, which would finish.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    runtime::Session session;
    if (!session.startSdl()) {
        engine::log("android: SDL: %s", SDL_GetError());
        return 1;
    }
    runtime::Services services;
    // Relative names: the APK's assets (SDL reads them through the asset manager).
    services.assets = {engine::folderSource("")};
    services.audio = std::make_unique<engine::SdlAudio>();
    std::string store = gameStorePath();
    if (store.empty()) {
        engine::log("android: no data folder, progress is kept for this run only");
        services.store = std::make_unique<engine::MemoryStore>();
    } else {
        services.store = std::make_unique<engine::SqliteStore>(store);
    }
    services.device = std::make_unique<SdlDevice>();
    // No host: the load hook's stays, for the life of the process.
    session.install(std::move(services));

    runtime::RuntimeSettings settings;
    settings.mouseIsTouch = false;  // SDL makes fingers of a mouse on Android
    runtime::Runtime& game = session.openRuntime(settings);
    if (!game.launch(*GameApp::instance())) return 1;
    runtime::RuntimeHooks noHooks;
    game.run(*GameApp::instance(), noHooks);
    return 0;
}

}  // namespace

// Exported: SDL's activity finds it by name.
extern "C" __attribute__((visibility("default"))) int SDL_main(int, char*[]) {
    engine::setAppIdentity(gameIdentity());
    startGameLogToAndroid();
    const int exitCode = runGame();
    stopGameLogToAndroid();
    return exitCode;
}
