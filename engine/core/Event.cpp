/*
 * Binds listeners to nodes and hands touches and keys to them, the node drawn last first. A node's
 * own list holds its listeners for good, while listeners_ holds those of nodes on stage; attach
 * and detach move them in and out of the latter. Each delivery ranks the listeners by a walk of
 * the tree, then calls their handlers. Handlers may remove listeners, so during a delivery a
 * removal only sets removed_, and purgeRemoved drops the entries once the outermost delivery has
 * ended.
 */
#include "engine/core/Event.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/DrawOrder.h"
#include "engine/core/Node.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return make<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return make<EventListenerKeyboard>();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that already has a node is ignored, so it must be removed before it can be bound
    // to another.
    if (!listener || !node || listener->node_) return;
    listener->node_ = node;
    node->listeners_.emplace_back(listener);
    // For a node off stage nothing is registered yet; attachListenersOf does it later from the
    // node's list.
    if (node->isRunning()) attach(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->node_) return;
    auto& own = listener->node_->listeners_;
    auto it = std::find(own.begin(), own.end(), listener);
    if (it == own.end()) return;
    // Taking over the node's reference keeps the listener alive through the erase, the detach and
    // the reset of node_.
    RefPtr<EventListener> removed = std::move(*it);
    own.erase(it);
    detach(listener);
    listener->node_ = nullptr;
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    std::vector<RefPtr<EventListener>> own;
    own.swap(node->listeners_);
    for (RefPtr<EventListener>& l : own) {
        detach(l.get());
        l->node_ = nullptr;
        l = nullptr;
    }
}

void EventDispatcher::attachListenersOf(Node* node) {
    for (const RefPtr<EventListener>& l : node->listeners_) attach(l.get());
}

void EventDispatcher::detachListenersOf(Node* node) {
    for (const RefPtr<EventListener>& l : node->listeners_) detach(l.get());
}

void EventDispatcher::attach(EventListener* listener) {
    // Detached during this dispatch and not purged yet: it is still listed.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
        // Reviving the entry keeps its touch claims and avoids a second entry, which would receive
        // each event twice.
        listener->removed_ = false;
        return;
    }
    listener->removed_ = false;
    listeners_.emplace_back(listener);
}

void EventDispatcher::detach(EventListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) return;
    listener->removed_ = true;
    purgeRemoved();
}

void EventDispatcher::purgeRemoved() {
    // A handler may start another delivery, so this is a depth count: at 2, the inner delivery's
    // end leaves 1 and still purges nothing.
    if (dispatching_ > 0) return;
    std::vector<RefPtr<EventListener>> kept;
    for (RefPtr<EventListener>& l : listeners_) {
        if (l->removed_) {
            // claimedBy holds plain pointers, so they must go before the reference below is
            // released.
            for (auto& [id, active] : touches_) {
                auto& c = active.claimedBy;
                c.erase(std::remove(c.begin(), c.end(), l.get()), c.end());
            }
            l = nullptr;
        } else {
            kept.push_back(std::move(l));
        }
    }
    listeners_.swap(kept);
}

size_t EventDispatcher::listenerCount() const {
    return std::count_if(listeners_.begin(), listeners_.end(),
                         [](const auto& l) { return !l->removed_; });
}

void EventDispatcher::forEachListenerNode(const std::function<void(const Node*)>& visit) const {
    for (const RefPtr<EventListener>& l : listeners_) {
        if (!l->removed_) visit(l->node_);
    }
}

