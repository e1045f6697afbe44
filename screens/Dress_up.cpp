#include "screens/Dress_up.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/Format.h"
#include "app/Globals.h"
#include "engine/base/Log.h"
#include "engine/core/ActionComposites.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Services.h"
#include "engine/core/Tween.h"
#include "screens/CarLayouts.h"
#include "screens/ScreenFlow.h"
#include "screens/Setting_Playarea.h"
#include "screens/ToolLayout.h"
#include "screens/TurningWheels.h"

using namespace engine;

namespace {

using cars::CarLayout;
using cars::layoutOf;

int pointsNeededFor(int car);

}  // namespace

std::vector<Vec2> Dress_up::washPointsOf(int car) {
    std::vector<Vec2> points;
    if (const CarLayout* layout = layoutOf(car)) {
        for (int k = 1; k <= layout->washPoints.count; ++k)
            points.push_back(Vec2(layout->washPoints[k].x, layout->washPoints[k].y));
    }
    return points;
}

namespace {

int pointsNeededFor(int car) {
    const CarLayout* layout = layoutOf(car);
    return layout ? layout->washPoints.count : 0;
}

// The layout rows of the tool button slots.
static_assert(washbay::kCategories == Dress_up::kPaint &&
                  washbay::kWashingToolCount == Dress_up::kDryerButton - Dress_up::kPaint,
              "one layout row a tool button slot");

const washbay::CategoryButton& categoryAt(int slot) {
    return washbay::kCategoryButtons[slot - Dress_up::kTyres];
}

const washbay::WashingTool& washingToolAt(int slot) {
    return washbay::kWashingTools[slot - Dress_up::kSoapButton];
}

// The drive-off's background.
constexpr const char* kRoad = "road.jpg";

constexpr uint8_t kEnabled = 255;
constexpr uint8_t kDisabled = 254;  // looks the same, reacts to nothing
constexpr uint8_t kFresh = 255;     // a bubble not yet soaped, a drop not yet dried
constexpr uint8_t kSoaped = 254;
constexpr uint8_t kRinsed = 255;
constexpr uint8_t kDried = 254;

constexpr Vec2 kBubbleHome{90, 107};
constexpr Vec2 kParked{50000, 500};         // item menus out of sight and reach
constexpr Vec2 kEmitterParked{100, -2000};  // emitters below the screen
// Every part of the car crosses the road by this much, out past the right edge.
constexpr float kDriveOffDistance = 2000;
constexpr float kDriveTime = 10.0f;

constexpr const char* kTap = "Tap.mp3";
constexpr const char* kStageDone = "Particle_sound.mp3";

// The three washing stages, in the order of Tool. Every wash point goes through all three:
// its bubble is soaped, then rinsed off while its drop grows, then the drop is dried.
enum class Spot { Bubble, Drop };

struct Scaling {
    float seconds;
    float scale;
};

struct WashStage {
    int button;
    const char* spray;  // particle file, or null for none
    Spot touched;       // what the hit mark must touch
    Spot flag;          // whose opacity says how far the point is
    uint8_t from;       // a point counts when its flag still shows this
    uint8_t to;
    std::optional<Scaling> bubbleTo;
    std::optional<Scaling> dropTo;
    bool dustOffAtFirst;  // the dust cover goes with the first point of the stage
    // What the end does: the next tool's button swells and works; after the last stage
    // (kNoTool) washing is complete.
    int nextTool;
};

// clang-format off
constexpr WashStage kStages[] = {
    {Dress_up::kSoapButton, nullptr, Spot::Bubble, Spot::Bubble,
     kFresh, kSoaped, Scaling{1.5f, 1.0f}, std::nullopt, false, Dress_up::kShower},
    {Dress_up::kShowerButton, "shower_particle.plist", Spot::Drop, Spot::Bubble,
     kSoaped, kRinsed, Scaling{2.0f, 0.0f}, Scaling{1.0f, 1.0f}, true, Dress_up::kDryer},
    {Dress_up::kDryerButton, "Drayer.plist", Spot::Drop, Spot::Drop,
     kFresh, kDried, std::nullopt, Scaling{2.0f, 0.0f}, false, Dress_up::kNoTool},
};
// clang-format on

const WashStage& stageOf(int tool) {
    return kStages[tool - Dress_up::kSoap];
}

// Where a part of the car stands once it has driven off.
template <class Part>
Vec2 drivenOff(cars::At<Part> from) {
    return Vec2(from.x + kDriveOffDistance, from.y);
}

void playOnce(const char* effect) {
    audio().playEffect(effect);
}

// A washing tool that waits to be picked swells and shrinks between its two scales.
Action* pulse(int slot) {
    const washbay::WashingTool& tool = washingToolAt(slot);
    return RepeatForever::create(
        Sequence::create({ScaleTo::create(1.0f, tool.pulseHigh.to<float>()),
                          ScaleTo::create(1.0f, tool.pulseLow.to<float>())}));
}

// Parked emitters stop emitting: they are used again at the next press.
void park(ParticleSystem* emitter) {
    if (!emitter) return;
    emitter->stopAllActions();
    emitter->stopSystem();
    emitter->setPosition(kEmitterParked);
}

}  // namespace

