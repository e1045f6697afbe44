#pragma once

#include "engine/core/Node.h"

namespace engine {

class Touch;
class Event;
class EventListenerKeyboard;
enum class KeyCode;

// A full-screen layer: its corner sits at its position and it scales and
// turns about its anchor point. Screens derive from it and override the
// touch and key handlers they bind.
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch*, Event*) { return false; }
    virtual void onTouchMoved(Touch*, Event*) {}
    virtual void onTouchEnded(Touch*, Event*) {}
    virtual void onTouchCancelled(Touch*, Event*) {}
    virtual void onKeyReleased(KeyCode, Event*) {}

    // The layer's own keypad and keyboard handling: key releases go to
    // onKeyReleased while either is on.
    void setKeypadEnabled(bool enabled);
    void setKeyboardEnabled(bool enabled);

  protected:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    Layer();

  private:
    void updateKeyListener();
    bool keypad_ = false;
    bool keyboard_ = false;
    EventListenerKeyboard* keyListener_ = nullptr;
};

// A layer filled with one colour (opacity 0 makes it a transparent carrier).
class LayerColor : public Layer {
  public:
    static LayerColor* create(Color4B color, float width, float height);
    static LayerColor* create(Color4B color);

  protected:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    LayerColor() = default;
};

// The root of what is on screen.
class Scene : public Node {
  public:
    static Scene* create();

  protected:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    Scene();
};

}  // namespace engine
