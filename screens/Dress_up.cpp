#include "screens/Dress_up.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/particles/ParticleSystem.h"
#include "screens/Navigation.h"
#include "screens/Setting_Playarea.h"

using namespace engine;

namespace {

// A car's wash points, counted from the list itself so the two cannot drift.
struct WashPoints {
    const Vec2* points;
    int count;
    template <size_t N>
    constexpr WashPoints(const Vec2 (&list)[N]) : points(list), count(static_cast<int>(N)) {}
    Vec2 operator[](int k) const { return points[k - 1]; }  // k = 1 to count
};

// Where the parts of the car start and end when it drives off.
struct DriveOff {
    Vec2 colourFrom, colourTo;
    Vec2 rearWheelFrom, rearWheelTo;
    Vec2 frontWheelFrom, frontWheelTo;
};

// Everything about one car in the wash bay; one row a car.
struct CarLayout {
    const char* body;
    Vec2 bodyAt;
    const char* dust;
    Vec2 dustAt;
    const char* colour;  // the car's own paint, before anything is picked
    Vec2 colourAt;
    Vec2 stickerAt;
    const char* tyre;  // tyre item 1 of this car
    Vec2 tyreAt;
    WashPoints washPoints;
    DriveOff driveOff;
};

constexpr Vec2 kCar1Points[] = {
    {170, 281}, {163, 369}, {263, 258}, {357, 269}, {252, 330}, {247, 392}, {330, 415}, {340, 338},
    {418, 416}, {498, 402}, {574, 383}, {425, 337}, {504, 326}, {447, 280}, {653, 365}, {721, 368},
    {803, 350}, {860, 311}, {855, 251}, {772, 265}, {712, 274}, {642, 280}, {575, 289}, {525, 279}};
constexpr Vec2 kCar2Points[] = {{161, 279}, {233, 330}, {324, 343}, {418, 356}, {510, 364},
                                {599, 358}, {673, 330}, {752, 302}, {837, 284}, {849, 220},
                                {771, 210}, {712, 209}, {673, 247}, {606, 265}, {549, 281},
                                {484, 277}, {637, 211}, {578, 218}, {508, 224}, {450, 226},
                                {393, 264}, {359, 226}, {303, 258}, {273, 222}, {223, 232}};
constexpr Vec2 kCar3Points[] = {
    {177, 261}, {185, 334}, {274, 354}, {366, 361}, {441, 368}, {510, 365}, {583, 342},
    {667, 321}, {745, 315}, {815, 301}, {858, 256}, {804, 200}, {730, 200}, {755, 245},
    {682, 245}, {612, 235}, {548, 266}, {478, 282}, {409, 287}, {336, 284}, {248, 277},
    {246, 207}, {324, 209}, {397, 227}, {457, 218}, {521, 218}};
constexpr Vec2 kCar4Points[] = {
    {167, 280}, {172, 331}, {251, 365}, {327, 389}, {408, 390}, {493, 400}, {571, 380},
    {652, 357}, {738, 349}, {818, 316}, {865, 266}, {799, 221}, {732, 196}, {740, 267},
    {674, 274}, {595, 289}, {526, 307}, {455, 306}, {399, 303}, {320, 303}, {248, 281},
    {248, 220}, {333, 212}, {409, 228}, {469, 230}, {522, 231}, {581, 229}, {645, 205}};
constexpr Vec2 kCar5Points[] = {
    {178, 236}, {175, 308}, {253, 333}, {340, 357}, {429, 372}, {520, 371}, {594, 369},
    {671, 356}, {755, 317}, {830, 294}, {870, 239}, {801, 188}, {747, 233}, {676, 265},
    {612, 275}, {550, 281}, {489, 286}, {425, 292}, {378, 284}, {338, 272}, {262, 257},
    {252, 198}, {347, 223}, {441, 219}, {524, 228}, {611, 218}, {693, 207}};
constexpr Vec2 kCar6Points[] = {
    {171, 262}, {166, 337}, {256, 342}, {344, 361}, {431, 371}, {507, 376}, {590, 364},
    {674, 346}, {758, 320}, {820, 284}, {865, 232}, {784, 213}, {726, 206}, {712, 259},
    {648, 278}, {572, 300}, {481, 309}, {416, 304}, {349, 294}, {259, 281}, {248, 233},
    {333, 224}, {416, 231}, {493, 218}, {544, 229}, {637, 223}};
constexpr Vec2 kCar7Points[] = {
    {153, 228}, {173, 308}, {248, 342}, {328, 372}, {406, 385}, {481, 385}, {553, 374}, {623, 348},
    {698, 325}, {771, 316}, {844, 301}, {869, 233}, {801, 193}, {764, 242}, {720, 214}, {665, 240},
    {617, 270}, {567, 293}, {514, 300}, {464, 309}, {397, 314}, {336, 304}, {281, 289}, {217, 264},
    {243, 215}, {311, 216}, {384, 222}, {437, 224}, {501, 217}, {550, 214}, {601, 206}, {656, 197}};
constexpr Vec2 kCar8Points[] = {
    {155, 219}, {166, 296}, {193, 358}, {272, 394}, {358, 406}, {433, 412}, {507, 404}, {577, 370},
    {660, 340}, {742, 317}, {820, 293}, {860, 238}, {809, 191}, {724, 173}, {648, 197}, {566, 204},
    {485, 203}, {406, 200}, {312, 203}, {227, 182}, {244, 260}, {272, 309}, {356, 332}, {445, 337},
    {505, 332}, {575, 316}, {645, 268}, {739, 248}, {530, 255}, {442, 256}, {357, 265}};

// clang-format off
// One row a car: body and dust, the car's own paint and its decoration layers,
// its wash points, and where its parts start and end when it drives off.
constexpr CarLayout kCars[8] = {
    {"Level_screen_car_1.png", {512, 334}, "dust_1-2.png", {514, 325}, "carcolor_1_btn_3_decorate_10.png", {509, 355}, {485, 314}, "cartire_1_btn_1_decorate_1.png", {512, 334}, kCar1Points,
     {{-491, 385}, {1509, 385}, {-729, 322}, {1271, 322}, {-246, 316}, {1754, 316}}},
    {"Level_screen_car_2.png", {512, 290}, "dust_2-2.png", {512, 290}, "carcolor_2_btn_3_decorate_2.png", {512, 290}, {562, 248}, "cartire_2_btn_1_decorate_1.png", {514, 286}, kCar2Points,
     {{-491, 285}, {1509, 285}, {-756, 237}, {1244, 237}, {-270, 222}, {1730, 222}}},
    {"Level_screen_car_3.png", {512, 290}, "dust_3-2.png", {512, 290}, "carcolor_3_btn_3_decorate_1.png", {512, 290}, {537, 290}, "cartire_3_btn_1_decorate_1.png", {519, 289}, kCar3Points,
     {{-491, 285}, {1509, 285}, {-737, 232}, {1263, 232}, {-237, 229}, {1763, 229}}},
    {"Level_screen_car_4.png", {512, 334}, "dust_4-2.png", {510, 334}, "carcolor_4_btn_3_decorate_2.png", {512, 311}, {505, 263}, "cartire_4_btn_1_decorate_1.png", {512, 290}, kCar4Points,
     {{-491, 285}, {1509, 285}, {-728, 228}, {1272, 228}, {-245, 226}, {1755, 226}}},
    {"Level_screen_car_5.png", {512, 290}, "dust_5-2.png", {516, 290}, "carcolor_5_btn_3_decorate_5.png", {515, 290}, {439, 286}, "cartire_5_btn_1_decorate_1.png", {512, 290}, kCar5Points,
     {{-491, 285}, {1509, 285}, {-755, 241}, {1245, 241}, {-235, 227}, {1765, 227}}},
    {"Level_screen_car_6.png", {512, 290}, "dust_6-2.png", {515, 290}, "carcolor_6_btn_3_decorate_8.png", {511, 290}, {486, 296}, "cartire_6_btn_1_decorate_1.png", {502, 290}, kCar6Points,
     {{-491, 285}, {1509, 285}, {-758, 249}, {1242, 249}, {-278, 234}, {1722, 234}}},
    {"Level_screen_car_7.png", {512, 290}, "dust_7-2.png", {515, 290}, "carcolor_7_btn_3_decorate_2.png", {510, 290}, {520, 299}, "cartire_7_btn_1_decorate_1.png", {512, 290}, kCar7Points,
     {{-491, 285}, {1509, 285}, {-765, 241}, {1235, 241}, {-220, 235}, {1780, 235}}},
    {"Level_screen_car_8.png", {509, 290}, "dust_8-2.png", {512, 290}, "carcolor_8_btn_3_decorate_3.png", {512, 290}, {535, 250}, "cartire_8_btn_1_decorate_1.png", {500, 290}, kCar8Points,
     {{-491, 285}, {1509, 285}, {-777, 214}, {1223, 214}, {-246, 207}, {1754, 207}}},
};
// clang-format on

static_assert(kCars[0].washPoints.count == 24 && kCars[1].washPoints.count == 25 &&
                  kCars[2].washPoints.count == 26 && kCars[3].washPoints.count == 28 &&
                  kCars[4].washPoints.count == 27 && kCars[5].washPoints.count == 26 &&
                  kCars[6].washPoints.count == 32 && kCars[7].washPoints.count == 31,
              "points needed per car");

// The row of a car number, or null outside 1 to 8.
const CarLayout* layoutOf(int car) {
    return car >= 1 && car <= 8 ? &kCars[car - 1] : nullptr;
}

int pointsNeededFor(int car);

}  // namespace

