#include "screens/Setting_Playarea.h"

#include "app/Globals.h"
#include "bridge/AdmobHelper.h"
#include "engine/base/Log.h"
#include "screens/GrownUpGate.h"
#include "screens/ScreenFlow.h"

using namespace engine;

namespace {

const PanelStyle kStyle = [] {
    PanelStyle style;
    style.secondImage = "Setting_Menu.png";
    style.stackAt = {100, 100};
    style.buttonsFollowWindow = true;
    style.foldStep = 120;
    style.gearTurns = true;
    style.pulses[Setting_Playarea::kMenu] = {{0.9f, 0.2f}, {1.0f, 0.2f}};
    style.pulses[GearPanel::kSound] = {{0.9f, 0.2f}, {1.0f, 0.2f}};
    style.pulses[GearPanel::kMoreGames] = {{0.5f, 0.3f}, {1.0f, 0.3f}, {1.0f, 0.2f}};
    style.pulses[GearPanel::kShare] = {{0.5f, 0.2f}, {1.0f, 0.2f}};
    return style;
}();

}  // namespace

Setting_Playarea::Setting_Playarea() : GearPanel(kStyle) {}

Setting_Playarea* Setting_Playarea::create() {
    return createScreen<Setting_Playarea>();
}

// The shared pointers to a panel must not outlive it.
Setting_Playarea::~Setting_Playarea() {
    if (Setting_Playarea_d == this) Setting_Playarea_d = nullptr;
    if (Setting_panel == this) Setting_panel = nullptr;
}

bool Setting_Playarea::init() {
    if (!Layer::init()) return false;
    setting_panel_open_mode = 1;
    buildButtons();
    return true;
}

// The screens holding this panel choose its direction after creating it.
int Setting_Playarea::foldDirection() const {
    return setting_panel_open_mode;
}

void Setting_Playarea::ownButtonTapped(int tag) {
    if (tag == kMenu) {
        scheduleOnce(&Setting_Playarea::goto_levelScreen, 0.5f);
    } else if (tag == kShare) {
        GrownUpGate::ask(this, [] {
            log("SHARE IT");
            AdmobHelper::shareApp();
        });
    }
}

// When the screen is already being left another way (its back key), the
// director's scene-change guard drops this request.
void Setting_Playarea::goto_levelScreen(float) {
    leaveBy(WayOut::PlayAreaMenu);
}
