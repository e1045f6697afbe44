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
// The walk meets each node once a frame, cold: the driver's work since the
// last frame has pushed the nodes out of the cache. Asking for a sibling's
// memory a few nodes ahead overlaps those waits (screens are mostly long
// rows of siblings).
constexpr size_t kPrefetchAhead = 4;
inline void prefetchNode(const Node* node) {
    const char* at = reinterpret_cast<const char*>(node);
    for (size_t offset = 0; offset < 256; offset += 64) __builtin_prefetch(at + offset);
}

template <class State, class Enter, class At>
void walkInDrawOrder(Node* node, const State& parentState, Enter& enter, At& at) {
    State state;
    if (!enter(node, parentState, state)) return;
    const std::vector<Node*>& children = node->getSortedChildren();
    const size_t n = children.size();
    size_t i = 0;
    for (; i < n && children[i]->getLocalZOrder() < 0; ++i) {
        if (i + kPrefetchAhead < n) prefetchNode(children[i + kPrefetchAhead]);
        walkInDrawOrder(children[i], state, enter, at);
    }
    at(node, state);
    for (; i < n; ++i) {
        if (i + kPrefetchAhead < n) prefetchNode(children[i + kPrefetchAhead]);
        walkInDrawOrder(children[i], state, enter, at);
    }
}

}  // namespace engine
