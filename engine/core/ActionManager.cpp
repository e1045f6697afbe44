/*
 * Steps the actions of all unpaused targets once per update and drops those that are done. Lists
 * hold actions through RefPtr, and moving one out leaves a null slot, which is how removal works
 * during a walk. Removed actions wait in retired_ until the walk is over; then they are let go and
 * compact() closes the gaps. Outside an update, removal erases at once.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    elapsed_ = 0;
    started_ = false;
}

void Action::step(float dt) {
    elapsed_ += dt;
    started_ = true;
    // The sum is capped, so the last update gets exactly 1: 1.1 s into a 1 s action still gives 1.
    float t = duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.0f;
    update(t);
}

void ActionManager::add(Action* action, Node* target, bool paused) {
    auto it = entries_.find(target);
    if (it == entries_.end()) {
        it = entries_.emplace(target, Entry{}).first;
        order_.push_back(target);
    }
    // An entry whose actions were all removed during this update is as new.
    if (count(target) == 0) it->second.paused = paused;
    it->second.actions.emplace_back(action);
}

// Owns the action through its parameter: outside an update that reference ends on return, after
// stop() has run.
void ActionManager::retire(RefPtr<Action> action) {
    action->stop();
    if (updating_) {
        removedWhileUpdating_ = true;
        retired_.push_back(std::move(action));
    }
}

void ActionManager::removeAll(Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    std::vector<RefPtr<Action>> actions;
    if (updating_) {
        // Each move leaves a null behind, so the list keeps the length that update() counted.
        for (RefPtr<Action>& a : it->second.actions) actions.push_back(std::move(a));
    } else {
        actions.swap(it->second.actions);
        entries_.erase(it);
        order_.erase(std::remove(order_.begin(), order_.end(), target), order_.end());
    }
    for (RefPtr<Action>& a : actions) {
        if (a) retire(std::move(a));
    }
}

void ActionManager::remove(Action* action) {
    Node* target = action->getTarget();
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    auto& list = it->second.actions;
    auto pos = std::find(list.begin(), list.end(), action);
    if (pos == list.end()) return;
    // Holds the action past the erase below, so stop() still has a live object; during an update
    // the null left here is the whole removal.
    RefPtr<Action> removed = std::move(*pos);
    if (!updating_) {
        list.erase(pos);
        if (list.empty()) {
            entries_.erase(it);
            order_.erase(std::remove(order_.begin(), order_.end(), target), order_.end());
        }
    }
    retire(std::move(removed));
}

size_t ActionManager::count(const Node* target) const {
    auto it = entries_.find(const_cast<Node*>(target));
    if (it == entries_.end()) return 0;
    const auto& list = it->second.actions;
    // Null slots do not count, so a target cleared during an update reports 0 while its entry
    // still stands.
    return list.size() - std::count(list.begin(), list.end(), nullptr);
}

void ActionManager::forEachTarget(
    const std::function<void(const Node* target, size_t actions)>& visit) const {
    for (const Node* target : order_) {
        if (size_t n = count(target)) visit(target, n);
    }
}

void ActionManager::pauseTarget(Node* target) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Targets and actions added during this update start on the next one,
    // on nodes walked already and on nodes still to come alike.
    const size_t targets = order_.size();
    walkCounts_.clear();
    for (size_t t = 0; t < targets; ++t)
        walkCounts_.push_back(entries_.find(order_[t])->second.actions.size());
    for (size_t t = 0; t < targets; ++t) {
        // Entries are not erased while updating, and references into the map
        // survive its growth.
        Entry& entry = entries_.find(order_[t])->second;
        if (entry.paused) continue;
        const size_t actions = walkCounts_[t];
        for (size_t i = 0; i < actions; ++i) {
            // A step that removes this action leaves it in retired_ until the walk ends.
            Action* a = entry.actions[i].get();
            if (!a) continue;
            a->step(dt);
            // If the step removed the action, its slot is null and the comparison fails, so it is
            // retired once. The move empties the slot before stop() runs.
            if (entry.actions[i] == a && a->isDone()) retire(std::move(entry.actions[i]));
        }
    }
    updating_ = false;
    {
        // The last references end with this block, after updating_ is cleared and before compact()
        // walks the lists, so a destructor that removes actions does so directly.
        std::vector<RefPtr<Action>> retired;
        retired.swap(retired_);
    }
    compact();
}

// Drops blanked-out actions, and targets left with none.
void ActionManager::compact() {
    // Spares a walk over all targets when nothing was removed.
    if (!removedWhileUpdating_) return;
    removedWhileUpdating_ = false;
    for (auto it = order_.begin(); it != order_.end();) {
        auto e = entries_.find(*it);
        auto& list = e->second.actions;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (list.empty()) {
            entries_.erase(e);
            it = order_.erase(it);
        } else {
            ++it;
        }
    }
}

void ActionManager::clear() {
    if (updating_)
        fatal(
            "ActionManager::clear called while actions run: the walk would read past the end of "
            "its lists");
    // Copied because removeAll() takes each target out of order_.
    std::vector<Node*> targets = order_;
    for (Node* t : targets) removeAll(t);
    entries_.clear();
    order_.clear();
}

}  // namespace engine
