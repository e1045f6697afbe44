#include "screens/LevelScreen.h"

#include <iterator>
#include <string>

#include "app/Globals.h"
#include "bridge/AdmobHelper.h"
#include "engine/base/Log.h"
#include "engine/core/ActionComposites.h"
#include "engine/core/Event.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Services.h"
#include "engine/core/Tween.h"
#include "screens/CarLayouts.h"
#include "screens/GrownUpGate.h"
#include "screens/ScreenFlow.h"
#include "screens/Setting_Playarea.h"

using namespace engine;

namespace {

using HostAd = void (*)();

// Where each car's unlock badge sits: car 1 parks its badge left of the first
// page; car 8's stays on it for good, as no advertisement unlocks it.
constexpr bool kBadgeOnCar[] = {false, false, true, true, true, true, true, true, true};
static_assert(std::size(kBadgeOnCar) == LevelScreen::kCars + 1, "one badge place a car");

HostAd hostAdFor(UnlockAd ad) {
    return ad == UnlockAd::FullScreen ? &AdmobHelper::AppLovin_FullAd : &AdmobHelper::showVideo;
}

// The pages after the cars: a tile for another game each, and its link.
struct PromotionTile {
    const char* image;
    HostAd link;
};

constexpr PromotionTile kPromotionTiles[LevelScreen::kTiles + 1] = {
    {},
    {"Game_1.jpg", &AdmobHelper::game1_link},
    {"Game_2.jpg", &AdmobHelper::game2_link},
    {"Game_3.jpg", &AdmobHelper::game3_link},
    {"Game_4.jpg", &AdmobHelper::game4_link},
};

constexpr const char* kTileFrame = "Game_frame.png";

constexpr uint8_t kWorking = 255;
constexpr uint8_t kDimmed = 150;
constexpr float kPageWidth = kDesignSize.width;  // a page of cars fills the canvas
constexpr Vec2 kStripAt{0, -100};
constexpr Vec2 kParkedBadge1{-512, 384};  // left of the first page
constexpr Vec2 kBadgeParked{2000, 2000};
constexpr float kSlideTime = 0.5f;

constexpr const char* kTap = "Tap.mp3";
constexpr const char* kShineSound = "Particle_sound.mp3";

// Where car n sits in the strip: on page n - 1.
Vec2 carCentre(int car) {
    return {512.0f + kPageWidth * static_cast<float>(car - 1), 384};
}

// Promoted tile k stands on the k-th page after the cars.
Vec2 tileCentre(int k) {
    return {512.0f + kPageWidth * static_cast<float>(LevelScreen::kCars + k - 1), 400};
}

void playOnce(const char* effect) {
    audio().playEffect(effect);
}

Sprite* addSprite(Node* parent, const std::string& image, Vec2 at, int z) {
    Sprite* sprite = Sprite::create(image);
    sprite->setPosition(at);
    sprite->setScale(1.0f);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

bool LevelScreen::init() {
    if (!Layer::init()) return false;
    AdmobHelper::showAdFullScreen();
    addSettingsPanel();
    setAnchorPoint({0.5f, 1.0f});
    Enable_Keyback();
    bindTouches(TouchCallbacks::BeganMovedEndedCancelled);
    visible_size = Director::getInstance()->getVisibleSize();

    background_sprite = addSprite(this, "level_screen_bg.jpg",
                                  {visible_size.width / 2, visible_size.height / 2}, 0);
    background_sprite->setScale(1.3f);
    buildButtons();
    buildStrip();

    schedule(&LevelScreen::lock_open);
    startScreenFit();
    parkUnlockedBadges();
    return true;
}

void LevelScreen::addSettingsPanel() {
    Setting_panel = Setting_Playarea::create();
    setting_panel_open_mode = 4;  // after the panel's own creation, which sets 1
    if (!Setting_panel) return;
    Setting_panel->setPosition(800, 620);
    addChild(Setting_panel, 100);
}

void LevelScreen::buildButtons() {
    home_button = addSprite(this, "Setting_Home.png", {85, 695}, 100);
    home_button->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.7f, 1.1f), ScaleTo::create(0.7f, 1.0f)})));

    next_arrow = addSprite(this, "next_level.png", {930, 406}, 100);
    next_arrow->setOpacity(kWorking);
    previous_arrow = addSprite(this, "prev_level.png", {90, 406}, 100);
    previous_arrow->setOpacity(kDimmed);
}