std::vector<Vec2> Dress_up::washPointsOf(int car) {
    std::vector<Vec2> points;
    if (const CarLayout* layout = layoutOf(car)) {
        for (int k = 1; k <= layout->washPoints.count; ++k) points.push_back(layout->washPoints[k]);
    }
    return points;
}

namespace {

int pointsNeededFor(int car) {
    const CarLayout* layout = layoutOf(car);
    return layout ? layout->washPoints.count : 0;
}

// Tool buttons, their stands and the washing tools' hit marks, slots 1 to 6.
struct ToolSlot {
    Vec2 buttonAt;
    float scale;
    const char* stand;
    Vec2 standAt;
    float standScale;
    Vec2 hitMarkAt;  // washing tools only
};

constexpr ToolSlot kTools[7] = {
    {},
    {{964, 641}, 0.0f, "Stand_copy.png", {967, 591}, 0.0f, {}},
    {{964, 520}, 0.0f, "Stand_copy.png", {967, 470}, 0.0f, {}},
    {{964, 383}, 0.0f, "Stand_copy.png", {967, 349}, 0.0f, {}},
    {{47, 647}, 0.5f, "Stand.png", {57, 623}, 1.0f, {48, 650}},
    {{49, 553}, 0.3f, "Stand.png", {57, 505}, 1.0f, {21, 584}},
    {{46, 435}, 0.5f, "Stand.png", {57, 394}, 1.0f, {0, 431}},
};

constexpr uint8_t kEnabled = 255;
constexpr uint8_t kDisabled = 254;  // looks the same, reacts to nothing
constexpr uint8_t kSoaped = 254;
constexpr uint8_t kRinsed = 255;
constexpr uint8_t kDried = 254;

constexpr Vec2 kBubbleHome{90, 107};
constexpr Vec2 kParked{50000, 500};         // item menus out of sight and reach
constexpr Vec2 kEmitterParked{100, -2000};  // emitters below the screen
constexpr Vec2 kStickerFrom{-544, 297};
constexpr Vec2 kStickerTo{1456, 297};
constexpr float kDriveTime = 10.0f;

constexpr const char* kTap = "Tap.mp3";
constexpr const char* kStageDone = "Particle_sound.mp3";

std::string format(const char* pattern, int a, int b) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}
std::string format(const char* pattern, int a, int b, int c) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, a, b, c);
    return name;
}

