#pragma once

#include "app/SceneKit.h"
#include "engine/core/Sprite.h"
#include "screens/CarLayouts.h"

struct AdUnlock;

namespace engine {
class ParticleSystem;
}

// Car selection: a strip of twelve pages behind two arrows, the eight cars
// and then four tiles that advertise other games. A car the child has reached
// is bright and reacts to a tap; cars 2 to 7 first wear an unlock badge that
// one advertisement removes for good. A chosen car shines, and a second later
// its drive-in starts.
//
// Opacity doubles as a flag: a car picture or an arrow reacts only at 255;
// at 150 it is dimmed and ignores taps.
class LevelScreen : public Screen<LevelScreen> {
  public:
    static constexpr int kCars = cars::kCars;
    static constexpr int kTiles = 4;
    static constexpr int kPages = kCars + kTiles;

    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void lock_open(float);
    void trsnsition(float);

    // What the tests look at; cars, overlays and badges by car number 1 to 8,
    // tiles 1 to 4.
    engine::Sprite* car(int n) const { return car_pictures[n]; }
    engine::Sprite* dust(int n) const { return dust_overlays[n]; }
    engine::Sprite* badge(int n) const { return unlock_badges[n]; }
    engine::Sprite* tile(int k) const { return promotion_tiles[k]; }
    engine::Sprite* nextArrow() const { return next_arrow; }
    engine::Sprite* previousArrow() const { return previous_arrow; }
    engine::Sprite* homeButton() const { return home_button; }
    engine::Sprite* background() const { return background_sprite; }
    engine::LayerColor* strip() const { return car_strip; }
    engine::ParticleSystem* shine() const { return shine_effect; }
    int pageIndex() const { return page_index; }

  protected:
    LevelScreen() : Screen(screen_fit::kInstant) {}
    friend LevelScreen* createScreen<LevelScreen>();

  private:
    void addSettingsPanel();
    void buildButtons();
    void buildStrip();
    void parkUnlockedBadges();

    // Opacity 255 and the point inside its box (in its parent's coordinates).
    static bool isHit(engine::Node* node, engine::Vec2 point);
    void turnPage(int step);
    void carTapped(int n);
    void unlock(const AdUnlock& ad);
    void chooseCar();
    void tileTapped(int k);
    void parkBadge(int n);

    engine::Sprite* car_pictures[kCars + 1] = {};   // slot 0 unused
    engine::Sprite* dust_overlays[kCars + 1] = {};  // slot 0 unused
    engine::Sprite* next_arrow = nullptr;
    engine::Sprite* previous_arrow = nullptr;
    engine::Sprite* home_button = nullptr;
    engine::ParticleSystem* shine_effect = nullptr;  // of the latest choice
    engine::LayerColor* car_strip = nullptr;
    int page_index = 0;  // the page the strip is moving to, 0 to kPages - 1
    engine::Sprite* background_sprite = nullptr;
    engine::Size visible_size;
    engine::Sprite* promotion_tiles[kTiles + 1] = {};  // slot 0 unused
    engine::Sprite* unlock_badges[kCars + 1] = {};     // slot 0 unused
};
