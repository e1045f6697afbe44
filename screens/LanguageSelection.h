#pragma once

#include "app/SceneKit.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"

// The language popup over the title screen: a backdrop, the panel sliding in,
// eleven pulsing language buttons and a close button. Choosing a language
// stores it and rebuilds the title screen at once; closing parks the popup.
class LanguageSelection : public engine::Layer {
  public:
    static constexpr int kLanguages = 11;
    // Tags besides the languages' 0 to 10.
    enum ButtonTag { kClose = 420, kBackdrop = 1000 };

    static LanguageSelection* create();
    bool init() override;

    void Button_TouchMethod(engine::Ref* sender);

    engine::MenuItemImage* backdrop() const { return backdrop_item; }
    engine::MenuItemImage* closeButton() const { return close_button; }
    engine::Menu* closeMenu() const { return close_menu; }
    // The button of language number 1 to 11, and its menu.
    engine::MenuItemImage* languageButton(int language) const {
        return language_buttons[language - 1];
    }
    engine::Menu* languageMenu(int language) const { return language_menus[language - 1]; }

  protected:
    LanguageSelection() = default;
    friend LanguageSelection* createScreen<LanguageSelection>();

  private:
    engine::MenuItemImage* makeButton(const std::string& image, int tag, float scale);
    void chooseLanguage(int tag);

    engine::Size window_size;
    float sx = 0, sy = 0;
    engine::MenuItemImage* backdrop_item = nullptr;
    engine::Menu* backdrop_menu = nullptr;
    engine::MenuItemImage* close_button = nullptr;
    engine::Menu* close_menu = nullptr;
    engine::MenuItemImage* language_buttons[kLanguages] = {};
    engine::Menu* language_menus[kLanguages] = {};
};