void playOnce(const char* effect) {
    audio().playEffect(effect, false, 1.0f, 0.0f, 1.0f);
}

// A tool that waits to be picked swells and shrinks between two scales.
Action* pulse(float high, float low) {
    return RepeatForever::create(
        Sequence::create({ScaleTo::create(1.0f, high), ScaleTo::create(1.0f, low)}));
}

// Parked emitters stop emitting: they are used again at the next press.
void park(ParticleSystem* emitter) {
    if (!emitter) return;
    emitter->stopAllActions();
    emitter->stopSystem();
    emitter->setPosition(kEmitterParked);
}

}  // namespace

Dress_up* Dress_up::create() {
    return createScreen<Dress_up>();
}

Scene* Dress_up::createScene() {
    return createSceneWith<Dress_up>();
}

bool Dress_up::init() {
    if (!Layer::init()) return false;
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

    buildCar(car_level);

    for (int i = 1; i <= kSlots; ++i) {
        bubbles[i] = Sprite::create("wash_bubble.png");
        bubbles[i]->setScale(0.0f);
        addChild(bubbles[i], 10);
        water_drops[i] = Sprite::create("Water_Drop.png");
        water_drops[i]->setScale(0.0f);
        addChild(water_drops[i], 0);
        bubbles[i]->setPosition(kBubbleHome);
    }
    placeWashPoints(car_level);

    buildToolsAndStands();
    buildDecorationPanel();

    startScreenFit();
    return true;
}

