#pragma once

#include "app/SceneKit.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"

// The gear panel of the play area and the level screen: closed it shows the
// gear; a tap on the gear fans out menu, sound, more games and share. Only its
// buttons react; the layer takes no touches itself.
class Setting_Playarea : public engine::Layer {
  public:
    // The tags of the five buttons.
    enum ButtonTag { kGear = 1, kMenu = 2, kSound = 3, kMoreGames = 4, kShare = 5 };

    static Setting_Playarea* create();
    ~Setting_Playarea() override;
    bool init() override;

    void panel_clicked(engine::Ref* sender);
    void panel_desable(float);
    void panel_enable(float);
    void goto_levelScreen(float);

    bool isOpen() const { return open; }
    // The button and its menu by tag, 1 to 5.
    engine::MenuItemImage* button(int tag) const { return buttons[tag]; }
    engine::Menu* menu(int tag) const { return menus[tag]; }

  protected:
    Setting_Playarea() = default;
    friend Setting_Playarea* createScreen<Setting_Playarea>();

  private:
    static constexpr int kSlots = 6;  // indexed by tag; slot 0 unused

    void fold(bool out);
    void pulse(engine::MenuItemImage* item, float low, float time);
    void applySound(bool on);

    int button_count = 0;
    bool open = false;
    engine::MenuItemImage* buttons[kSlots] = {};
    engine::Menu* menus[kSlots] = {};
};
