#include "app/GameApp.h"

namespace {
GameApp* theApp = nullptr;
}

GameApp::GameApp() {
    theApp = this;
}
GameApp* GameApp::instance() {
    return theApp;
}

bool GameApp::applicationDidFinishLaunching() {
    return true;
}
void GameApp::applicationDidEnterBackground() {}
void GameApp::applicationWillEnterForeground() {}
