#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Scheduler;

// What a node plays against: the frame's timers, actions and input, and the
// size of the screen it fills. Nodes are handed one instead of reaching up
// to the director that drives them, so the scene graph stands below it.
class Stage {
  public:
    virtual Scheduler& scheduler() = 0;
    virtual ActionManager& actionManager() = 0;
    virtual EventDispatcher& eventDispatcher() = 0;
    // In design coordinates: what layers and scenes fill.
    virtual Size designSize() const = 0;

    // The dispatcher walks the tree, so it stands above Node: a node entering,
    // leaving or going reaches its listeners' registration through these.
    virtual void attachListenersOf(Node& node) = 0;
    virtual void detachListenersOf(Node& node) = 0;
    virtual void removeListenersOf(Node& node) = 0;

    // The stage new nodes are made for: the one set, or else the director
    // (made then, as the first node that needs it always has).
    static Stage& current();
    // Null goes back to the director.
    static void setCurrent(Stage* stage);

  protected:
    ~Stage() = default;
};

// The director as a stage; defined with the director, which stands above
// every node and so cannot be included here.
Stage& directorStage();

}  // namespace engine