void Dress_up::buildCar(int car) {
    const CarLayout* layout = layoutOf(car);
    if (!layout) return;  // no car: washing can never finish

    car_body = Sprite::create(layout->body);
    car_body->setPosition(layout->bodyAt);
    car_body->setScale(1.0f);
    addChild(car_body, 0);

    Sprite* cover = Sprite::create(layout->dust);
    cover->setPosition(layout->dustAt);
    cover->setScale(1.0f);
    cover->setOpacity(150);
    addChild(cover, 10);
    dust_sprites[car] = cover;

    colour_layer = Sprite::create(layout->colour);
    colour_layer->setPosition(layout->colourAt);
    colour_layer->setScale(1.0f);
    addChild(colour_layer, 0);

    sticker_layer = Sprite::create("carstiker_1_btn_2_decorate_1.png");
    sticker_layer->setPosition(layout->stickerAt);
    sticker_layer->setScale(0.0f);
    addChild(sticker_layer, 0);

    tyre_layer = Sprite::create(layout->tyre);
    tyre_layer->setPosition(layout->tyreAt);
    tyre_layer->setScale(1.0f);
    addChild(tyre_layer, 0);
}

void Dress_up::placeWashPoints(int car) {
    const CarLayout* layout = layoutOf(car);
    if (!layout) return;
    const WashPoints& points = layout->washPoints;
    for (int k = 1; k <= points.count; ++k) bubbles[k]->setPosition(points[k]);
    for (int k = 1; k <= points.count; ++k) water_drops[k]->setPosition(bubbles[k]->getPosition());
}

