#pragma once

#include "app/SceneKit.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

// Small stand-ins for screens still to come, so the game can be played end to
// end: car selection and the title screen. Each goes once the real screen
// lands (see Navigation.cpp).

// Car selection: the eight cars, open ones at full opacity, and the gear panel.
class StandInLevelScreen : public GameScreen {
  public:
    static StandInLevelScreen* create();
    static engine::Scene* createScene();
    bool init() override;

    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    engine::Sprite* car(int number) const { return cars_[number - 1]; }

  protected:
    StandInLevelScreen() : GameScreen(screen_fit::kInstant) {}
    friend StandInLevelScreen* createScreen<StandInLevelScreen>();

  private:
    engine::Sprite* cars_[8] = {};
};

// The title screen: a Play button that leads to car selection.
class StandInMainScreen : public GameScreen {
  public:
    static StandInMainScreen* create();
    static engine::Scene* createScene();
    bool init() override;

    void play_clicked(engine::Ref* sender);
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

  protected:
    StandInMainScreen() : GameScreen(screen_fit::kInstant) {}
    friend StandInMainScreen* createScreen<StandInMainScreen>();
};