bool Dress_up::init() {
    if (!Layer::init()) return false;
    car_number = car_level;
    car_layout = layoutOf(car_number);
    TouchOn();  // the drive-in may have left input off
    setAnchorPoint({0.5f, 1.0f});
    Enable_Keyback();

    Setting_Playarea_d = Setting_Playarea::create();
    setting_panel_open_mode = 4;  // fold out to the left
    if (Setting_Playarea_d) {
        Setting_Playarea_d->setPosition(700, 550);
        addChild(Setting_Playarea_d, 5000);
    }

    bindTouches(TouchCallbacks::BeganMovedEndedCancelled);

    background_sprite = Sprite::create("level_screen_bg.jpg");
    background_sprite->setPosition(512, 384);
    background_sprite->setScale(1.0f);
    addChild(background_sprite, 0);

    next_button = Sprite::create("Next-Button.png");
    next_button->setPosition(512, 630);
    // Disabled until washing is complete: at scale 0 its box is still the one
    // point (512, 630), and a tap there must not skip the wash.
    next_button->setOpacity(254);
    next_button->setScale(0.0f);
    addChild(next_button, 500);

    buildCar();

    for (int i = 1; i <= kSlots; ++i) {
        bubbles[i] = Sprite::create("wash_bubble.png");
        bubbles[i]->setScale(0.0f);
        addChild(bubbles[i], 10);
        water_drops[i] = Sprite::create("Water_Drop.png");
        water_drops[i]->setScale(0.0f);
        addChild(water_drops[i], 0);
        bubbles[i]->setPosition(kBubbleHome);
    }
    placeWashPoints();

    buildToolsAndStands();
    buildDecorationPanel();

    startScreenFit();
    return true;
}

void Dress_up::buildCar() {
    if (!car_layout) return;  // no car: washing can never finish

    const cars::Pictures& pictures = car_layout->pictures;
    const cars::WashBay& bay = car_layout->washBay;
    car_body = Sprite::create(pictures.body.file);
    car_body->setPosition(bay.body.to<Vec2>());
    car_body->setScale(1.0f);
    addChild(car_body, 0);

    Sprite* cover = Sprite::create(pictures.dust.file);
    cover->setPosition(bay.dust.to<Vec2>());
    cover->setScale(1.0f);
    cover->setOpacity(150);
    addChild(cover, 10);
    dust_sprites[car_number] = cover;

    // The paint the car starts with.
    colour_layer = Sprite::create(format(pictures.paints.file, car_layout->ownPaint));
    colour_layer->setPosition(bay.paint.to<Vec2>());
    colour_layer->setScale(1.0f);
    addChild(colour_layer, 0);

    sticker_layer = Sprite::create("carstiker_1_btn_2_decorate_1.png");
    sticker_layer->setPosition(bay.sticker.to<Vec2>());
    sticker_layer->setScale(0.0f);
    addChild(sticker_layer, 0);

    tyre_layer = Sprite::create(format(pictures.tyres.file, 1));
    tyre_layer->setPosition(bay.tyre.to<Vec2>());
    tyre_layer->setScale(1.0f);
    addChild(tyre_layer, 0);
}

