#pragma once

#include <functional>

#include "app/SceneKit.h"
#include "engine/core/Sprite.h"

// The grown-ups' gate in front of every way out of the game (rating,
// sharing, the store's pages): a dimmed screen with a panel and a marked
// spot, and the path the spot will take drawn ahead of it. Pressed, the spot
// glides along that path for three seconds, a star lighting each second;
// only a finger that stays on it the whole time opens the way. Lifting
// early, losing the spot, a second finger or touching anywhere else fails:
// the panel shakes, the stars empty, and the gate closes. The close button
// and the back key close it at once. Either way the way out is not taken.
//
// Until a grown-up has passed it once, a hand shows how: it follows the path
// as the spot will. That first pass is the one thing the gate stores
// (keys::kGrownUpGatePassed).
//
// Random taps and swipes cannot follow a moving target for three seconds,
// and the task needs no reading, so it is the same in every language.
//
// The host switches it on (keys::kGrownUpGate); while it is off, ask() takes
// the way out at once, exactly as before the gate existed.
class GrownUpGate : public engine::Layer {
  public:
    static constexpr float kHoldSeconds = 3.0f;
    static constexpr float kGrip = 90.0f;        // how far the finger may be from the spot's centre
    static constexpr float kFailSeconds = 0.9f;  // the shake and the stars emptying
    static constexpr int kTrailDots = 11;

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
    void show_hint(float dt);
    void close_after_failure(float);

    // What the tests look at. Points are in the gate's (the screen's) coordinates.
    engine::Sprite* spot() const { return spot_sprite; }
    engine::Sprite* closeButton() const { return close_button; }
    engine::Sprite* hand() const { return hand_sprite; }
    engine::Sprite* trailDot(int k) const { return trail[k]; }  // k = 0 to kTrailDots - 1
    engine::Sprite* goal() const { return goal_ring; }
    engine::Node* panel() const { return panel_node; }
    engine::Vec2 spotAt() const;
    engine::Vec2 inGate(const engine::Node* part) const;
    int litStars() const;
    bool isHeld() const { return state == State::HELD; }
    bool isFailing() const { return state == State::FAILED; }

  protected:
    GrownUpGate(engine::Node* requester, std::function<void()> wayOut);

  private:
    enum class State { WAITING, HELD, FAILED };

    void buildPanel();
    void drawPath();
    // The point `share` of the way along the spot's path (0 its start, 1 its end).
    engine::Vec2 onPath(float share) const;
    void placeSpot(float progress);
    engine::Vec2 touchInGate(engine::Touch* touch) const;
    void hold(engine::Touch* touch, engine::Vec2 at);
    void fail(const char* why);
    void dismiss(const char* why);
    void pass();
    void close();

    engine::WeakRef<engine::Node> requester_;
    std::function<void()> way_out;
    engine::Node* panel_node = nullptr;  // everything that shakes
    engine::Sprite* spot_sprite = nullptr;
    engine::Sprite* close_button = nullptr;
    engine::Sprite* hand_sprite = nullptr;
    engine::Sprite* goal_ring = nullptr;
    engine::Sprite* trail[kTrailDots] = {};
    engine::Sprite* pips[3] = {};
    State state = State::WAITING;
    float start_angle = 0;  // radians, where the spot waits on its arc
    float turn = 0;         // signed radians it glides while held
    float held_for = 0;     // seconds the finger has kept the spot
    float hint_for = 0;     // seconds into the hand's round
    int finger = -1;
    engine::Vec2 finger_at;
};
