#pragma once

namespace engine {
class Scene;
}

// Every way to the level screen and to the main screen goes through here, so
// the screens behind them are swapped in one place.
engine::Scene* createLevelScene();
engine::Scene* createMainScene();
