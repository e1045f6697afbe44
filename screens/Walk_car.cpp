#include "screens/Walk_car.h"

#include "app/Globals.h"
#include "engine/core/Action.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "screens/Dress_up.h"
#include "screens/Navigation.h"

using namespace engine;

namespace {

// Where each car sits on the drive layer, left of the canvas so it drives in.
struct DriveInCar {
    const char* body;
    Vec2 bodyAt;
    const char* dust;
    Vec2 dustAt;
    Vec2 rearWheel;
    Vec2 frontWheel;
};

constexpr DriveInCar kCars[8] = {
    {"Level_screen_car_1.png", {-488, 364}, "dust_1-2.png", {-488, 364}, {-714, 316}, {-243, 311}},
    {"Level_screen_car_2.png", {-488, 364}, "dust_2-2.png", {-488, 364}, {-748, 310}, {-265, 303}},
    {"Level_screen_car_3.png", {-488, 364}, "dust_3-2.png", {-488, 365}, {-737, 297}, {-237, 299}},
    {"Level_screen_car_4.png", {-488, 364}, "dust_4-2.png", {-487, 365}, {-725, 271}, {-247, 274}},
    {"Level_screen_car_5.png", {-488, 364}, "dust_5-2.png", {-483, 365}, {-734, 309}, {-222, 299}},
    {"Level_screen_car_6.png", {-488, 364}, "dust_6-2.png", {-483, 366}, {-750, 321}, {-276, 310}},
    {"Level_screen_car_7.png", {-488, 382}, "dust_7-2.png", {-485, 382}, {-762, 322}, {-218, 323}},
    {"Level_screen_car_8.png", {-488, 364}, "dust_8-2.png", {-489, 365}, {-777, 282}, {-247, 279}},
};

// Every car turns the same wheel picture.
constexpr const char* kWheel = "car_1_btn_1_decorate_1.png";
constexpr float kDriveTime = 11.0f;

}  // namespace

Walk_car* Walk_car::create() {
    return createScreen<Walk_car>();
}

Scene* Walk_car::createScene() {
    return createSceneWith<Walk_car>();
}

bool Walk_car::init() {
    if (!Layer::init()) return false;
    TouchOff();
    setAnchorPoint({0.5f, 1.0f});
    Enable_Keyback();
    bindTouches(TouchCallbacks::BeganMovedEndedCancelled);
    visible_size = Director::getInstance()->getVisibleSize();

    road = Sprite::create("road.jpg");
    road->setPosition(visible_size.width / 2, visible_size.height / 2);
    road->setScale(1.0f);
    addChild(road);

    drive_layer = LayerColor::create(Color4B{0, 0, 0, 0}, 8192, 786);
    drive_layer->setPosition(0, 0);
    addChild(drive_layer);

    buildCar(car_level);

    TouchOn();
    startScreenFit();
    return true;
}

void Walk_car::buildCar(int car) {
    if (car < 1 || car > 8) return;  // no car, no drive, no hand-over
    const DriveInCar& row = kCars[car - 1];

    car_body = Sprite::create(row.body);
    car_body->setPosition(row.bodyAt);
    car_body->setScale(1.0f);
    drive_layer->addChild(car_body, 0);

    Sprite* cover = Sprite::create(row.dust);
    cover->setPosition(row.dustAt);
    cover->setOpacity(150);
    cover->setScale(1.0f);
    drive_layer->addChild(cover, 10);
    dust[car - 1] = cover;

    rear_wheel = Sprite::create(kWheel);
    rear_wheel->setPosition(row.rearWheel);
    rear_wheel->setScale(1.0f);
    drive_layer->addChild(rear_wheel, 0);
    front_wheel = Sprite::create(kWheel);
    front_wheel->setPosition(row.frontWheel);
    front_wheel->setScale(1.0f);
    drive_layer->addChild(front_wheel, 0);
    for (Sprite* wheel : {rear_wheel, front_wheel})
        wheel->runAction(RepeatForever::create(RotateBy::create(0.5f, 45.0f)));

    drive_layer->runAction(Sequence::create({MoveTo::create(kDriveTime, Vec2(1924, 0))}));
    scheduleOnce(&Walk_car::replace_scene, kDriveTime);
}

Sprite* Walk_car::carDust() const {
    for (Sprite* cover : dust)
        if (cover) return cover;
    return nullptr;
}

// A back press in the last second has already started the fade to the title:
// the director's scene-change guard drops this request.
void Walk_car::replace_scene(float) {
    replaceScene(&Dress_up::createScene, Transition::crossFade(1.0f));
}

void Walk_car::onKeyReleased(KeyCode code, Event*) {
    if (!isBackKey(code)) return;
    TouchOff();
    replaceScene(&createMainScene, Transition::fade(1.0f));
}

bool Walk_car::onTouchBegan(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
    return true;
}

void Walk_car::onTouchMoved(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
}

void Walk_car::onTouchEnded(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
    log("X=%3.0f y=%3.0f", touch_point.x, touch_point.y);
}

void Walk_car::onTouchCancelled(Touch*, Event*) {
    log("touch cancelled");
}
