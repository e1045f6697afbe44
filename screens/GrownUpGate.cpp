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
// The hand's round: it shows up on the spot, follows the path as the spot
// will, rests at the end and fades, then waits a moment.
constexpr float kHintAppear = 0.5f;
constexpr float kHintRest = 0.5f;
constexpr float kHintAway = 0.7f;
constexpr float kHintRound = kHintAppear + GrownUpGate::kHoldSeconds + kHintRest + kHintAway;
constexpr uint8_t kHintOpacity = 220;
constexpr Vec2 kFingertip{40.0f / 96.0f, 1.0f - 6.0f / 124.0f};  // in "Gate_hand.png"
// A failure: the panel shakes this far either way, the spot greys.
constexpr float kShake = 16;
constexpr Color3B kFailedSpot{150, 150, 170};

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
    // The open gate takes every touch from then on, but a second finger that
    // went down on another gated button before it opened still lifts there.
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
    const unsigned draw = device().random();
    start_angle = static_cast<float>(draw % 8) * kPi / 4.0f;
    turn = (draw & 8) != 0 ? kPi : -kPi;
    buildPanel();
    placeSpot(0);
    if (!store().getBoolForKey(keys::kGrownUpGatePassed)) schedule(&GrownUpGate::show_hint);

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
    panel_node = Node::create();
    addChild(panel_node, 1);
    addSprite(panel_node, "popup.png", kCentre);
    close_button = addSprite(panel_node, "PopUp_Close.png", kClose);
    for (int i = 0; i < 3; ++i) {
        pips[i] = addSprite(panel_node, "Gate_pip.png",
                            {kCentre.x + kPipStep * static_cast<float>(i - 1), kPipsY});
        pips[i]->setOpacity(kPipDim);
    }
    drawPath();
    spot_sprite = addSprite(panel_node, "Gate_spot.png", kArcCentre);
    // Waiting, it breathes: something to press.
    spot_sprite->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.6f, 1.1f), ScaleTo::create(0.6f, 1.0f)})));
    hand_sprite = addSprite(panel_node, "Gate_hand.png", onPath(0));
    hand_sprite->setAnchorPoint(kFingertip);
    hand_sprite->setVisible(false);
}

// Dots where the spot will glide, and a ring where it will come to rest.
void GrownUpGate::drawPath() {
    for (int k = 0; k < kTrailDots; ++k)
        trail[k] = addSprite(panel_node, "Gate_trail.png",
                             onPath(static_cast<float>(k + 1) / (kTrailDots + 1)));
    goal_ring = addSprite(panel_node, "Gate_goal.png", onPath(1));
}

Vec2 GrownUpGate::onPath(float share) const {
    const float angle = start_angle + turn * share;
    return {kArcCentre.x + kArcRadius * std::cos(angle),
            kArcCentre.y + kArcRadius * std::sin(angle)};
}

Vec2 GrownUpGate::inGate(const Node* part) const {
    return convertToNodeSpace(part->getParent()->convertToWorldSpace(part->getPosition()));
}

Vec2 GrownUpGate::spotAt() const {
    return inGate(spot_sprite);
}

int GrownUpGate::litStars() const {
    int lit = 0;
    for (Sprite* pip : pips) lit += pip->getOpacity() == kPipLit;
    return lit;
}

// The spot `progress` of the way through the hold; the dots it has passed go.
void GrownUpGate::placeSpot(float progress) {
    const float share = eased(progress);
    spot_sprite->setPosition(onPath(share));
    for (int k = 0; k < kTrailDots; ++k)
        trail[k]->setVisible(share < static_cast<float>(k + 1) / (kTrailDots + 1));
}

