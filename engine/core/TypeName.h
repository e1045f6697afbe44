#pragma once

#include <string>

namespace engine {

class Node;
class Scene;

// The class of a node as written in the source ("MainScreen").
std::string className(const Node& node);
// The class of the screen a scene holds (its first child), or of the scene
// itself when it holds none; "-" for no scene.
std::string screenClassOf(const Scene* scene);

}  // namespace engine
