#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// What a node keeps for each kind of input it takes; the dispatcher
// registers it while the node is on stage.
class EventListener : public Ref {
  public:
    Node* getAssociatedNode() const { return node_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

  protected:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool removed_ = false;
};

}  // namespace engine
