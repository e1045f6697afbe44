#include "screens/LanguageSelection.h"

#include <string>

#include "app/Globals.h"
#include "engine/base/Log.h"
#include "engine/core/ActionComposites.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/core/Tween.h"
#include "screens/ScreenFlow.h"

using namespace engine;

namespace {

// Where the menu of each language button stands, language 1 first; times sx, sy.
constexpr Vec2 kLanguageAt[LanguageSelection::kLanguages] = {
    {310, 650}, {510, 650}, {710, 650},  // 1 to 3
    {310, 510}, {510, 510}, {710, 510},  // 4 to 6
    {310, 340}, {510, 340}, {710, 340},  // 7 to 9
    {310, 180}, {510, 180},              // 10, 11
};

// Out of sight and out of reach for the rest of the title screen's life.
constexpr Vec2 kParked{564654592, 56456456};

}  // namespace

LanguageSelection* LanguageSelection::create() {
    return createScreen<LanguageSelection>();
}

bool LanguageSelection::init() {
    if (!Layer::init()) return false;
    setAnchorPoint({0.5f, 1.0f});
    GameScreen::TouchOn();

    window_size = Director::getInstance()->getWinSize();
    if (window_size.width > window_size.height) {
        sx = window_size.width / kDesignSize.width;
        sy = window_size.height / kDesignSize.height;
    } else {  // upright: the canvas turned on its side
        sx = window_size.width / kDesignSize.height;
        sy = window_size.height / kDesignSize.width;
    }
    const float base = (sx + sy) / 2.0f;

    backdrop_item = makeButton("black_bg.png", kBackdrop, 1.0f);
    backdrop_item->setScale(sx, sy);
    backdrop_menu = Menu::createWithItem(backdrop_item);
    backdrop_menu->setPosition(window_size.width / 2, window_size.height / 2);
    addChild(backdrop_menu, 0);

    Size backdrop = backdrop_item->getContentSize();
    Sprite* panel = Sprite::create("popup.png");
    panel->setPosition(backdrop.width / 2 - 500, backdrop.height / 2);
    backdrop_item->addChild(panel);
    panel->runAction(MoveTo::create(1.0f, Vec2(backdrop.width / 2, backdrop.height / 2)));

    close_button = makeButton("PopUp_Close.png", kClose, base);
    close_menu = Menu::createWithItem(close_button);
    close_menu->setVisible(false);
    close_menu->setPosition(-815.0f * sx, 725.0f * sy);
    close_menu->runAction(Sequence::create({MoveTo::create(1.0f, Vec2(815.0f * sx, 725.0f * sy)),
                                            DelayTime::create(1.0f), Show::create()}));
    addChild(close_menu, 0);

    for (int t = 0; t < kLanguages; ++t) {
        MenuItemImage* button =
            makeButton("Language_" + std::to_string(t + 1) + ".png", t, 0.6f * base);
        button->setVisible(false);
        button->runAction(Sequence::create({DelayTime::create(1.0f), Show::create()}));
        button->runAction(RepeatForever::create(Sequence::create(
            {ScaleTo::create(1.0f, 0.6f * base), ScaleTo::create(1.0f, 0.5f * base)})));
        Menu* menu = Menu::createWithItem(button);
        addChild(menu, 0);
        menu->setPosition(kLanguageAt[t].x * sx, kLanguageAt[t].y * sy);
        language_buttons[t] = button;
        language_menus[t] = menu;
    }
    return true;
}

// Every button of the popup, the pressed image the same file as the normal one.
MenuItemImage* LanguageSelection::makeButton(const std::string& image, int tag, float scale) {
    auto* button = MenuItemImage::create(
        image, image, menuCallback(this, &LanguageSelection::Button_TouchMethod));
    button->setScale(scale);
    button->setTag(tag);
    return button;
}

void LanguageSelection::Button_TouchMethod(Ref* sender) {
    int tag = static_cast<MenuItemImage*>(sender)->getTag();
    audio().playEffect("Tap.mp3");
    if (tag == kClose) {
        // Stays a child of the title screen until that is replaced.
        setPosition(kParked);
    } else if (tag >= 0 && tag < kLanguages) {
        chooseLanguage(tag);
    }
}

// Stored and flushed before the title screen is rebuilt, so the choice
// survives a restart.
void LanguageSelection::chooseLanguage(int tag) {
    LanguageID = tag;
    log("lang_id%d", LanguageID);
    set_language = &store();
    set_language->setIntegerForKey(keys::kSetLanguage, tag + 1);
    set_language->flush();
    leaveBy(WayOut::LanguageChosen);
}
