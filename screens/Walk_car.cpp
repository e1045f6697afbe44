#include "screens/Walk_car.h"

#include "app/Globals.h"
#include "engine/base/Log.h"
#include "engine/core/ActionComposites.h"
#include "engine/core/Event.h"
#include "engine/core/Tween.h"
#include "screens/CarLayouts.h"
#include "screens/ScreenFlow.h"
#include "screens/TurningWheels.h"

using namespace engine;

namespace {

// Every car drives in on the first tyre.
constexpr int kDriveInTyre = 1;
constexpr float kDriveTime = 11.0f;
// The wash bay is built this long before the drive ends: its cross-fade shows
// it from its second frame, and its pictures take a few frames to go up.
constexpr float kWashBayAhead = 1.0f;

}  // namespace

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
    const cars::CarLayout* layout = cars::layoutOf(car);
    if (!layout) return;  // no car, no drive, no hand-over
    const cars::DriveIn& row = layout->driveIn;

    car_body = Sprite::create(layout->pictures.body.file);
    car_body->setPosition(row.body.to<Vec2>());
    car_body->setScale(1.0f);
    drive_layer->addChild(car_body, 0);

    Sprite* cover = Sprite::create(layout->pictures.dust.file);
    cover->setPosition(row.dust.to<Vec2>());
    cover->setOpacity(150);
    cover->setScale(1.0f);
    drive_layer->addChild(cover, 10);
    dust[car - 1] = cover;

    const TurningWheels wheels =
        addTurningWheels(drive_layer, kDriveInTyre, row.rearWheel, row.frontWheel);
    rear_wheel = wheels.rear;
    front_wheel = wheels.front;

    drive_layer->runAction(Sequence::create({MoveTo::create(kDriveTime, Vec2(1924, 0))}));
    scheduleOnce(&Walk_car::prepare_wash_bay, kDriveTime - kWashBayAhead);
    scheduleOnce(&Walk_car::replace_scene, kDriveTime);
}

void Walk_car::prepare_wash_bay(float) {
    prepareWayOut(WayOut::DrivenIn);
}

Sprite* Walk_car::carDust() const {
    for (Sprite* cover : dust)
        if (cover) return cover;
    return nullptr;
}

// A back press in the last second has already started the fade to the title:
// the director's scene-change guard drops this request.
void Walk_car::replace_scene(float) {
    leaveBy(WayOut::DrivenIn);
}

void Walk_car::onKeyReleased(KeyCode code, Event*) {
    if (!isBackKey(code)) return;
    TouchOff();
    leaveBy(WayOut::DriveInBack);
}
