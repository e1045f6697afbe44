#pragma once

#include "app/SceneKit.h"
#include "screens/GearPanel.h"

// The gear panel of the play area and the level screen: closed it shows the
// gear; a tap on the gear turns it and fans out menu, sound, more games and
// share in the direction of setting_panel_open_mode.
class Setting_Playarea : public GearPanel {
  public:
    enum OwnButtonTag { kMenu = 2 };

    static Setting_Playarea* create();
    ~Setting_Playarea() override;
    bool init() override;

    void goto_levelScreen(float);

  protected:
    Setting_Playarea();
    friend Setting_Playarea* createScreen<Setting_Playarea>();

    int foldDirection() const override;
    void ownButtonTapped(int tag) override;
};
