#include "screens/FirstScene.h"

#include "screens/Navigation.h"

// No loading screen yet: start at car selection.
engine::Scene* createFirstScene() {
    return createLevelScene();
}