void Dress_up::buildToolsAndStands() {
    for (int i = 1; i <= 6; ++i) {
        tool_buttons[i] = Sprite::create(format("Dress_up_btn_%d.png", i, 0));
        if (i >= kSoapButton) {
            hit_marks[i] = Sprite::create("green_btn.png");
            hit_marks[i]->setScale(1.0f);
            hit_marks[i]->setOpacity(0);
            addChild(hit_marks[i], 200);
        }
        tool_buttons[i]->setOpacity(kDisabled);
        if (i <= kPaint) tool_buttons[i]->setScale(0.0f);
        addChild(tool_buttons[i], 20);
    }

    for (int i = kTyres; i <= kPaint; ++i) tool_buttons[i]->setPosition(kTools[i].buttonAt);
    Sprite* soap = tool_buttons[kSoapButton];
    soap->setPosition(kTools[kSoapButton].buttonAt);
    soap->setOpacity(kEnabled);
    soap->runAction(pulse(0.6f, 0.5f));
    for (int i = kSoapButton; i <= kDryerButton; ++i) {
        if (i != kSoapButton) tool_buttons[i]->setPosition(kTools[i].buttonAt);
        hit_marks[i]->setPosition(kTools[i].hitMarkAt);
        tool_buttons[i]->setScale(kTools[i].scale);
    }

    for (int i = 1; i <= 6; ++i) {
        stands[i] = Sprite::create(kTools[i].stand);
        stands[i]->setScale(kTools[i].standScale);
        addChild(stands[i], 19);
        stands[i]->setPosition(kTools[i].standAt);
    }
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
    if (isHit(tool_buttons[kSoapButton])) {
        tool_buttons[kSoapButton]->stopAllActions();
        active_tool = kSoap;
    } else if (isHit(tool_buttons[kShowerButton])) {
        active_tool = kShower;
        tool_buttons[kShowerButton]->stopAllActions();
        startSpray(shower_emitter, "shower_particle.plist", kShowerButton);
    } else if (isHit(tool_buttons[kDryerButton])) {
        active_tool = kDryer;
        tool_buttons[kDryerButton]->stopAllActions();
        startSpray(dryer_emitter, "Drayer.plist", kDryerButton);
    } else if (isHit(next_button)) {
        // A second tap while this is pending changes nothing.
        scheduleOnce(&Dress_up::walk_car, 0.1f);
    }
    for (int category = kTyres; category <= kPaint; ++category)
        if (isHit(tool_buttons[category])) openCategory(category);
    return true;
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
    // The shower and the dryer work off the finger in the framework's
    // coordinates, unscaled by the screen fit.
    Vec2 location = Director::getInstance()->convertToGL(touch->getLocationInView());
    if (active_tool == kSoap && tool_buttons[kSoapButton]->getOpacity() == kEnabled)
        soapAt(touch_point);
    else if (active_tool == kShower && tool_buttons[kShowerButton]->getOpacity() == kEnabled)
        showerAt(touch_point, location);
    else if (active_tool == kDryer && tool_buttons[kDryerButton]->getOpacity() == kEnabled)
        dryerAt(touch_point, location);
}

void Dress_up::soapAt(Vec2 finger) {
    Sprite* mark = hit_marks[kSoapButton];
    tool_buttons[kSoapButton]->setPosition(finger);
    mark->setPosition(finger);
    points_needed = pointsNeededFor(car_level);
    for (int k = 1; k <= points_needed; ++k) {
        Sprite* bubble = bubbles[k];
        if (!mark->getBoundingBox().intersectsRect(bubble->getBoundingBox())) continue;
        bubble->runAction(ScaleTo::create(1.5f, 1.0f));
        if (bubble->getOpacity() == 255) ++wash_counter;
        bubble->setOpacity(kSoaped);
        if (wash_counter == points_needed) {
            playOnce(kStageDone);
            tool_buttons[kSoapButton]->setOpacity(kDisabled);
            tool_buttons[kShowerButton]->runAction(pulse(0.4f, 0.3f));
            tool_buttons[kShowerButton]->setOpacity(kEnabled);
            wash_counter = 0;
        }
    }
}