void Dress_up::placeWashPoints() {
    if (!car_layout) return;
    const cars::WashPoints& points = car_layout->washPoints;
    for (int k = 1; k <= points.count; ++k) bubbles[k]->setPosition(points[k].x, points[k].y);
    for (int k = 1; k <= points.count; ++k) water_drops[k]->setPosition(bubbles[k]->getPosition());
}

void Dress_up::buildToolsAndStands() {
    // The categories wait hidden, their stands too, until washing is done.
    for (int i = kTyres; i <= kPaint; ++i) {
        const washbay::CategoryButton& row = categoryAt(i);
        tool_buttons[i] = Sprite::create(row.picture.file);
        tool_buttons[i]->setPosition(row.at.to<Vec2>());
        tool_buttons[i]->setScale(0.0f);
        stands[i] = Sprite::create(row.stand.file);
        stands[i]->setPosition(row.standAt.to<Vec2>());
        stands[i]->setScale(0.0f);
    }
    for (int i = kSoapButton; i <= kDryerButton; ++i) {
        const washbay::WashingTool& row = washingToolAt(i);
        tool_buttons[i] = Sprite::create(row.picture.file);
        tool_buttons[i]->setPosition(row.at.to<Vec2>());
        tool_buttons[i]->setScale(row.rest.to<float>());
        stands[i] = Sprite::create(row.stand.file);
        stands[i]->setPosition(row.standAt.to<Vec2>());
        stands[i]->setScale(1.0f);
        hit_marks[i] = Sprite::create(washbay::kHitMarkPicture);
        hit_marks[i]->setPosition(row.hitMarkAt.to<Vec2>());
        hit_marks[i]->setScale(1.0f);
        hit_marks[i]->setOpacity(0);
        addChild(hit_marks[i], 200);
    }
    for (int i = kTyres; i <= kDryerButton; ++i) {
        tool_buttons[i]->setOpacity(kDisabled);
        addChild(tool_buttons[i], 20);
        addChild(stands[i], 19);
    }
    // Washing starts with the soap.
    tool_buttons[kSoapButton]->setOpacity(kEnabled);
    tool_buttons[kSoapButton]->runAction(pulse(kSoapButton));
}

void Dress_up::buildDecorationPanel() {
    Size win = Director::getInstance()->getWinSize();
    decoration_panel = LayerColor::create(Color4B{0, 0, 0, 0}, win.width, win.height);
    decoration_panel->setPosition(0, 0);
    decoration_panel->setScale(0.0f);
    addChild(decoration_panel, 100);

    close_item = MenuItemImage::create("Setting_Close_new.png", "Setting_Close_new.png",
                                       menuCallback(this, &Dress_up::close_clicked));
    close_item->setScale(0.5f);
    close_menu = Menu::createWithItem(close_item);
    close_menu->setPosition(945, 700);
    decoration_panel->addChild(close_menu, 100);

    for (int category = 1; category <= 3; ++category) {
        for (int n = 1; n <= kItems; ++n) {
            std::string thumbnail = format("car_1_btn_%d_decorate_%d.png", category, n);
            auto* item = MenuItemImage::create(thumbnail, thumbnail,
                                               menuCallback(this, &Dress_up::object_clicked));
            item->setScale(category == kPaint ? 1.0f : 0.8f);
            item->setTag(n);
            Menu* menu = Menu::createWithItem(item);
            menu->setPosition(kParked);
            decoration_panel->addChild(menu, 0);
            item_buttons[category][n] = item;
            item_menus[category][n] = menu;
        }
    }
}

// --- touches ---

