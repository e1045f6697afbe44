#pragma once

// The game from launch in the runtime, without a display: SDL on its dummy
// drivers, the game's content, and after the run the scenes and services
// torn down, so that the next run starts as a new launch does.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <utility>

#include "app/GameApp.h"
#include "engine/base/AssetPath.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/image/TextureCache.h"
#include "platform/runtime/Runtime.h"
#include "screens/FirstScene.h"

// SDL up on its dummy video and audio drivers for each test, quit after it.
class HeadlessSdlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

// What a test looks at when the loop has ended, while the runtime is still up:
// the runtime and the frames it ran.
using AfterRun = std::function<void(runtime::Runtime&, long frames)>;

// The game from its first scene, offscreen (no pacing; on the dummy driver SDL
// draws in software), until the hooks stop it. Services a test installs
// beforehand (a store, a host) are used by the run; the services go after it.
inline void playHeadless(runtime::RuntimeSettings settings, runtime::RuntimeHooks& hooks,
                         const AfterRun& afterRun = {}) {
    engine::setAssetSearchPath({PINWHEEL_ASSET_DIR});
    engine::setImages(std::make_unique<engine::TextureCache>());
    GameApp::setFirstScene(&createFirstScene);
    GameApp app;
    settings.offscreen = true;
    {
        runtime::Runtime game(std::move(settings));
        ASSERT_TRUE(game.launch(app));
        const long frames = game.run(app, hooks);
        if (afterRun) afterRun(game, frames);
        engine::Director::getInstance()->reset();
    }
    engine::resetServices();
    engine::setAssetSources({});
}

// The same on the fixed clock that recordings and replays run on.
inline void playHeadlessOnFixedClock(runtime::RuntimeHooks& hooks, const AfterRun& afterRun = {}) {
    runtime::RuntimeSettings settings;
    settings.fixedClock = true;
    playHeadless(std::move(settings), hooks, afterRun);
}
