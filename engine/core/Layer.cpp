/*
 * Sets up the full-screen nodes and keeps a layer's key listener in step with its two switches.
 * Both switches go through one update step, which creates the listener when the first turns on and
 * removes it when the last turns off. Sizes come from the stage's design size unless the caller
 * gives one.
 */
#include "engine/core/Layer.h"

#include "engine/core/Event.h"

namespace engine {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
}

Layer* Layer::create() {
    Layer* layer = make<Layer>();
    layer->init();
    return layer;
}

bool Layer::init() {
    setContentSize(getStage().designSize());
    return true;
}

void Layer::setKeypadEnabled(bool enabled) {
    keypad_ = enabled;
    updateKeyListener();
}

void Layer::setKeyboardEnabled(bool enabled) {
    keyboard_ = enabled;
    updateKeyListener();
}

void Layer::updateKeyListener() {
    EventDispatcher& events = getStage().eventDispatcher();
    bool wanted = keypad_ || keyboard_;
    // With the keypad already on, turning the keyboard on keeps the same listener, so one release
    // is not reported twice.
    if (wanted && !keyListener_) {
        keyListener_ = EventListenerKeyboard::create();
        keyListener_->onKeyReleased = [this](KeyCode code, Event* event) {
            onKeyReleased(code, event);
        };
        events.addEventListenerWithSceneGraphPriority(keyListener_, this);
    } else if (!wanted && keyListener_) {
        events.removeEventListener(keyListener_);
        keyListener_ = nullptr;
    }
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    LayerColor* layer = make<LayerColor>();
    layer->init();
    // Must follow init(), which sets the full design size and would overwrite this one.
    layer->setContentSize(Size(width, height));
    layer->setColor(Color3B{color.r, color.g, color.b});
    layer->setOpacity(color.a);
    return layer;
}

LayerColor* LayerColor::create(Color4B color) {
    Size win = Stage::current().designSize();
    return create(color, win.width, win.height);
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setContentSize(getStage().designSize());
}

Scene* Scene::create() {
    return make<Scene>();
}

}  // namespace engine