void Dress_up::showerAt(Vec2 finger, Vec2 location) {
    Sprite* mark = hit_marks[kShowerButton];
    tool_buttons[kShowerButton]->setPosition(finger);
    mark->setPosition(location.x - 35, location.y + 25);
    if (shower_emitter) shower_emitter->setPosition(location.x - 35, location.y + 20);
    points_needed = pointsNeededFor(car_level);
    for (int k = 1; k <= points_needed; ++k) {
        Sprite* drop = water_drops[k];
        if (!mark->getBoundingBox().intersectsRect(drop->getBoundingBox())) continue;
        bubbles[k]->runAction(ScaleTo::create(2.0f, 0.0f));
        drop->runAction(ScaleTo::create(1.0f, 1.0f));
        if (bubbles[k]->getOpacity() == kSoaped) ++wash_counter;
        bubbles[k]->setOpacity(kRinsed);
        if (wash_counter == 1 && dust_sprites[car_level])
            dust_sprites[car_level]->setVisible(false);
        if (wash_counter == points_needed) {
            playOnce(kStageDone);
            tool_buttons[kShowerButton]->setOpacity(kDisabled);
            tool_buttons[kDryerButton]->runAction(pulse(0.6f, 0.5f));
            tool_buttons[kDryerButton]->setOpacity(kEnabled);
            park(shower_emitter);
            wash_counter = 0;
        }
    }
}

void Dress_up::dryerAt(Vec2 finger, Vec2 location) {
    Sprite* mark = hit_marks[kDryerButton];
    tool_buttons[kDryerButton]->setPosition(finger);
    mark->setPosition(location.x - 75, location.y);
    if (dryer_emitter) dryer_emitter->setPosition(location.x - 55, location.y - 10);
    points_needed = pointsNeededFor(car_level);
    for (int k = 1; k <= points_needed; ++k) {
        Sprite* drop = water_drops[k];
        if (!mark->getBoundingBox().intersectsRect(drop->getBoundingBox())) continue;
        drop->runAction(ScaleTo::create(2.0f, 0.0f));
        if (drop->getOpacity() == 255) ++wash_counter;
        drop->setOpacity(kDried);
        if (wash_counter == points_needed) {
            // Reset like the other stages, or every further drop under the
            // dryer in this loop would complete the wash again.
            wash_counter = 0;
            washingComplete();
        }
    }
}

