/*
 * Implements the scene graph: ownership of children, drawing order, transforms and life on stage.
 * A parent retains its children, and entering or leaving the stage spreads from it down through
 * them. Timers, actions and listeners live in the stage's services under the node's address, so
 * entering resumes them, leaving pauses them, and cleanup or destruction ends the timers and
 * actions. Transforms are worked out on each request from the current placement, so there is no
 * cached matrix to refresh.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/ActionManager.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scheduler.h"

namespace engine {
namespace {
// Shared by all nodes; a child takes the next number each time it is added, so one that is removed
// and added again sorts after its equals.
unsigned nextArrival = 1;
// Never destroyed: nodes released during static destruction still find it.
std::unordered_set<const Node*>& liveNodes() {
    static auto* nodes = new std::unordered_set<const Node*>();
    return *nodes;
}
}  // namespace

Node::Node() : stage_(&Stage::current()) {
    liveNodes().insert(this);
}

size_t Node::liveCount() {
    return liveNodes().size();
}

bool Node::isLive(const Node* node) {
    return liveNodes().count(node) != 0;
}

Node* Node::create() {
    return make<Node>();
}

Node::~Node() {
    liveNodes().erase(this);
    stopActionsAndTimers();
    stage_->removeListenersOf(*this);
    for (Node* child : children_) {
        child->cleanup();
        // Someone else may still retain the child, so it must not keep a pointer to a parent that
        // is gone.
        child->parent_ = nullptr;
        child->release();
    }
}

bool Node::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_ || n->scaleX_ == 0 || n->scaleY_ == 0) return false;
    }
    return true;
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0);
}

void Node::addChild(Node* child, int zOrder) {
    // A child that already has a parent is left where it is; it must be removed there before it
    // can be added here.
    if (!child || child == this || child->parent_) return;
    insertChild(child, zOrder);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    child->setTag(tag);
    addChild(child, zOrder);
}

void Node::insertChild(Node* child, int zOrder) {
    child->retain();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival++;
    children_.push_back(child);
    orderDirty_ = true;
    // Under a parent that is not running, the child waits for the parent's onEnter().
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The child leaves the list first, so code run by onExit() or cleanup() no longer finds it
    // here. The release comes last because it may destroy the child.
    children_.erase(it);
    if (child->running_) child->onExit();
    child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    std::vector<Node*> children;
    // Emptying the list first means that whatever onExit() does to it cannot disturb this loop.
    children.swap(children_);
    for (Node* child : children) {
        if (child->running_) child->onExit();
        child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

const std::vector<Node*>& Node::getSortedChildren() {
    if (orderDirty_) {
        std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
            // std::sort does not keep equal elements in order; the arrival number breaks the tie.
            return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
        });
        orderDirty_ = false;
    }
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_) {
        if (c->tag_ == tag) return c;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_) {
        if (c->name_ == name) return c;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    zOrder_ = z;
    // Only marks the order as stale; the parent sorts at its next getSortedChildren().
    if (parent_) parent_->orderDirty_ = true;
}

AffineTransform Node::getNodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    // A 100 by 50 node at (10, 20) with anchor (0.5, 0.5) that ignores its anchor gets it placed
    // at (60, 45), so its unscaled corner lies at (10, 20).
    Vec2 place = ignoreAnchor_ ? getPosition() + anchor : getPosition();
    float c = 1, s = 0;  // most nodes are not turned: no trigonometry for them
    if (rotation_ != 0) {
        float radians = rotation_ * static_cast<float>(M_PI) / 180.0f;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    // Clockwise rotation in a y-up space, applied after the scale.
    AffineTransform t;
    // At 90 degrees c is 0 and s is 1, so the node's x axis points to (0, -1), straight down.
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    // Chosen so that the anchor lands exactly on place. With scale 2, anchor (50, 25) and place
    // (60, 45), tx is 60 - 100 = -40, and the anchor's x maps to 2 * 50 - 40 = 60.
    t.tx = place.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = place.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent is multiplied on the left, so a point goes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    Rect local(0, 0, contentSize_.width, contentSize_.height);
    return getNodeToParentTransform().applyToRect(local);
}

void Node::onEnter() {
    // Set before the children enter, so a child added meanwhile enters through insertChild().
    running_ = true;
    stage_->scheduler().resumeTarget(this);
    stage_->actionManager().resumeTarget(this);
    stage_->attachListenersOf(*this);
    // A copy, because a child's onEnter() may change the list; the check in the loop skips a child
    // that is already running.
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (!child->running_) child->onEnter();
    }
}

void Node::onExit() {
    running_ = false;
    // Timers and actions are only paused here. removeChild() ends them afterwards through
    // cleanup().
    stage_->scheduler().pauseTarget(this);
    stage_->actionManager().pauseTarget(this);
    stage_->detachListenersOf(*this);
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->running_) child->onExit();
    }
}

void Node::cleanup() {
    stopActionsAndTimers();
    for (Node* child : children_) child->cleanup();
}

void Node::stopActionsAndTimers() {
    stage_->actionManager().removeAll(this);
    stage_->scheduler().unscheduleAll(this);
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    action->startWithTarget(this);
    // An action given to a node off stage is held until onEnter() resumes it.
    stage_->actionManager().add(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    stage_->actionManager().removeAll(this);
}

void Node::stopAction(Action* action) {
    stage_->actionManager().remove(action);
}

size_t Node::getNumberOfRunningActions() const {
    return stage_->actionManager().count(this);
}

void Node::scheduleTimer(const TimerKey& key, std::function<void(float)> callback,
                         const TimerDef& def) {
    stage_->scheduler().schedule(this, key, std::move(callback), def, !running_);
}

void Node::unscheduleTimer(const TimerKey& key) {
    stage_->scheduler().unschedule(this, key);
}

bool Node::isTimerScheduled(const TimerKey& key) const {
    return stage_->scheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
    // The key names Node::update, but the call is virtual, so a subclass's override runs and
    // unscheduleUpdate() still finds the timer.
    scheduleTimer(
        TimerKey(&Node::update), [this](float dt) { update(dt); }, TimerDef{});
}

void Node::unscheduleUpdate() {
    unscheduleTimer(TimerKey(&Node::update));
}

void Node::unscheduleAllCallbacks() {
    stage_->scheduler().unscheduleAll(this);
}

}  // namespace engine
