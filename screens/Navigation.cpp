#include "screens/Navigation.h"

#include "screens/StandInScreens.h"

engine::Scene* createLevelScene() {
    return StandInLevelScreen::createScene();
}

engine::Scene* createMainScene() {
    return StandInMainScreen::createScene();
}