void Dress_up::washingComplete() {
    playOnce(kStageDone);
    tool_buttons[kDryerButton]->setOpacity(kDisabled);
    park(dryer_emitter);
    for (int j = 1; j <= 6; ++j) {
        if (j <= kPaint) {
            // The stickers button grows with the others, then settles smaller.
            if (j == kStickers)
                tool_buttons[j]->runAction(
                    Sequence::create({DelayTime::create(3.0f), ScaleTo::create(1.0f, 0.8f)}));
            tool_buttons[j]->runAction(
                Sequence::create({DelayTime::create(2.0f), ScaleTo::create(1.0f, 1.0f)}));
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
}

// The next car opens. A replay of an earlier car must not take back cars
// opened since, so the stored progress only ever grows.
void Dress_up::storeProgress() {
    KeyValueStore& kv = store();
    int reached = std::max(kv.getIntegerForKey(keys::kCarLevel, 0), car_level + 1);
    kv.setIntegerForKey(keys::kCarLevel, reached);
    kv.flush();
}

void Dress_up::onTouchEnded(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
    putToolsBack();
    Vec2 location = Director::getInstance()->convertToGL(touch->getLocationInView());
    log("X=%3.0f y=%3.0f", location.x, location.y);
}

// A cancel ends the touch as a lift does: a tool left off its stand would
// keep spraying.
void Dress_up::onTouchCancelled(Touch*, Event*) {
    log("touch cancelled");
    putToolsBack();
}

void Dress_up::putToolsBack() {
    for (int i = kSoapButton; i <= kDryerButton; ++i) {
        tool_buttons[i]->setPosition(kTools[i].buttonAt);
        hit_marks[i]->setPosition(kTools[i].hitMarkAt);
    }
    if (active_tool == kShower) park(shower_emitter);
    if (active_tool == kDryer) park(dryer_emitter);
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
    for (int n = 1; n <= kItems; ++n)
        item_menus[category][n]->setPosition(70.0f + 100.0f * static_cast<float>(n - 1), 80.0f);
    // A close still shrinking the panel would shut it again under the new row.
    decoration_panel->stopAllActions();
    decoration_panel->runAction(EaseCubicActionIn::create(ScaleTo::create(0.01f, 1.0f)));
}

void Dress_up::object_clicked(Ref* sender) {
    int n = static_cast<Node*>(sender)->getTag();
    playOnce(kTap);
    Sprite* layer = nullptr;
    switch (decoration_category) {
        case kTyres:
            layer = tyre_layer;
            if (layer)
                layer->setTexture(format("cartire_%d_btn_%d_decorate_%d.png", car_level, 1, n));
            chosen_tyre = item_buttons[kTyres][n]->getTag();
            break;
        case kStickers:
            layer = sticker_layer;
            if (layer) layer->setTexture(format("carstiker_1_btn_%d_decorate_%d.png", 2, n));
            break;
        case kPaint:
            layer = colour_layer;
            if (layer)
                layer->setTexture(format("carcolor_%d_btn_%d_decorate_%d.png", car_level, 3, n));
            break;
        default:
            break;
    }
    if (layer) {
        layer->setTag(2);
        layer->setScale(1.0f);
        layer->setVisible(true);
    }
    decoration_panel->runAction(ScaleTo::create(0.01f, 0.0f));
}

void Dress_up::close_clicked(Ref*) {
    playOnce(kTap);
    decoration_panel->runAction(ScaleTo::create(0.5f, 0.0f));
}

// --- leaving ---

void Dress_up::walk_car(float) {
    TouchOff();  // for the whole drive; the next scene switches it on
    background_sprite->setTexture("road.jpg");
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
    next_button->stopAllActions();
    next_button->setScale(0.0f);

    if (const CarLayout* layout = layoutOf(car_level)) {
        const DriveOff& drive = layout->driveOff;
        colour_layer->setPosition(drive.colourFrom);
        colour_layer->setScale(1.0f);
        if (sticker_layer->getTag() == 2) {
            sticker_layer->setPosition(kStickerFrom);
            sticker_layer->setScale(1.0f);
        }
        std::string wheel = format("car_1_btn_1_decorate_%d.png", chosen_tyre, 0);
        rear_wheel = Sprite::create(wheel);
        rear_wheel->setPosition(drive.rearWheelFrom);
        rear_wheel->setScale(1.0f);
        addChild(rear_wheel, 0);
        front_wheel = Sprite::create(wheel);
        front_wheel->setPosition(drive.frontWheelFrom);
        front_wheel->setScale(1.0f);
        addChild(front_wheel, 0);
        for (Sprite* turning : {rear_wheel, front_wheel})
            turning->runAction(RepeatForever::create(RotateBy::create(0.5f, 45.0f)));

        sticker_layer->runAction(Sequence::create({MoveTo::create(kDriveTime, kStickerTo)}));
        colour_layer->runAction(Sequence::create({MoveTo::create(kDriveTime, drive.colourTo)}));
        rear_wheel->runAction(Sequence::create({MoveTo::create(kDriveTime, drive.rearWheelTo)}));
        front_wheel->runAction(Sequence::create({MoveTo::create(kDriveTime, drive.frontWheelTo)}));
    }
    scheduleOnce(&Dress_up::moveto_levelscreen, kDriveTime);
}

void Dress_up::moveto_levelscreen(float) {
    replaceScene(&createLevelScene, Transition::fade(1.0f));
}

// A pending change (the settings panel's menu button) is dropped by the
// director's scene-change guard, so only one change happens.
void Dress_up::onKeyReleased(KeyCode code, Event*) {
    if (!isBackKey(code)) return;
    TouchOff();
    replaceScene(&createLevelScene, Transition::fade(1.0f));
}
