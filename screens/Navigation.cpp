/*
 * Forwards each call to the static createScene of one screen class.
 */
#include "screens/Navigation.h"

#include "screens/LevelScreen.h"
#include "screens/MainScreen.h"

engine::Scene* createLevelScene() {
    return LevelScreen::createScene();
}

engine::Scene* createMainScene() {
    return MainScreen::createScene();
}
