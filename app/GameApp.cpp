#include "app/GameApp.h"

#include "app/Globals.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"

using namespace engine;

namespace {
GameApp* theApp = nullptr;

// The factory lives inside the function so that it exists at its first use, even if setFirstScene
// is called during static initialisation. Unless replaced, it gives an empty scene.
GameApp::SceneFactory& firstScene() {
    static GameApp::SceneFactory factory = [] { return Scene::create(); };
    return factory;
}

// Each first-run write is flushed on its own, as every store write is, and
// the marker goes last: a launch cut short anywhere before it leaves no
// marker, so the next launch writes the whole set again.
void writeFirstRunDefaults() {
    KeyValueStore& kv = store();
    if (kv.getIntegerForKey(keys::kTemp, 0) == 1) {
        // A store whose marker was written before its progress (as launches
        // once did) can hold the marker alone: with no progress no car opens.
        if (kv.getIntegerForKey(keys::kCarLevel, 0) >= 1) return;
        log("store: the progress of the first run is missing; car 1 opens again");
        kv.setIntegerForKey(keys::kCarLevel, 1);
        kv.flush();
        return;
    }
    kv.setIntegerForKey(keys::kCarLevel, 1);
    kv.flush();
    for (const AdUnlock& row : adUnlocks()) {
        kv.setBoolForKey(row.key, false);
        kv.flush();
    }
    kv.setIntegerForKey(keys::kTemp, 1);
    kv.flush();
}

void logDeviceClass(Size frame) {
    if (frame.width == 320.0f && frame.height == 568.0f) {
        log("iphone");
    } else if (frame.width == 640.0f && frame.height == 1136.0f) {
        log("iphone1");
    }
    log("iphone1");
}

}  // namespace

GameApp::GameApp() {
    theApp = this;
}
GameApp* GameApp::instance() {
    return theApp;
}

void GameApp::setFirstScene(SceneFactory factory) {
    firstScene() = std::move(factory);
}

void GameApp::initGLContextAttrs() {
    SurfaceAttributes attributes;
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    View::setSurfaceAttributes(attributes);
}

bool GameApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // A view that already exists is kept. One must be set by now, because the next line reads its
    // frame size.
    if (!director->hasOpenGLView()) director->setOpenGLView(director->createView("Pinwheel"));
    logDeviceClass(director->getOpenGLView()->getFrameSize());
    writeFirstRunDefaults();
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->setDesignResolutionSize(kDesignSize.width, kDesignSize.height,
                                      ResolutionPolicy::EXACT_FIT);
    AudioEngine& sound = audio();
    sound.playBackgroundMusic("lumora_mainsound.mp3", true);
    sound.setBackgroundMusicVolume(0.5f);
    sound.setEffectsVolume(1.0f);
    // The factory runs only here, so the first screen is built with the design resolution already
    // in force.
    director->runWithScene(firstScene()());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    Director::getInstance()->pause();
    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
}

void GameApp::applicationWillEnterForeground() {
    Director::getInstance()->resume();
    audio().resumeBackgroundMusic();
    audio().resumeAllEffects();
}
