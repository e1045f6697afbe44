#pragma once

#include "app/SceneKit.h"
#include "screens/GearPanel.h"

// The gear panel of the title screen, top right: folds rate us, sound, more
// games and share out downwards, always, whatever the other panel is set to.
class Baby_setting_panel : public GearPanel {
  public:
    enum OwnButtonTag { kRateUs = 2 };

    static Baby_setting_panel* create();
    bool init() override;

  protected:
    Baby_setting_panel();
    friend Baby_setting_panel* createScreen<Baby_setting_panel>();

    int foldDirection() const override { return direction; }
    void ownButtonTapped(int tag) override;

  private:
    int direction = 0;
};
