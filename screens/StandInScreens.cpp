#include "screens/StandInScreens.h"

#include "app/Globals.h"
#include "bridge/AdmobHelper.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "screens/Navigation.h"
#include "screens/Setting_Playarea.h"
#include "screens/Walk_car.h"

using namespace engine;

namespace {

std::string carImage(int car) {
    return "Level_screen_car_" + std::to_string(car) + ".png";
}

void addBackground(Layer* screen, const char* image) {
    Sprite* background = Sprite::create(image);
    background->setPosition(512, 384);
    screen->addChild(background, -1);
}

}  // namespace

// --- car selection ---

StandInLevelScreen* StandInLevelScreen::create() {
    return createScreen<StandInLevelScreen>();
}

Scene* StandInLevelScreen::createScene() {
    return createSceneWith<StandInLevelScreen>();
}

bool StandInLevelScreen::init() {
    if (!Layer::init()) return false;
    setAnchorPoint({0.5f, 1.0f});
    Enable_Keyback();
    bindTouches(TouchCallbacks::BeganMovedEndedCancelled);
    addBackground(this, "level_screen_bg.jpg");

    int progress = store().getIntegerForKey(keys::kCarLevel, 0);
    for (int number = 1; number <= 8; ++number) {
        Sprite* sprite = Sprite::create(carImage(number));
        int column = (number - 1) % 4;
        int row = (number - 1) / 4;
        sprite->setPosition(128.0f + 256.0f * static_cast<float>(column),
                            470.0f - 250.0f * static_cast<float>(row));
        sprite->setScale(0.3f);
        sprite->setOpacity(number <= progress ? 255 : 150);
        addChild(sprite, 1);
        cars_[number - 1] = sprite;
    }

    Setting_panel = Setting_Playarea::create();
    setting_panel_open_mode = 4;
    if (Setting_panel) {
        Setting_panel->setPosition(800, 620);
        addChild(Setting_panel, 100);
    }
    startScreenFit();
    return true;
}

void StandInLevelScreen::onTouchEnded(Touch* touch, Event*) {
    Vec2 at = touchInScreen(touch);
    for (int number = 1; number <= 8; ++number) {
        Sprite* sprite = cars_[number - 1];
        if (sprite->getOpacity() != 255 || !sprite->getBoundingBox().containsPoint(at)) continue;
        car_level = number;
        replaceScene(&Walk_car::createScene, Transition::fadeDown(1.0f));
        return;
    }
}

void StandInLevelScreen::onKeyReleased(KeyCode code, Event*) {
    if (!isBackKey(code)) return;
    TouchOff();
    replaceScene(&createMainScene, Transition::fade(1.0f));
}

// --- title screen ---

StandInMainScreen* StandInMainScreen::create() {
    return createScreen<StandInMainScreen>();
}

Scene* StandInMainScreen::createScene() {
    return createSceneWith<StandInMainScreen>();
}

bool StandInMainScreen::init() {
    if (!Layer::init()) return false;
    setAnchorPoint({0.5f, 1.0f});
    Enable_Keyback();
    bindTouches(TouchCallbacks::BeganMovedEndedCancelled);
    addBackground(this, "main-scrn_BG.jpg");

    auto* play = MenuItemImage::create("Main_scren_Play.png", "Main_scren_Play.png",
                                       menuCallback(this, &StandInMainScreen::play_clicked));
    Menu* menu = Menu::createWithItem(play);
    menu->setPosition(512, 300);
    addChild(menu, 10);
    startScreenFit();
    return true;
}

void StandInMainScreen::play_clicked(Ref*) {
    audio().playEffect("Tap.mp3", false, 1.0f, 0.0f, 1.0f);
    replaceScene(&createLevelScene, Transition::flipX(1.0f));
}

void StandInMainScreen::onKeyReleased(KeyCode code, Event*) {
    if (!isBackKey(code)) return;
    log("You pressed back button");
    AdmobHelper::exitDialog();
}
