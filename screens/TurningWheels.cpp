/*
 * Puts a driving car on its wheels: two sprites with the same tyre picture are hung on the
 * caller's node, and each runs its own endless turn, so the caller only has to move that node.
 */
#include "screens/TurningWheels.h"

#include <string>

#include "app/Format.h"
#include "engine/core/ActionComposites.h"
#include "engine/core/Tween.h"

using namespace engine;

namespace {
// 90 degrees a second, clockwise.
constexpr float kTurnTime = 0.5f;
constexpr float kTurnAngle = 45.0f;

Sprite* addWheel(Node* parent, const std::string& picture, Vec2 at) {
    Sprite* wheel = Sprite::create(picture);
    wheel->setPosition(at);
    wheel->setScale(1.0f);
    parent->addChild(wheel, 0);
    return wheel;
}
}  // namespace

std::string wheelPicture(int tyre) {
    return format("car_1_btn_1_decorate_%d.png", tyre);
}

TurningWheels addTurningWheels(Node* parent, int tyre, cars::RearWheelAt rear,
                               cars::FrontWheelAt front) {
    const std::string picture = wheelPicture(tyre);
    TurningWheels wheels;
    wheels.rear = addWheel(parent, picture, rear.to<Vec2>());
    wheels.front = addWheel(parent, picture, front.to<Vec2>());
    // RotateBy is relative, so each repeat goes on from the angle just reached: 45 degrees every
    // 0.5 s, a full turn in 4 s.
    for (Sprite* wheel : {wheels.rear, wheels.front})
        wheel->runAction(RepeatForever::create(RotateBy::create(kTurnTime, kTurnAngle)));
    return wheels;
}
