/*
 * Shows a background and one Play button, and moves on to the level scene when it is pressed. init
 * binds the input and builds the picture and menu; after that the menu callback and the back key
 * drive everything. The way onward goes through createLevelScene and not through the table of ways
 * out.
 */
#include "screens/StandInScreens.h"

#include "bridge/AdmobHelper.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "screens/Navigation.h"

using namespace engine;

namespace {

// Level -1 keeps the picture behind children at level 0 or above, in whatever order they are
// added.
void addBackground(Layer* screen, const char* image) {
    Sprite* background = Sprite::create(image);
    background->setPosition(512, 384);
    screen->addChild(background, -1);
}

}  // namespace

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
    // Hands over the factory function itself, not a finished scene.
    replaceScene(&createLevelScene, Transition::flipX(1.0f));
}

void StandInMainScreen::onKeyReleased(KeyCode code, Event*) {
    if (!isBackKey(code)) return;
    log("You pressed back button");
    AdmobHelper::exitDialog();
}
