/*
 * Gives GearPanel the look of this panel as one constant and answers the taps on two of its
 * buttons, rate us and share. Both actions are handed to GrownUpGate as callbacks.
 */
#include "screens/Baby_setting_panel.h"

#include "bridge/AdmobHelper.h"
#include "engine/base/Log.h"
#include "screens/GrownUpGate.h"

using namespace engine;

namespace {

const PanelStyle kStyle = [] {
    PanelStyle style;
    style.secondImage = "Setting_Rate-Us.png";
    style.stackAt = {920, 680};
    style.buttonsFollowWindow = false;
    style.foldStep = 140;
    style.gearTurns = false;
    // Three buttons share these steps; the share button has two of its own.
    const std::vector<ScaleStep> bounce = {{0.5f, 0.3f}, {1.2f, 0.3f}, {1.0f, 0.2f}};
    style.pulses[Baby_setting_panel::kRateUs] = bounce;
    style.pulses[GearPanel::kSound] = bounce;
    style.pulses[GearPanel::kMoreGames] = bounce;
    style.pulses[GearPanel::kShare] = {{0.5f, 0.2f}, {1.0f, 0.2f}};
    return style;
}();

}  // namespace

Baby_setting_panel::Baby_setting_panel() : GearPanel(kStyle) {}

Baby_setting_panel* Baby_setting_panel::create() {
    return createScreen<Baby_setting_panel>();
}

bool Baby_setting_panel::init() {
    if (!Layer::init()) return false;
    // Set before buildButtons, so that a foldDirection call from there gets 1, not the initial 0.
    direction = 1;  // down
    buildButtons();
    return true;
}

void Baby_setting_panel::ownButtonTapped(int tag) {
    if (tag == kRateUs) {
        // Neither callback captures the panel, so running one does not need it alive.
        GrownUpGate::ask(this, [] {
            log("RATE US");
            AdmobHelper::rateUs();
        });
    } else if (tag == kShare) {
        GrownUpGate::ask(this, [] {
            playTap();
            AdmobHelper::shareApp();
        });
    }
}