void LevelScreen::buildStrip() {
    car_strip = LayerColor::create(Color4B{0, 0, 0, 0}, kPageWidth * (kPages - 1), 786);
    car_strip->setPosition(kStripAt);
    addChild(car_strip, 10);

    for (int n = 1; n <= kCars; ++n) {
        car_pictures[n] = addSprite(car_strip, cars::kCarLayouts[n - 1].pictures.body.file, {}, 10);
        car_pictures[n]->setOpacity(kDimmed);
        // Drawn over its car.
        dust_overlays[n] =
            addSprite(car_strip, cars::kCarLayouts[n - 1].pictures.stripDust.file, {}, 10);
        dust_overlays[n]->setOpacity(kDimmed);
        if (n <= store().getIntegerForKey(keys::kCarLevel, 0))
            car_pictures[n]->setOpacity(kWorking);
        unlock_badges[n] = addSprite(car_strip, "Getfree.png", {}, 100);
    }
    for (int n = 1; n <= kCars; ++n) {
        car_pictures[n]->setPosition(carCentre(n));
        dust_overlays[n]->setPosition(carCentre(n));
        unlock_badges[n]->setPosition(kBadgeOnCar[n] ? carCentre(n) : kParkedBadge1);
    }
    for (int k = 1; k <= kTiles; ++k) {
        promotion_tiles[k] = addSprite(car_strip, kPromotionTiles[k].image, tileCentre(k), 0);
        // A tile is a JPEG, square to its corners: its frame, drawn over it, rounds them.
        addSprite(car_strip, kTileFrame, tileCentre(k), 0);
    }
}

void LevelScreen::parkUnlockedBadges() {
    for (const AdUnlock& row : adUnlocks())
        if (store().getBoolForKey(row.key)) parkBadge(row.car);
}

void LevelScreen::parkBadge(int n) {
    unlock_badges[n]->setPosition(kBadgeParked);
    unlock_badges[n]->setVisible(false);
}

// An unlocking tap only hides its badge; this parks the badge of the first
// unlocked car, read from the store every frame.
void LevelScreen::lock_open(float) {
    for (const AdUnlock& row : adUnlocks()) {
        if (!store().getBoolForKey(row.key)) continue;
        parkBadge(row.car);
        return;
    }
}

void LevelScreen::trsnsition(float) {
    leaveBy(WayOut::CarChosen);
}

bool LevelScreen::isHit(Node* node, Vec2 point) {
    return node->getOpacity() == kWorking && node->getBoundingBox().containsPoint(point);
}

bool LevelScreen::onTouchBegan(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
    if (home_button->getBoundingBox().containsPoint(touch_point)) {
        playOnce(kTap);
        leaveBy(WayOut::HomeButton);
        // The same touch still reaches the strip below.
    } else if (isHit(previous_arrow, touch_point)) {
        turnPage(-1);
        return true;
    } else if (isHit(next_arrow, touch_point)) {
        turnPage(+1);
        return true;
    }

    // In the strip's coordinates, so a slide in progress is accounted for.
    Vec2 inStrip = car_strip->convertToNodeSpace(convertToWorldSpace(touch_point));
    for (int n = 1; n <= kCars; ++n)
        if (isHit(car_pictures[n], inStrip)) carTapped(n);
    for (int k = 1; k <= kTiles; ++k)
        if (promotion_tiles[k]->getBoundingBox().containsPoint(inStrip)) tileTapped(k);
    return true;
}

// Each tap adds its own slide, so quick taps still end on the page the index names.
void LevelScreen::turnPage(int step) {
    Sprite* pressed = step < 0 ? previous_arrow : next_arrow;
    Sprite* other = step < 0 ? next_arrow : previous_arrow;
    playOnce(kTap);
    pressed->runAction(
        Sequence::create({ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f)}));
    other->setOpacity(kWorking);
    page_index += step;
    car_strip->runAction(
        Ease::create(MoveBy::create(kSlideTime, Vec2(-kPageWidth * static_cast<float>(step), 0)),
                     easing::backOut));
    if (page_index == (step < 0 ? 0 : kPages - 1)) pressed->setOpacity(kDimmed);
}

void LevelScreen::carTapped(int n) {
    car_level = n;
    const AdUnlock* ad = adUnlockOf(n);
    if (ad && !store().getBoolForKey(ad->key)) {
        unlock(*ad);
    } else {
        if (n != 1) log("GOTO_PLAYAREA");
        chooseCar();
    }
    // The drive-in of the car tapped last, built during the shine: the tile
    // fade shows it from its second frame.
    if (isScheduled(&LevelScreen::trsnsition)) prepareWayOut(WayOut::CarChosen);
}

// The car is unlocked for good at the moment of the request, whatever the
// host then shows; the flag lets the host's reward call back store it again.
void LevelScreen::unlock(const AdUnlock& ad) {
    log("videos%d", ad.car);
    hostAdFor(ad.ad)();
    KeyValueStore& saved = store();
    saved.setBoolForKey(ad.key, true);
    saved.flush();
    unlock_badges[ad.car]->setVisible(false);
    *ad.videoAsked = 1;
}

// A second choice within the second adds a shine but no second timer: the
// drive-in shows whichever car was chosen last.
void LevelScreen::chooseCar() {
    playOnce(kShineSound);
    shine_effect = ParticleSystem::create("toolSuccessShine.plist");
    shine_effect->setPosition(512, 384);
    addChild(shine_effect, 500);
    scheduleOnce(&LevelScreen::trsnsition, 1.0f);
}

void LevelScreen::tileTapped(int k) {
    playOnce(kTap);
    GrownUpGate::ask(this, kPromotionTiles[k].link);
}

void LevelScreen::onKeyReleased(KeyCode code, Event*) {
    if (!isBackKey(code)) return;
    TouchOff();
    leaveBy(WayOut::CarSelectionBack);
}
