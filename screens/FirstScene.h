#pragma once

namespace engine {
class Scene;
}

// The scene the game runs first.
engine::Scene* createFirstScene();