// Drops registrations and touches in progress, but leaves the nodes' own lists as they are and
// turns delivery back on.
void EventDispatcher::clear() {
    listeners_.clear();
    touches_.clear();
    enabled_ = true;
}

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(Node* root) {
    std::unordered_map<Node*, int> order;
    int next = 0;
    if (root) {
        struct NoState {};
        auto enter = [](Node*, const NoState&, NoState&) { return true; };
        // Numbers nodes as they are drawn, from 0, so a higher number means nearer the top.
        auto at = [&](Node* node, const NoState&) { order[node] = next++; };
        walkInDrawOrder(root, NoState{}, enter, at);
    }
    std::vector<std::pair<int, EventListener*>> ranked;
    for (size_t i = 0; i < listeners_.size(); ++i) {
        EventListener* l = listeners_[i].get();
        if (l->removed_ || !l->enabled_ || !l->node_ || !l->node_->isRunning()) continue;
        auto it = order.find(l->node_);
        // A running node that the walk from root did not reach gets no input.
        if (it == order.end()) continue;
        ranked.push_back({it->second, l});
    }
    // Topmost first; listeners of one node in the order they were added.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Held until the delivery ends: a handler may remove any of them.
    std::vector<RefPtr<EventListener>> result;
    for (auto& r : ranked) result.emplace_back(r.second);
    return result;
}

void EventDispatcher::dispatchTouch(Node* root, TouchPhase phase, int id, Vec2 location) {
    if (!enabled_) {
        // While delivery is off no handler runs, but a finished touch is still forgotten along
        // with its claims.
        if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) touches_.erase(id);
        return;
    }
    ++dispatching_;
    Event event(Event::Type::TOUCH);
    if (phase == TouchPhase::BEGAN) {
        // emplace below keeps an existing entry, so a leftover touch with the same id must go
        // first.
        touches_.erase(id);
        ActiveTouch active{Touch(id, location), {}};
        auto ordered = orderedListeners(root);
        for (const RefPtr<EventListener>& base : ordered) {
            auto* l = dynamic_cast<EventListenerTouchOneByOne*>(base.get());
            // The list was made before the first handler ran, so removed_ is checked again before
            // each call.
            if (!l || l->removed_ || !l->onTouchBegan) continue;
            if (l->onTouchBegan(&active.touch, &event)) {
                active.claimedBy.push_back(l);
                // Swallowing counts only for a touch the listener claimed; those above it that
                // claimed without swallowing keep their claims too.
                if (l->isSwallowTouches()) break;
            }
        }
        touches_.emplace(id, std::move(active));
    } else {
        auto it = touches_.find(id);
        if (it != touches_.end()) {
            it->second.touch.moveTo(location);
            // A copy, because a handler may erase the map entry, for instance through clear().
            Touch touch = it->second.touch;
            std::vector<RefPtr<EventListenerTouchOneByOne>> claimed(it->second.claimedBy.begin(),
                                                                    it->second.claimedBy.end());
            for (const auto& l : claimed) {
                if (l->removed_) continue;
                if (phase == TouchPhase::MOVED && l->onTouchMoved) l->onTouchMoved(&touch, &event);
                if (phase == TouchPhase::ENDED && l->onTouchEnded) l->onTouchEnded(&touch, &event);
                if (phase == TouchPhase::CANCELLED && l->onTouchCancelled)
                    l->onTouchCancelled(&touch, &event);
            }
            claimed.clear();  // held only while the handlers run
            // Erased by id, not through the iterator, which a handler may have made invalid.
            if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) touches_.erase(id);
        }
    }
    --dispatching_;
    purgeRemoved();
}

void EventDispatcher::dispatchKey(Node* root, KeyCode code, bool pressed) {
    if (!enabled_) return;
    ++dispatching_;
    Event event(Event::Type::KEYBOARD);
    auto ordered = orderedListeners(root);
    for (const RefPtr<EventListener>& base : ordered) {
        // Checked before each listener, so the one that stops the event is the last to get it.
        if (event.isStopped()) break;
        auto* l = dynamic_cast<EventListenerKeyboard*>(base.get());
        if (!l || l->removed_) continue;
        if (pressed && l->onKeyPressed) l->onKeyPressed(code, &event);
        if (!pressed && l->onKeyReleased) l->onKeyReleased(code, &event);
    }
    ordered.clear();  // held only while the handlers run
    --dispatching_;
    purgeRemoved();
}

}  // namespace engine
