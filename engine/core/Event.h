#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/EventListener.h"

namespace engine {

class Node;

// Back and Escape share one code.
enum class KeyCode {
    KEY_NONE = 0,
    KEY_BACK = 6,
    KEY_ESCAPE = 6,
    KEY_BACKSPACE = 7,
    KEY_ENTER = 35,
    KEY_SPACE = 59,
    KEY_OTHER = 1000,
};

// A touch in design coordinates (bottom-left origin), the one point the
// director made of the platform's pixel when it queued the touch: readers
// take it from here and never convert a pixel again.
class Touch {
  public:
    Touch(int id, Vec2 location)
        : id_(id), location_(location), start_(location), previous_(location) {}
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_;
    Vec2 location_, start_, previous_;
};

class Event {
  public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    // The listeners further down do not get this event (a dialog over a
    // screen keeps the back key to itself).
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    Type type_;
    bool stopped_ = false;
};

class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

  private:
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

// Delivers touches and keys to listeners bound to nodes, the node drawn on
// top first. One global switch turns every delivery off.
//
// A listener belongs to its node: the node keeps it for its whole life, and
// it is registered here only while the node is on stage (from its onEnter to
// its onExit), so a node taken out and added again listens again, and no
// listener outlives its node.
class EventDispatcher {
  public:
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    // Called by Node when it enters and leaves the stage.
    void attachListenersOf(Node* node);
    void detachListenersOf(Node* node);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // `root` is the tree on screen (the running scene, or none): it ranks
    // the listeners, the node drawn on top first.
    void dispatchTouch(Node* root, TouchPhase phase, int id, Vec2 location);
    void dispatchKey(Node* root, KeyCode code, bool pressed);
    size_t listenerCount() const;
    // The node of each listener registered now.
    void forEachListenerNode(const std::function<void(const Node* node)>& visit) const;
    void clear();

  private:
    std::vector<RefPtr<EventListener>> orderedListeners(Node* root);
    void attach(EventListener* listener);
    void detach(EventListener* listener);
    void purgeRemoved();

    bool enabled_ = true;
    std::vector<RefPtr<EventListener>> listeners_;  // of nodes on stage
    struct ActiveTouch {
        Touch touch;
        std::vector<EventListenerTouchOneByOne*> claimedBy;
    };
    std::map<int, ActiveTouch> touches_;
    int dispatching_ = 0;
};

}  // namespace engine
