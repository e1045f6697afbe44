#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Stage.h"
#include "engine/core/Timer.h"

namespace engine {

class Action;
class EventListener;

// A node of the scene graph. Position is where the anchor point goes in the
// parent's coordinates; scale and rotation (degrees, clockwise positive) turn
// about the anchor point. Children are retained; equal z-orders keep the
// order in which they were added.
class Node : public Ref {
  public:
    static Node* create();
    ~Node() override;

    virtual bool init() { return true; }

    // Placement.
    void setPosition(Vec2 position) {
        x_ = position.x;
        y_ = position.y;
    }
    void setPosition(float x, float y) {
        x_ = x;
        y_ = y;
    }
    Vec2 getPosition() const { return {static_cast<float>(x_), static_cast<float>(y_)}; }
    float getPositionX() const { return static_cast<float>(x_); }
    float getPositionY() const { return static_cast<float>(y_); }
    // Relative moves add up in double precision, so overlapping ones end
    // exactly where their sum says.
    void translate(double dx, double dy) {
        x_ += dx;
        y_ += dy;
    }
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(Size size) { contentSize_ = size; }
    Size getContentSize() const { return contentSize_; }
    // Layers and scenes put their bottom-left corner at the position, but
    // still scale and turn about the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float sx) { scaleX_ = sx; }
    void setScaleY(float sy) { scaleY_ = sy; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    // Appearance.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible and not at scale 0, and so are all its ancestors.
    bool isShownOnScreen() const;

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    static constexpr int INVALID_TAG = -1;

    // Tree.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    // Children in drawing order (z-order, then order of adding).
    const std::vector<Node*>& getSortedChildren();
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }
    unsigned getOrderOfArrival() const { return arrival_; }

    // Transforms.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The node's rectangle in its parent's coordinates at the current scale
    // and rotation; at scale 0 a zero-size rectangle at the position.
    Rect getBoundingBox() const;

    // Life on stage: timers and actions run only while the node is running,
    // and its event listeners are registered with the dispatcher only then.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops the node's actions and timers (done on removal and destruction,
    // so none of them outlives the node). Its listeners stay with it, off
    // stage, so a node added again takes input again; they go with the node.
    virtual void cleanup();

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    size_t getNumberOfRunningActions() const;

    // Timers bound to member callbacks of this node (or of a subclass). With
    // the default definition the callback runs every frame.
    template <class T>
    void schedule(void (T::*callback)(float), const TimerDef& def = {}) {
        T* self = static_cast<T*>(this);
        scheduleTimer(
            TimerKey(callback), [self, callback](float dt) { (self->*callback)(dt); }, def);
    }
    // A one-shot timer. Asking again while it is pending changes nothing: it
    // fires once, at the time set by the first request.
    template <class T>
    void scheduleOnce(void (T::*callback)(float), float delay) {
        TimerDef once;
        once.delay = delay;
        once.repeat = false;
        schedule(callback, once);
    }
    template <class T>
    void unschedule(void (T::*callback)(float)) {
        unscheduleTimer(TimerKey(callback));
    }
    template <class T>
    bool isScheduled(void (T::*callback)(float)) const {
        return isTimerScheduled(TimerKey(callback));
    }
    void scheduleTimer(const TimerKey& key, std::function<void(float)> callback,
                       const TimerDef& def);
    void unscheduleTimer(const TimerKey& key);
    bool isTimerScheduled(const TimerKey& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float) {}

    // Every node constructed and not yet destroyed, so long runs can check
    // that nothing outlives its scene and nothing reaches a node that went.
    static size_t liveCount();
    static bool isLive(const Node* node);

    // The stage the node was made for: its timers, actions and listeners
    // live there.
    Stage& getStage() const { return *stage_; }

  protected:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    Node();
    void markOrderDirty() { orderDirty_ = true; }

  private:
    friend class EventDispatcher;
    void insertChild(Node* child, int zOrder);
    // What cleanup() does for this node alone; the destructor calls it, as
    // no virtual may be called from there.
    void stopActionsAndTimers();

    // What every frame's drawing walk reads comes first, in the object's
    // first two cache lines; a screen's nodes are walked cold each frame.
    double x_ = 0, y_ = 0;
    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    int zOrder_ = 0;
    std::vector<Node*> children_;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool orderDirty_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool running_ = false;
    unsigned arrival_ = 0;
    Node* parent_ = nullptr;
    int tag_ = INVALID_TAG;
    std::string name_;
    std::vector<RefPtr<EventListener>> listeners_;  // see EventDispatcher
    // Fixed when the node is made: timers and actions asked for before the
    // node is on stage are kept there in the order they were asked.
    Stage* stage_;
};

}  // namespace engine
