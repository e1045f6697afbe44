#include "screens/Setting_Playarea.h"

#include "app/Globals.h"
#include "bridge/AdmobHelper.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "screens/Navigation.h"

using namespace engine;

namespace {

constexpr const char* kSoundOn = "Setting_Sound-On.png";
constexpr const char* kSoundOff = "Setting_Sound-Off.png";
constexpr const char* kTap = "Tap.mp3";

// Window ratios against the 1024 x 768 design canvas.
float ratioX() {
    return Director::getInstance()->getWinSize().width / 1024.0f;
}
float ratioY() {
    return Director::getInstance()->getWinSize().height / 768.0f;
}
float scaleBase() {
    return (ratioX() + ratioY()) / 2.0f;
}

// Where menu i goes when the panel folds out, by setting_panel_open_mode.
Vec2 foldOutMove(int mode, int tag) {
    float step = 120.0f * static_cast<float>(tag - 1);
    switch (mode) {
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

}  // namespace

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
    button_count = 5;
    setting_panel_open_mode = 1;

    struct ButtonRow {
        int tag;
        const char* image;
    };
    // Creation order; the gear comes last and lies on top of the stack.
    const ButtonRow rows[] = {
        {kMenu, "Setting_Menu.png"},    {kSound, Music ? kSoundOn : kSoundOff},
        {kShare, "Setting_Share.png"},  {kMoreGames, "Setting_More.png"},
        {kGear, "Setting_Setting.png"},
    };
    for (const ButtonRow& row : rows) {
        auto* item = MenuItemImage::create(row.image, row.image,
                                           menuCallback(this, &Setting_Playarea::panel_clicked));
        item->setScale(scaleBase());
        item->setTag(row.tag);
        Menu* menu = Menu::createWithItem(item);
        menu->setPosition(100.0f * ratioX(), 100.0f * ratioY());
        addChild(menu, 100);
        buttons[row.tag] = item;
        menus[row.tag] = menu;
        if (row.tag == kSound) applySound(Music);
    }
    return true;
}

// A new panel sets the audio to the shared sound state.
void Setting_Playarea::applySound(bool on) {
    AudioEngine& sound = audio();
    if (on) {
        sound.setBackgroundMusicVolume(0.3f);
        sound.setEffectsVolume(1.0f);
        sound.resumeBackgroundMusic();
    } else {
        sound.setEffectsVolume(0.0f);
        sound.setBackgroundMusicVolume(0.0f);
    }
}

void Setting_Playarea::panel_clicked(Ref* sender) {
    auto* item = static_cast<MenuItemImage*>(sender);
    int tag = item->getTag();

    // Every tap locks the whole panel for a second.
    panel_desable(0);
    scheduleOnce(&Setting_Playarea::panel_enable, 1.0f);
    audio().playEffect(kTap, false, 1.0f, 0.0f, 1.0f);

    float base = scaleBase();
    switch (tag) {
        case kGear:
            open = !open;
            buttons[kGear]->runAction(Sequence::create(
                {DelayTime::create(0), RotateBy::create(0.5f, open ? 180.0f : -180.0f)}));
            fold(open);
            break;
        case kMenu:
            pulse(item, 0.9f * base, 0.2f);
            scheduleOnce(&Setting_Playarea::goto_levelScreen, 0.5f);
            break;
        case kSound:
            pulse(item, 0.9f * base, 0.2f);
            if (!Music) {
                Music = true;
                item->setNormalImage(kSoundOn);
                item->setSelectedImage(kSoundOn);
                audio().setEffectsVolume(1.0f);
                audio().setBackgroundMusicVolume(0.3f);
                audio().playEffect(kTap, false, 1.0f, 0.0f, 1.0f);
            } else {
                Music = false;
                item->setNormalImage(kSoundOff);
                item->setSelectedImage(kSoundOff);
                audio().setEffectsVolume(0.0f);
                audio().setBackgroundMusicVolume(0.0f);
            }
            break;
        case kMoreGames:
            item->runAction(
                Sequence::create({ScaleTo::create(0.3f, 0.5f * base), ScaleTo::create(0.3f, base),
                                  ScaleTo::create(0.2f, base)}));
            log("More_games");
            AdmobHelper::moreGames();
            break;
        case kShare:
            pulse(item, 0.5f * base, 0.2f);
            log("SHARE IT");
            AdmobHelper::shareApp();
            break;
        default:
            break;
    }
}

// Relative moves: a fold-in started while the fold-out still runs still
// brings every menu back onto the gear.
void Setting_Playarea::fold(bool out) {
    for (int i = 1; i <= button_count; ++i) {
        Vec2 move = foldOutMove(setting_panel_open_mode, i);
        if (!out) move = Vec2(-move.x, -move.y);
        float time = 0.5f + 0.2f * static_cast<float>(i - 1);
        menus[i]->runAction(Sequence::create(
            {DelayTime::create(0), EaseBackOut::create(MoveBy::create(time, move))}));
    }
}

void Setting_Playarea::pulse(MenuItemImage* item, float low, float time) {
    float base = scaleBase();
    item->runAction(Sequence::create({ScaleTo::create(time, low), ScaleTo::create(time, base)}));
}

void Setting_Playarea::panel_desable(float) {
    for (int i = 1; i <= button_count; ++i) menus[i]->setEnabled(false);
}

void Setting_Playarea::panel_enable(float) {
    for (int i = 1; i <= button_count; ++i) menus[i]->setEnabled(true);
}

// When the screen is already being left another way (its back key), the
// director's scene-change guard drops this request.
void Setting_Playarea::goto_levelScreen(float) {
    Director::getInstance()->replaceScene(&createLevelScene, Transition::radialCW(1.0f));
}
