#pragma once

#include "app/SceneKit.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

// The title screen: the swaying title in the player's language, a random car
// driving in under the pulsing Play button, the language button and the gear
// panel. Play leads to car selection; back asks the host for its exit dialog.
class MainScreen : public Screen<MainScreen> {
  public:
    bool init() override;

    // Loads the title of the stored language; the argument carries nothing.
    void IS_LANG_CHANGED(float);
    void MultiLang_clicked(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    engine::Sprite* showcaseCar() const { return showcase_car; }
    engine::Sprite* playButton() const { return play_button; }
    // Null when the title image could not be loaded.
    engine::Sprite* title() const { return title_image; }
    engine::MenuItemImage* languageButton() const { return language_button; }

  protected:
    MainScreen() : Screen(screen_fit::kInstant) {}
    friend MainScreen* createScreen<MainScreen>();

  private:
    void showTitle(int language);

    engine::Sprite* background = nullptr;
    engine::Sprite* showcase_car = nullptr;
    engine::Sprite* play_button = nullptr;
    engine::Sprite* title_image = nullptr;
    engine::Size visible_size;
    engine::MenuItemImage* language_button = nullptr;
    engine::Menu* language_menu = nullptr;
};