bool Dress_up::isHit(Node* button) const {
    return button && button->getOpacity() == kEnabled &&
           button->getBoundingBox().containsPoint(touch_point);
}

bool Dress_up::onTouchBegan(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
    if (!pickTool() && isHit(next_button)) {
        // A second tap while this is pending changes nothing.
        scheduleOnce(&Dress_up::walk_car, 0.1f);
    }
    for (int category = kTyres; category <= kPaint; ++category)
        if (isHit(tool_buttons[category])) openCategory(category);
    return true;
}

// The first washing tool under the finger is taken up; false when there is none.
bool Dress_up::pickTool() {
    for (int tool = kSoap; tool <= kDryer; ++tool) {
        const WashStage& stage = stageOf(tool);
        if (!isHit(tool_buttons[stage.button])) continue;
        active_tool = tool;
        tool_buttons[stage.button]->stopAllActions();
        if (stage.spray) startSpray(sprays[tool], stage.spray, stage.button);
        return true;
    }
    return false;
}

// One emitter a tool, made at its first press and started afresh at each
// later one: a new emitter a press would pile up endless emitters off screen.
void Dress_up::startSpray(ParticleSystem*& emitter, const char* file, int button) {
    if (!emitter) {
        emitter = ParticleSystem::create(file);
        addChild(emitter, 15);
    } else {
        emitter->resetSystem();
    }
    emitter->setPosition(tool_buttons[button]->getPosition());
}

void Dress_up::onTouchMoved(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
    if (active_tool == kNoTool) return;
    if (tool_buttons[stageOf(active_tool).button]->getOpacity() == kEnabled) washAt(touch_point);
}

// The active tool follows the finger and works every point its hit mark touches.
void Dress_up::washAt(Vec2 finger) {
    const WashStage& stage = stageOf(active_tool);
    auto spotOf = [this](Spot spot, int k) {
        return spot == Spot::Bubble ? bubbles[k] : water_drops[k];
    };
    // The shower's and the dryer's spots and sprays sit off the finger in the layer, where the
    // drops are: on the canvas the screen fit would pull the finger away from them.
    const washbay::WashingTool& tool = washingToolAt(stage.button);
    Sprite* mark = hit_marks[stage.button];
    tool_buttons[stage.button]->setPosition(finger);
    mark->setPosition(finger.x + tool.hitMarkOff.x, finger.y + tool.hitMarkOff.y);
    if (ParticleSystem* spray = sprays[active_tool])
        spray->setPosition(finger.x + tool.sprayOff.x, finger.y + tool.sprayOff.y);
    points_needed = pointsNeededFor(car_number);
    for (int k = 1; k <= points_needed; ++k) {
        if (!mark->getBoundingBox().intersectsRect(spotOf(stage.touched, k)->getBoundingBox()))
            continue;
        if (stage.bubbleTo)
            bubbles[k]->runAction(ScaleTo::create(stage.bubbleTo->seconds, stage.bubbleTo->scale));
        if (stage.dropTo)
            water_drops[k]->runAction(ScaleTo::create(stage.dropTo->seconds, stage.dropTo->scale));
        Sprite* flag = spotOf(stage.flag, k);
        if (flag->getOpacity() == stage.from) ++wash_counter;
        flag->setOpacity(stage.to);
        if (stage.dustOffAtFirst && wash_counter == 1 && dust_sprites[car_number])
            dust_sprites[car_number]->setVisible(false);
        if (wash_counter == points_needed) finishStage();
    }
}

// The counter starts again for the next stage, or every further point under the last
// tool in this loop would complete the wash again.
void Dress_up::finishStage() {
    const WashStage& stage = stageOf(active_tool);
    wash_counter = 0;
    playOnce(kStageDone);
    tool_buttons[stage.button]->setOpacity(kDisabled);
    if (stage.spray) park(sprays[active_tool]);
    if (stage.nextTool == kNoTool) {
        washingComplete();
        return;
    }
    const int next = stageOf(stage.nextTool).button;
    tool_buttons[next]->runAction(pulse(next));
    tool_buttons[next]->setOpacity(kEnabled);
}

