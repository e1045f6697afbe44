// The game as SDL's Android model runs it: SDL's activity loads this library
// and calls SDL_main on its own main thread ("SDLThread"), which runs the
// launch sequence and the frame loop until the activity quits. SDL may call it
// again in the same process when the activity is made anew.
#include <SDL.h>

#include <memory>

#include "app/GameApp.h"
#include "bridge/HostLookup.h"
#include "engine/audio/SdlAudio.h"
#include "engine/core/AssetPath.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/http/CurlHttpClient.h"
#include "engine/image/TextureCache.h"
#include "engine/store/SqliteStore.h"
#include "platform/android/AndroidLog.h"
#include "platform/android/JniHost.h"
#include "platform/runtime/GameIdentity.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SdlDevice.h"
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

void installServices() {
    // Relative names: the APK's assets (SDL reads them through the asset manager).
    engine::setAssetSearchPath({""});
    engine::setImages(std::make_unique<engine::TextureCache>());
    engine::setAudio(std::make_unique<engine::SdlAudio>());
    std::string store = gameStorePath();
    if (store.empty()) {
        engine::log("android: no data folder, progress is kept for this run only");
        engine::setStore(std::make_unique<engine::MemoryStore>());
    } else {
        engine::setStore(std::make_unique<engine::SqliteStore>(store));
    }
    engine::setHttp(std::make_unique<engine::CurlHttpClient>());
    engine::setDevice(std::make_unique<SdlDevice>());
    setHost(&jniHost());
}

}  // namespace

// Exported: SDL's activity finds it by name.
extern "C" __attribute__((visibility("default"))) int SDL_main(int, char*[]) {
    engine::setAppIdentity(gameIdentity());
    startGameLogToAndroid();
    pinwheel_android_app_init(jniHost().currentEnv());
    // The back button goes to the game (the exit dialog is the host's), not
    // to SDL's activity, which would finish.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        engine::log("android: SDL: %s", SDL_GetError());
        stopGameLogToAndroid();
        return 1;
    }
    installServices();
    int exitCode = 0;
    {
        runtime::RuntimeSettings settings;
        settings.mouseIsTouch = false;  // SDL makes fingers of a mouse on Android
        runtime::Runtime game(settings);
        runtime::RuntimeHooks noHooks;
        if (game.launch(*GameApp::instance())) {
            game.run(*GameApp::instance(), noHooks);
        } else {
            exitCode = 1;
        }
        // Scenes go before the services they use; the store is durable at each flush.
        engine::Director::getInstance()->reset();
        engine::resetServices();
    }
    SDL_Quit();
    stopGameLogToAndroid();
    return exitCode;
}
