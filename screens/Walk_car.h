#pragma once

#include "app/SceneKit.h"
#include "engine/core/Sprite.h"
#include "screens/CarLayouts.h"

// The drive-in: the chosen car, dusty, rolls across the road for 11 s, then
// the wash bay cross-fades in. Touches change nothing; back goes to the title.
class Walk_car : public Screen<Walk_car> {
  public:
    bool init() override;

    void prepare_wash_bay(float);
    void replace_scene(float);

    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    engine::LayerColor* driveLayer() const { return drive_layer; }
    engine::Sprite* carBody() const { return car_body; }
    engine::Sprite* carDust() const;
    engine::Sprite* rearWheel() const { return rear_wheel; }
    engine::Sprite* frontWheel() const { return front_wheel; }

  protected:
    Walk_car() : Screen(screen_fit::kInstant) {}
    friend Walk_car* createScreen<Walk_car>();

  private:
    void buildCar(int car);

    engine::LayerColor* drive_layer = nullptr;
    engine::Sprite* road = nullptr;
    engine::Sprite* car_body = nullptr;
    engine::Sprite* dust[cars::kCars] = {};  // one slot per car; only the chosen car's is filled
    engine::Sprite* rear_wheel = nullptr;
    engine::Sprite* front_wheel = nullptr;
    engine::Size visible_size;
};