void Dress_up::washingComplete() {
    for (int j = 1; j <= 6; ++j) {
        if (j <= kPaint) {
            // A button that settles smaller grows with the others first.
            const washbay::CategoryButton& row = categoryAt(j);
            if (row.settled.value != row.grown.value)
                tool_buttons[j]->runAction(Sequence::create(
                    {DelayTime::create(3.0f), ScaleTo::create(1.0f, row.settled.to<float>())}));
            tool_buttons[j]->runAction(Sequence::create(
                {DelayTime::create(2.0f), ScaleTo::create(1.0f, row.grown.to<float>())}));
            stands[j]->runAction(
                Sequence::create({DelayTime::create(2.0f), ScaleTo::create(1.0f, 1.0f)}));
            tool_buttons[j]->setOpacity(kEnabled);
        } else {
            tool_buttons[j]->runAction(
                Sequence::create({DelayTime::create(2.0f), ScaleTo::create(1.0f, 0.0f)}));
            stands[j]->runAction(
                Sequence::create({DelayTime::create(2.0f), ScaleTo::create(1.0f, 0.0f)}));
        }
    }
    success_emitter = ParticleSystem::create("toolSuccessDiamonds.plist");
    success_emitter->setPosition(512, 384);
    addChild(success_emitter, 250);
    storeProgress();
    next_button->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(1.0f), ScaleTo::create(1.0f, 0.9f), ScaleTo::create(1.0f, 1.0f)})));
    next_button->setOpacity(kEnabled);
    // The drive-off shows it 0.1 s after the tap: held now, it goes up ahead.
    road_picture = images().find(kRoad);
}

// The next car opens. A replay of an earlier car must not take back cars
// opened since, so the stored progress only ever grows.
void Dress_up::storeProgress() {
    KeyValueStore& kv = store();
    int reached = std::max(kv.getIntegerForKey(keys::kCarLevel, 0), car_number + 1);
    kv.setIntegerForKey(keys::kCarLevel, reached);
    kv.flush();
}

void Dress_up::onTouchEnded(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
    putToolsBack();
    // On the canvas, not in the squeezed screen.
    log("X=%3.0f y=%3.0f", touch->getLocation().x, touch->getLocation().y);
}

// A cancel ends the touch as a lift does: a tool left off its stand would
// keep spraying.
void Dress_up::onTouchCancelled(Touch*, Event*) {
    log("touch cancelled");
    putToolsBack();
}

void Dress_up::putToolsBack() {
    for (int i = kSoapButton; i <= kDryerButton; ++i) {
        tool_buttons[i]->setPosition(washingToolAt(i).at.to<Vec2>());
        hit_marks[i]->setPosition(washingToolAt(i).hitMarkAt.to<Vec2>());
    }
    if (active_tool != kNoTool && stageOf(active_tool).spray) park(sprays[active_tool]);
}

// --- decoration ---

void Dress_up::parkItems() {
    for (int category = 1; category <= 3; ++category)
        for (int n = 1; n <= kItems; ++n) item_menus[category][n]->setPosition(kParked);
}

void Dress_up::openCategory(int category) {
    tool_buttons[category]->stopAllActions();  // a button still growing stays as it is
    playOnce(kTap);
    parkItems();
    decoration_category = category;
    for (int n = 1; n <= kItems; ++n) {
        item_menus[category][n]->setPosition(70.0f + 100.0f * static_cast<float>(n - 1), 80.0f);
        // Decoded while the child looks: the frame of the tap only uploads it.
        if (layerOf(category)) images().prefetch(choicePicture(category, n));
    }
    // A close still shrinking the panel would shut it again under the new row.
    decoration_panel->stopAllActions();
    decoration_panel->runAction(Ease::create(ScaleTo::create(0.01f, 1.0f), easing::cubicIn));
}

