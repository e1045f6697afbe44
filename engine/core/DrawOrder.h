#pragma once

#include <vector>

#include "engine/core/Node.h"

namespace engine {

// The one order in which a tree is drawn, and so the order in which it is
// hit: children with a z-order below zero, the node itself, then the rest,
// ties in the order they were added. The renderer draws along it and input
// asks the topmost node first by walking it too.
//
// `enter(node, parentState, state)` fills the node's state from its parent's
// and returns false to skip the node and everything under it; `at(node, state)`
// runs at the node's own turn.
template <class State, class Enter, class At>
void walkInDrawOrder(Node* node, const State& parentState, Enter& enter, At& at) {
    State state;
    if (!enter(node, parentState, state)) return;
    const std::vector<Node*>& children = node->getSortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        walkInDrawOrder(children[i], state, enter, at);
    at(node, state);
    for (; i < children.size(); ++i) walkInDrawOrder(children[i], state, enter, at);
}

}  // namespace engine