Vec2 GrownUpGate::touchInGate(Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

bool GrownUpGate::onTouchBegan(Touch* touch, Event*) {
    if (state == State::FAILED) return true;  // it is showing why; nothing below sees it
    const Vec2 at = touchInGate(touch);
    if (state == State::HELD) {
        fail("a second finger");
    } else if (close_button->getBoundingBox().containsPoint(at)) {
        dismiss("closed");
    } else if (at.distance(spotAt()) > kGrip) {
        fail("touched beside the spot");
    } else {
        hold(touch, at);
    }
    return true;  // nothing below sees a touch while the gate is up
}

void GrownUpGate::hold(Touch* touch, Vec2 at) {
    state = State::HELD;
    finger = touch->getID();
    finger_at = at;
    held_for = 0;
    unschedule(&GrownUpGate::show_hint);
    hand_sprite->setVisible(false);
    spot_sprite->stopAllActions();
    spot_sprite->runAction(ScaleTo::create(0.2f, 1.2f));
    schedule(&GrownUpGate::follow_spot);
}

void GrownUpGate::onTouchMoved(Touch* touch, Event*) {
    if (state != State::HELD || touch->getID() != finger) return;
    finger_at = touchInGate(touch);
    if (finger_at.distance(spotAt()) > kGrip) fail("lost the spot");
}

void GrownUpGate::onTouchEnded(Touch* touch, Event*) {
    if (state == State::HELD && touch->getID() == finger) fail("let go too soon");
}

void GrownUpGate::onTouchCancelled(Touch* touch, Event*) {
    if (state == State::HELD && touch->getID() == finger) fail("touch cancelled");
}

void GrownUpGate::onKeyReleased(KeyCode code, Event* event) {
    if (code != KeyCode::KEY_BACK) return;
    event->stopPropagation();  // the screen below must not leave as well
    if (state == State::FAILED) {
        close();  // its failure is told already
        return;
    }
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
        fail("lost the spot");
    } else if (held_for + kSlack >= kHoldSeconds) {
        pass();
    }
}

// Every frame while nobody holds the spot, until a grown-up first passed.
void GrownUpGate::show_hint(float dt) {
    hint_for = std::fmod(hint_for + dt, kHintRound);
    const float moving = std::clamp((hint_for - kHintAppear) / kHoldSeconds, 0.0f, 1.0f);
    const float resting = hint_for - kHintAppear - kHoldSeconds;
    float shown = std::min(1.0f, hint_for / kHintAppear);
    if (resting > 0) shown = std::max(0.0f, 1.0f - resting / kHintRest);
    hand_sprite->setPosition(onPath(eased(moving)));
    hand_sprite->setVisible(shown > 0);
    hand_sprite->setOpacity(static_cast<uint8_t>(std::lround(kHintOpacity * shown)));
}

void GrownUpGate::pass() {
    log("grown-up gate: passed");
    if (!store().getBoolForKey(keys::kGrownUpGatePassed)) {
        store().setBoolForKey(keys::kGrownUpGatePassed, true);
        store().flush();
    }
    std::function<void()> wayOut = std::move(way_out);
    const bool requesterLives = requester_.get() != nullptr;
    close();
    if (requesterLives) wayOut();
}

// A miss of the hand: the gate shows it (the panel shakes, the stars that
// were lit go out, the last first) before it closes.
void GrownUpGate::fail(const char* why) {
    log("grown-up gate: dismissed, %s", why);
    state = State::FAILED;
    finger = -1;
    unschedule(&GrownUpGate::follow_spot);
    unschedule(&GrownUpGate::show_hint);
    hand_sprite->setVisible(false);
    spot_sprite->stopAllActions();
    spot_sprite->setColor(kFailedSpot);
    spot_sprite->runAction(ScaleTo::create(0.2f, 0.9f));
    panel_node->runAction(Sequence::create(
        {MoveBy::create(0.05f, {-kShake, 0}), MoveBy::create(0.1f, {2 * kShake, 0}),
         MoveBy::create(0.1f, {-2 * kShake, 0}), MoveBy::create(0.1f, {2 * kShake, 0}),
         MoveBy::create(0.05f, {-kShake, 0})}));
    float delay = 0.1f;
    for (int i = 2; i >= 0; --i) {
        Sprite* pip = pips[i];
        if (pip->getOpacity() != kPipLit) continue;
        pip->runAction(Sequence::create({DelayTime::create(delay), ScaleTo::create(0.08f, 1.3f),
                                         CallFunc::create([pip] { pip->setOpacity(kPipDim); }),
                                         ScaleTo::create(0.12f, 1.0f)}));
        delay += 0.2f;
    }
    scheduleOnce(&GrownUpGate::close_after_failure, kFailSeconds);
}

void GrownUpGate::close_after_failure(float) {
    close();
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