Sprite* Dress_up::layerOf(int category) const {
    switch (category) {
        case kTyres:
            return tyre_layer;
        case kStickers:
            return sticker_layer;
        case kPaint:
            return colour_layer;
        default:
            return nullptr;
    }
}

// The picture a choice puts on the car; empty where there is no car.
std::string Dress_up::choicePicture(int category, int n) const {
    if (category == kStickers) return format("carstiker_1_btn_2_decorate_%d.png", n);
    if (!car_layout) return {};
    if (category == kTyres) return format(car_layout->pictures.tyres.file, n);
    if (category == kPaint) return format(car_layout->pictures.paints.file, n);
    return {};
}

void Dress_up::object_clicked(Ref* sender) {
    int n = static_cast<Node*>(sender)->getTag();
    playOnce(kTap);
    if (decoration_category == kTyres) chosen_tyre = item_buttons[kTyres][n]->getTag();
    if (Sprite* layer = layerOf(decoration_category)) {
        layer->setTexture(choicePicture(decoration_category, n));
        layer->setTag(2);
        layer->setScale(1.0f);
        layer->setVisible(true);
    }
    decoration_panel->runAction(ScaleTo::create(0.01f, 0.0f));
    dropRowPictures();
}

// The choices decoded ahead and left, and the ones taken off the car: each
// would hold its pixels until the scene ends, a row of paints ten megabytes.
void Dress_up::dropRowPictures() {
    images().releaseUnused();
}

void Dress_up::close_clicked(Ref*) {
    playOnce(kTap);
    decoration_panel->runAction(ScaleTo::create(0.5f, 0.0f));
    dropRowPictures();
}

// --- leaving ---

void Dress_up::walk_car(float) {
    TouchOff();  // for the whole drive; the next scene switches it on
    background_sprite->setTexture(kRoad);
    if (car_body) car_body->setScale(0.0f);
    for (int j = 1; j <= 6; ++j) {
        tool_buttons[j]->setScale(0.0f);
        stands[j]->setScale(0.0f);
    }
    if (tyre_layer) tyre_layer->setScale(0.0f);
    if (Setting_Playarea_d) Setting_Playarea_d->setScale(0.0f);
    // An open decoration row would stand over the road, dead, for the whole drive.
    decoration_panel->stopAllActions();
    decoration_panel->setScale(0.0f);
    dropRowPictures();
    next_button->stopAllActions();
    next_button->setScale(0.0f);

    if (car_layout) {
        const cars::DriveOff& drive = car_layout->driveOff;
        colour_layer->setPosition(drive.paint.to<Vec2>());
        colour_layer->setScale(1.0f);
        const cars::StickerAt sticker = cars::driveOffSticker(*car_layout);
        if (sticker_layer->getTag() == 2) {
            sticker_layer->setPosition(sticker.to<Vec2>());
            sticker_layer->setScale(1.0f);
        }
        const TurningWheels wheels =
            addTurningWheels(this, chosen_tyre, drive.rearWheel, drive.frontWheel);
        rear_wheel = wheels.rear;
        front_wheel = wheels.front;

        const std::pair<Node*, Vec2> parts[] = {{sticker_layer, drivenOff(sticker)},
                                                {colour_layer, drivenOff(drive.paint)},
                                                {rear_wheel, drivenOff(drive.rearWheel)},
                                                {front_wheel, drivenOff(drive.frontWheel)}};
        for (auto [part, to] : parts)
            part->runAction(Sequence::create({MoveTo::create(kDriveTime, to)}));
    }
    scheduleOnce(&Dress_up::moveto_levelscreen, kDriveTime);
}

void Dress_up::moveto_levelscreen(float) {
    leaveBy(WayOut::DrivenOff);
}

// A pending change (the settings panel's menu button) is dropped by the
// director's scene-change guard, so only one change happens.
void Dress_up::onKeyReleased(KeyCode code, Event*) {
    if (!isBackKey(code)) return;
    TouchOff();
    leaveBy(WayOut::WashBayBack);
}
