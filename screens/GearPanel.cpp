/*
 * Builds a stack of menu buttons on one spot, with the gear on top, and slides them apart or back
 * together when the gear is tapped. Taps arrive in one handler, which locks the menus, plays the
 * tap sound and branches on the button's tag. That tag also indexes the button and menu arrays and
 * sets how far and how long a menu travels. The sound button flips the shared Music flag, which a
 * panel built later reads for its picture and volumes.
 */
#include "screens/GearPanel.h"

#include "app/Globals.h"
#include "bridge/AdmobHelper.h"
#include "engine/base/Log.h"
#include "engine/core/ActionComposites.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/core/Tween.h"
#include "screens/GrownUpGate.h"

using namespace engine;

namespace {

constexpr const char* kSoundOn = "Setting_Sound-On.png";
constexpr const char* kSoundOff = "Setting_Sound-Off.png";

// Window ratios against the design canvas.
float ratioX() {
    return Director::getInstance()->getWinSize().width / kDesignSize.width;
}
float ratioY() {
    return Director::getInstance()->getWinSize().height / kDesignSize.height;
}

}  // namespace

void GearPanel::buildButtons() {
    // The fold and lock loops walk tags 1 to this count, so the rows below must fill that range
    // without a gap: a missing tag would leave a menu slot unset.
    button_count = 5;
    struct ButtonRow {
        int tag;
        const char* image;
    };
    // Creation order; the gear comes last and lies on top of the stack.
    const ButtonRow rows[] = {
        {2, style_.secondImage},        {kSound, Music ? kSoundOn : kSoundOff},
        {kShare, "Setting_Share.png"},  {kMoreGames, "Setting_More.png"},
        {kGear, "Setting_Setting.png"},
    };
    for (const ButtonRow& row : rows) {
        auto* item = MenuItemImage::create(row.image, row.image,
                                           menuCallback(this, &GearPanel::panel_clicked));
        item->setScale(baseScale());
        item->setTag(row.tag);
        Menu* menu = Menu::createWithItem(item);
        menu->setPosition(style_.stackAt.x * ratioX(), style_.stackAt.y * ratioY());
        addChild(menu, 100);
        buttons[row.tag] = item;
        menus[row.tag] = menu;
        if (row.tag == kSound) applySound(Music);
    }
}

// One uniform scale keeps the pictures undistorted: window ratios of 1.2 and 1.0 average to 1.1.
// Positions and fold distances use the separate ratios instead.
float GearPanel::baseScale() const {
    return style_.buttonsFollowWindow ? (ratioX() + ratioY()) / 2.0f : 1.0f;
}

// A new panel sets the audio to the shared sound state.
void GearPanel::applySound(bool on) {
    AudioEngine& sound = audio();
    if (on) {
        sound.setBackgroundMusicVolume(0.3f);
        sound.setEffectsVolume(1.0f);
        sound.resumeBackgroundMusic();
    } else {
        // Off mutes by volume and pauses nothing, so toggleSound can bring the music back by
        // volume alone.
        sound.setEffectsVolume(0.0f);
        sound.setBackgroundMusicVolume(0.0f);
    }
}

// At the effects volume: silent while sound is off.
void GearPanel::playTap() {
    audio().playEffect("Tap.mp3");
}

void GearPanel::panel_clicked(Ref* sender) {
    auto* item = static_cast<MenuItemImage*>(sender);
    int tag = item->getTag();

    // Every tap locks the whole panel for a second.
    panel_desable(0);
    scheduleOnce(&GearPanel::panel_enable, 1.0f);
    // Comes before the switch, so with sound off this tap is silent; toggleSound plays another
    // once the volume is up.
    playTap();

    switch (tag) {
        case kGear:
            // Flipped first, as both the turn and the fold read the new state. The half turns are
            // relative and cancel out over an open and a close.
            open = !open;
            if (style_.gearTurns)
                buttons[kGear]->runAction(Sequence::create(
                    {DelayTime::create(0), RotateBy::create(0.5f, open ? 180.0f : -180.0f)}));
            fold(open);
            break;
        case kSound:
            pulse(item);
            toggleSound(item);
            break;
        case kMoreGames:
            pulse(item);
            GrownUpGate::ask(this, [] {
                log("More_games");
                AdmobHelper::moreGames();
            });
            break;
        // Tag 2 and the share button end up here.
        default:
            pulse(item);
            ownButtonTapped(tag);
            break;
    }
}

void GearPanel::toggleSound(MenuItemImage* item) {
    Music = !Music;
    const char* image = Music ? kSoundOn : kSoundOff;
    item->setNormalImage(image);
    item->setSelectedImage(image);
    AudioEngine& sound = audio();
    if (Music) {
        sound.setEffectsVolume(1.0f);
        sound.setBackgroundMusicVolume(0.3f);
        playTap();  // now audible
    } else {
        sound.setEffectsVolume(0.0f);
        sound.setBackgroundMusicVolume(0.0f);
    }
}

// Distance grows with the tag: tag 1 stays put and tag 4 moves three steps. An unknown direction
// gives no movement, so the stack stays closed.
Vec2 GearPanel::foldOutMove(int tag) const {
    float step = style_.foldStep * static_cast<float>(tag - 1);
    switch (foldDirection()) {
        case 1:
            return {0.0f, -step * ratioY()};
        case 2:
            return {0.0f, step * ratioY()};
        case 3:
            return {step * ratioX(), 0.0f};
        case 4:
            return {-step * ratioX(), 0.0f};
        default:
            return {0.0f, 0.0f};
    }
}

// Relative moves: a fold-in started while the fold-out still runs still
// brings every menu back onto the gear.
void GearPanel::fold(bool out) {
    for (int i = 1; i <= button_count; ++i) {
        Vec2 move = foldOutMove(i);
        if (!out) move = Vec2(-move.x, -move.y);
        // Later menus take longer: tag 1 needs 0.5 s, tag 5 needs 1.3 s. That outlasts the
        // one-second lock, so a second gear tap can overlap a running fold.
        float time = 0.5f + 0.2f * static_cast<float>(i - 1);
        menus[i]->runAction(Sequence::create(
            {DelayTime::create(0), Ease::create(MoveBy::create(time, move), easing::backOut)}));
    }
}

// Steps are multiplied by the scale the button was built with, so a closing step of 1.0 restores
// its size. A tag without steps doesn't swell.
void GearPanel::pulse(MenuItemImage* item) {
    const std::vector<ScaleStep>& steps = style_.pulses[item->getTag()];
    if (steps.empty()) return;
    float base = baseScale();
    std::vector<Action*> actions;
    for (const ScaleStep& step : steps)
        actions.push_back(ScaleTo::create(step.seconds, step.scale * base));
    item->runAction(Sequence::create(actions));
}

void GearPanel::panel_desable(float) {
    for (int i = 1; i <= button_count; ++i) menus[i]->setEnabled(false);
}

void GearPanel::panel_enable(float) {
    for (int i = 1; i <= button_count; ++i) menus[i]->setEnabled(true);
}
