#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"

// What both fold-out settings panels share: five buttons, each alone in its
// own menu and all stacked on one point with the gear on top; a gear tap fans
// the others out in a line and folds them back; every tap locks the panel for
// a second; the sound button toggles the shared Music flag and the volumes.
// A panel is this mechanism plus a PanelStyle and the actions of its own
// buttons. Only the buttons react; the layer takes no touches itself.

// One step of a button's pulse: to `scale` times the button's base scale.
struct ScaleStep {
    float scale;
    float seconds;
};

// How one panel differs from the other.
struct PanelStyle {
    const char* secondImage = "";      // the panel's own tag-2 button
    engine::Vec2 stackAt;              // where the menus stand, times the window ratios
    bool buttonsFollowWindow = false;  // base scale (sx + sy) / 2, otherwise 1.0
    float foldStep = 0;                // design units between neighbours folded out
    bool gearTurns = false;            // half a turn on every fold
    std::vector<ScaleStep> pulses[6];  // by tag; none for the gear
};

class GearPanel : public engine::Layer {
  public:
    // The tags of the buttons both panels have; tag 2 is the panel's own.
    enum ButtonTag { kGear = 1, kSound = 3, kMoreGames = 4, kShare = 5 };

    void panel_clicked(engine::Ref* sender);
    void panel_desable(float);
    void panel_enable(float);

    bool isOpen() const { return open; }
    // The button and its menu by tag, 1 to 5.
    engine::MenuItemImage* button(int tag) const { return buttons[tag]; }
    engine::Menu* menu(int tag) const { return menus[tag]; }

  protected:
    explicit GearPanel(const PanelStyle& style) : style_(style) {}

    // Makes the five buttons on their stack and sets the audio to Music.
    void buildButtons();
    // Fold-out direction: 1 down, 2 up, 3 right, 4 left; any other, none.
    virtual int foldDirection() const = 0;
    // The panel's own part of a tap on tag 2 or share, after its pulse.
    virtual void ownButtonTapped(int tag) = 0;

    static void playTap();

  private:
    static constexpr int kSlots = 6;  // indexed by tag; slot 0 unused

    float baseScale() const;
    engine::Vec2 foldOutMove(int tag) const;
    void fold(bool out);
    void pulse(engine::MenuItemImage* item);
    void toggleSound(engine::MenuItemImage* item);
    static void applySound(bool on);

    const PanelStyle& style_;
    int button_count = 0;
    bool open = false;
    engine::MenuItemImage* buttons[kSlots] = {};
    engine::Menu* menus[kSlots] = {};
};
