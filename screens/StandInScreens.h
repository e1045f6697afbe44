#pragma once

#include "app/SceneKit.h"
#include "engine/core/Menu.h"

// A small stand-in for the title screen, so the game can be played end to
// end: a Play button that leads to car selection. It goes once the real
// screen lands (see Navigation.cpp).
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
