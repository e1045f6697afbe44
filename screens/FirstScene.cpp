/*
 * Takes the opening scene from Loading_Screen, so callers need not know that screen.
 */
#include "screens/FirstScene.h"

#include "screens/Loading_Screen.h"

engine::Scene* createFirstScene() {
    return Loading_Screen::createScene();
}
