#include "screens/GrownUpGate.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "app/Globals.h"
#include "engine/base/Log.h"
#include "engine/core/ActionComposites.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Services.h"
#include "engine/core/Tween.h"

using namespace engine;

namespace {

constexpr int kOverEverything = 100000;  // above every child a screen holds
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kClose{842, 652};
constexpr float kPipsY = 610;
constexpr float kPipStep = 70;
constexpr uint8_t kPipLit = 255;
constexpr uint8_t kPipDim = 90;
// The spot's arc: half a circle in the three seconds, from one of eight
// starting points, either way round, so no two gates need the same gesture.
constexpr Vec2 kArcCentre{512, 340};
constexpr float kArcRadius = 150;
constexpr float kPi = 3.14159265f;
// Frame times summed in floats fall a hair short of a whole second.
constexpr float kSlack = 1e-4f;

// Slow at both ends: the grown-up sees the spot start to move, and it comes
// to rest where the way opens.
float eased(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// The screen holding a node: its ancestor that is a child of the scene.
Node* screenHolding(Node* node) {
    while (node->getParent() && node->getParent()->getParent()) node = node->getParent();
    return node;
}

Sprite* addSprite(Node* parent, const char* image, Vec2 at) {
    Sprite* sprite = Sprite::create(image);
    sprite->setPosition(at);
    parent->addChild(sprite, 0);
    return sprite;
}

}  // namespace

bool GrownUpGate::isOn() {
    return store().getBoolForKey(keys::kGrownUpGate);
}

void GrownUpGate::ask(Node* requester, std::function<void()> wayOut) {
    if (!isOn()) {
        wayOut();
        return;
    }
    Node* screen = screenHolding(requester);
    // The open gate takes every touch, so a second can only come from a timer.
    for (Node* child : screen->getChildren())
        if (dynamic_cast<GrownUpGate*>(child)) return;
    if (GrownUpGate* gate = create(requester, std::move(wayOut)))
        screen->addChild(gate, kOverEverything);
}

GrownUpGate::GrownUpGate(Node* requester, std::function<void()> wayOut)
    : requester_(requester), way_out(std::move(wayOut)) {}

GrownUpGate* GrownUpGate::create(Node* requester, std::function<void()> wayOut) {
    auto* gate = new (std::nothrow) GrownUpGate(requester, std::move(wayOut));
    if (gate && gate->init()) {
        gate->autorelease();
        return gate;
    }
    delete gate;
    return nullptr;
}

bool GrownUpGate::init() {
    if (!Layer::init()) return false;
    buildPanel();
    const unsigned draw = device().random();
    start_angle = static_cast<float>(draw % 8) * kPi / 4.0f;
    turn = (draw & 8) != 0 ? kPi : -kPi;
    placeSpot(0);

    // Over the screen it takes every touch, and the back key is its own.
    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touches->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    events.addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode code, Event* e) { onKeyReleased(code, e); };
    events.addEventListenerWithSceneGraphPriority(keys, this);
    log("grown-up gate: asked");
    return true;
}

void GrownUpGate::buildPanel() {
    addChild(LayerColor::create(Color4B{0, 0, 0, 150}), 0);
    addSprite(this, "popup.png", kCentre);
    close_button = addSprite(this, "PopUp_Close.png", kClose);
    for (int i = 0; i < 3; ++i) {
        pips[i] = addSprite(this, "Gate_pip.png",
                            {kCentre.x + kPipStep * static_cast<float>(i - 1), kPipsY});
        pips[i]->setOpacity(kPipDim);
    }
    spot_sprite = addSprite(this, "Gate_spot.png", kArcCentre);
    // Waiting, it breathes: something to press.
    spot_sprite->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.6f, 1.1f), ScaleTo::create(0.6f, 1.0f)})));
}

Vec2 GrownUpGate::spotAt() const {
    return spot_sprite->getPosition();
}

void GrownUpGate::placeSpot(float progress) {
    const float angle = start_angle + turn * eased(progress);
    spot_sprite->setPosition(kArcCentre.x + kArcRadius * std::cos(angle),
                             kArcCentre.y + kArcRadius * std::sin(angle));
}

Vec2 GrownUpGate::touchInGate(Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

bool GrownUpGate::onTouchBegan(Touch* touch, Event*) {
    const Vec2 at = touchInGate(touch);
    if (isHeld()) {
        dismiss("a second finger");
    } else if (close_button->getBoundingBox().containsPoint(at)) {
        dismiss("closed");
    } else if (at.distance(spotAt()) > kGrip) {
        dismiss("touched beside the spot");
    } else {
        finger = touch->getID();
        finger_at = at;
        held_for = 0;
        spot_sprite->stopAllActions();
        spot_sprite->runAction(ScaleTo::create(0.2f, 1.2f));
        schedule(&GrownUpGate::follow_spot);
    }
    return true;  // nothing below sees a touch while the gate is up
}

void GrownUpGate::onTouchMoved(Touch* touch, Event*) {
    if (touch->getID() != finger) return;
    finger_at = touchInGate(touch);
    if (finger_at.distance(spotAt()) > kGrip) dismiss("lost the spot");
}

void GrownUpGate::onTouchEnded(Touch* touch, Event*) {
    if (touch->getID() == finger) dismiss("let go too soon");
}

void GrownUpGate::onTouchCancelled(Touch* touch, Event*) {
    if (touch->getID() == finger) dismiss("touch cancelled");
}

void GrownUpGate::onKeyReleased(KeyCode code, Event* event) {
    if (code != KeyCode::KEY_BACK) return;
    event->stopPropagation();  // the screen below must not leave as well
    dismiss("the back key");
}

// Every frame of the hold: the spot glides on, the finger must be on it.
void GrownUpGate::follow_spot(float dt) {
    // A scene change (or anything else that stops input) hides the finger:
    // the hold ends there, it must not pass while the screen is being left.
    if (!Director::getInstance()->getEventDispatcher().isEnabled()) {
        dismiss("input went off");
        return;
    }
    held_for += dt;
    placeSpot(std::min(1.0f, held_for / kHoldSeconds));
    for (int i = 0; i < 3; ++i)
        pips[i]->setOpacity(held_for + kSlack >= static_cast<float>(i + 1) ? kPipLit : kPipDim);
    if (finger_at.distance(spotAt()) > kGrip) {
        dismiss("lost the spot");
    } else if (held_for + kSlack >= kHoldSeconds) {
        pass();
    }
}

void GrownUpGate::pass() {
    log("grown-up gate: passed");
    std::function<void()> wayOut = std::move(way_out);
    const bool requesterLives = requester_.get() != nullptr;
    close();
    if (requesterLives) wayOut();
}

void GrownUpGate::dismiss(const char* why) {
    log("grown-up gate: dismissed, %s", why);
    close();
}

// Called from the gate's own handlers: it must outlive them to the end of the frame.
void GrownUpGate::close() {
    AutoreleasePool::instance().keep(this);
    removeFromParent();
}
