#include "screens/Navigation.h"

#include "screens/LevelScreen.h"
#include "screens/StandInScreens.h"

engine::Scene* createLevelScene() {
    return LevelScreen::createScene();
}

engine::Scene* createMainScene() {
    return StandInMainScreen::createScene();
}
