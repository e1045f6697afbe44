/*
 * Builds the title screen and answers its buttons. init() picks the title picture first, from the
 * stored language number or else from the device language, then adds the looping title, the
 * language button, a car that drives in and the play button. The play button is a plain sprite
 * tested by hand in onTouchBegan(), while the language button is a menu item with a callback of
 * its own. A language chosen in the popup reaches this screen through the store, which init()
 * reads when the title screen is rebuilt.
 */
#include "screens/MainScreen.h"

#include "app/Format.h"
#include "app/Globals.h"
#include "bridge/AdmobHelper.h"
#include "engine/base/Log.h"
#include "engine/core/ActionComposites.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Services.h"
#include "engine/core/Tween.h"
#include "screens/Baby_setting_panel.h"
#include "screens/CarLayouts.h"
#include "screens/LanguageSelection.h"
#include "screens/ScreenFlow.h"

using namespace engine;

namespace {

constexpr int kEnglish = 3;
// Size before scaling: at the button's pulse of 0.7 to 0.8 it covers 182 to 208 units a side.
constexpr Size kPlaySize{260, 260};

// The title a device language shows until the player has chosen one.
struct DeviceTitle {
    LanguageType device;
    int language;
};

// Numbers 6 and 7 have no row, so those two titles appear only after the player has picked them in
// the popup.
constexpr DeviceTitle kDeviceTitles[] = {
    {LanguageType::ARABIC, 1}, {LanguageType::CHINESE, 2},  {LanguageType::ENGLISH, 3},
    {LanguageType::FRENCH, 4}, {LanguageType::GERMAN, 5},   {LanguageType::JAPANESE, 8},
    {LanguageType::KOREAN, 9}, {LanguageType::RUSSIAN, 10}, {LanguageType::SPANISH, 11},
};

int titleLanguageOf(LanguageType device) {
    for (const DeviceTitle& row : kDeviceTitles)
        if (row.device == device) return row.language;
    return kEnglish;
}

// Anything else in the store means the player has not chosen.
bool isLanguageNumber(int number) {
    // The popup stores its tag plus one, so 1 to 11; a key never written reads as the default 0
    // and fails here.
    return number >= 1 && number <= 11;
}

}  // namespace

bool MainScreen::init() {
    if (!Layer::init()) return false;

    if (Baby_setting_panel* panel = Baby_setting_panel::create()) addChild(panel, 5);
    setAnchorPoint({0.5f, 1.0f});
    Enable_Keyback();
    bindTouches(TouchCallbacks::BeganMovedEndedCancelled);
    visible_size = Director::getInstance()->getVisibleSize();
    Size win = Director::getInstance()->getWinSize();
    float sx = win.width / kDesignSize.width;
    float sy = win.height / kDesignSize.height;

    background = Sprite::create("main-scrn_BG.jpg");
    background->setPosition(visible_size.width / 2, visible_size.height / 2);
    background->setScale(1.0f);
    addChild(background, 0);

    // Either branch only sets title_image, so this has to come before the block that places and
    // adds it. The 0.1f is ignored.
    if (isLanguageNumber(store().getIntegerForKey(keys::kSetLanguage, 0)))
        IS_LANG_CHANGED(0.1f);
    else
        showTitle(titleLanguageOf(device().currentLanguage()));
    if (title_image) {
        title_image->setPosition(512, 600);
        title_image->setScale(1.0f);
        addChild(title_image, 0);
        // The first half second shrinks the title from 1.0 to 0.68; after that it swings between
        // 0.68 and 0.7.
        title_image->runAction(RepeatForever::create(Sequence::create({
            Spawn::create({ScaleTo::create(0.5f, 0.68f), RotateTo::create(0.5f, -3.0f)}),
            Spawn::create({ScaleTo::create(0.5f, 0.7f), RotateTo::create(0.5f, 0.0f)}),
        })));
    }

    language_button = MenuItemImage::create("Multi_Button.png", "Multi_Button.png",
                                            menuCallback(this, &MainScreen::MultiLang_clicked));
    // The mean of both factors keeps the picture's proportions: 1.5 and 1.0 give 1.25 in both
    // directions.
    language_button->setScale((sx + sy) / 2.0f);
    language_menu = Menu::createWithItem(language_button);
    language_menu->setPosition(60.0f * sx, 90.0f * sy);
    addChild(language_menu, 500);

    // Decoration only: any of the cars, whatever the player has reached.
    int car = static_cast<int>(device().random() % static_cast<unsigned>(cars::kCars)) + 1;
    // The car number runs from 1 to kCars, the table from 0, hence the minus one.
    showcase_car = Sprite::create(cars::kCarLayouts[car - 1].pictures.body.file);
    showcase_car->setPosition(-1000, 230);
    showcase_car->setScale(1.0f);
    addChild(showcase_car, 0);
    // Waits out of view on the left for a second, then arrives at the centre two seconds after the
    // start.
    showcase_car->runAction(
        Sequence::create({DelayTime::create(1.0f),
                          Ease::create(MoveTo::create(1.0f, Vec2(512, 230)), easing::backInOut)}));

    // Added after the car, so drawn over it.
    play_button = Sprite::create("Main_scren_Play.png");
    play_button->setPosition(510, 220);
    play_button->setScale(1.0f);
    // Without its picture the button still answers where it stands, so a
    // child is never stuck on the title.
    if (!play_button->getTexture()) play_button->setContentSize(kPlaySize);
    play_button->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.7f, 0.7f), ScaleTo::create(0.7f, 0.8f)})));
    addChild(play_button, 0);

    startScreenFit();
    return true;
}

void MainScreen::IS_LANG_CHANGED(float) {
    log("lockopen");
    log("ID%d", LanguageID);
    // Takes the number unchecked; init() tests its range before calling.
    showTitle(store().getIntegerForKey(keys::kSetLanguage, 0));
}

// A title that cannot be loaded leaves the screen without one.
void MainScreen::showTitle(int language) {
    Sprite* sprite = Sprite::create(format("Language_title_%d.png", language));
    title_image = sprite->getTexture() ? sprite : nullptr;
}

void MainScreen::MultiLang_clicked(Ref*) {
    audio().playEffect("Tap.mp3");
    // Above the language menu's 500, so the popup covers the button that opened it.
    if (LanguageSelection* popup = LanguageSelection::create()) addChild(popup, 5000);
}

bool MainScreen::onTouchBegan(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
    if (play_button->getBoundingBox().containsPoint(touch_point)) {
        audio().playEffect("Tap.mp3");
        play_button->runAction(
            Sequence::create({ScaleTo::create(0.5f, 0.7f), ScaleTo::create(0.5f, 0.8f)}));
        leaveBy(WayOut::Play);
    }
    return true;
}

void MainScreen::onTouchMoved(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
    log("X=%3.0f y=%3.0f", touch_point.x, touch_point.y);
}

void MainScreen::onKeyReleased(KeyCode code, Event*) {
    if (!isBackKey(code)) return;
    log("You pressed back button");
    AdmobHelper::exitDialog();
}
