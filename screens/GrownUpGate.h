#pragma once

#include <functional>

#include "app/SceneKit.h"
#include "engine/core/Sprite.h"

// The grown-ups' gate in front of every way out of the game (rating,
// sharing, the store's pages): a dimmed screen with a panel and a marked
// spot. Pressed, the spot glides along an arc for three seconds; only a
// finger that stays on it the whole time opens the way. Lifting early,
// losing the spot, touching anywhere else, the close button and the back
// key all dismiss the gate, and the way out is not taken. Nothing is stored.
//
// Random taps and swipes cannot follow a moving target for three seconds,
// and the task needs no reading, so it is the same in every language.
//
// The host switches it on (keys::kGrownUpGate); while it is off, ask() takes
// the way out at once, exactly as before the gate existed.
class GrownUpGate : public engine::Layer {
  public:
    static constexpr float kHoldSeconds = 3.0f;
    static constexpr float kGrip = 90.0f;  // how far the finger may be from the spot's centre

    // Takes `wayOut` at once while the gate is off; otherwise opens the gate
    // over the screen that holds `requester`, and takes it only once a
    // grown-up has passed, if the requester still exists then.
    static void ask(engine::Node* requester, std::function<void()> wayOut);
    static bool isOn();

    static GrownUpGate* create(engine::Node* requester, std::function<void()> wayOut);
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void follow_spot(float dt);

    // What the tests look at.
    engine::Sprite* spot() const { return spot_sprite; }
    engine::Sprite* closeButton() const { return close_button; }
    // Where the spot is, in the gate's (the screen's) coordinates.
    engine::Vec2 spotAt() const;
    bool isHeld() const { return held_for >= 0; }

  protected:
    GrownUpGate(engine::Node* requester, std::function<void()> wayOut);

  private:
    void buildPanel();
    void placeSpot(float progress);
    engine::Vec2 touchInGate(engine::Touch* touch) const;
    void dismiss(const char* why);
    void pass();
    void close();

    engine::WeakRef<engine::Node> requester_;
    std::function<void()> way_out;
    engine::Sprite* spot_sprite = nullptr;
    engine::Sprite* close_button = nullptr;
    engine::Sprite* pips[3] = {};
    float start_angle = 0;  // radians, where the spot waits on its arc
    float turn = 0;         // signed radians it glides while held
    float held_for = -1;    // seconds the finger has kept the spot; -1 while not pressed
    int finger = -1;
    engine::Vec2 finger_at;
};
