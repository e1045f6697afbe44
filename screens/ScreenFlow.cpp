#include "screens/ScreenFlow.h"

#include <cstddef>
#include <iterator>

#include "engine/core/Director.h"
#include "screens/Dress_up.h"
#include "screens/FirstScene.h"
#include "screens/LevelScreen.h"
#include "screens/Loading_Screen.h"
#include "screens/MainScreen.h"
#include "screens/Walk_car.h"

using engine::Scene;
using engine::TransitionKind;

namespace {

// The screens, in the order of ScreenId.
struct Destination {
    ScreenId id;
    Scene* (*make)();
};

constexpr Destination kDestinations[] = {
    {ScreenId::Loading, &Loading_Screen::createScene},
    {ScreenId::Title, &MainScreen::createScene},
    {ScreenId::CarSelection, &LevelScreen::createScene},
    {ScreenId::DriveIn, &Walk_car::createScene},
    {ScreenId::WashBay, &Dress_up::createScene},
};

// Every way out, in the order of WayOut.
struct Exit {
    WayOut way;
    ScreenId to;
    TransitionKind transition;
    float seconds;
};

// clang-format off
constexpr Exit kExits[] = {
    {WayOut::LoadingDone,      ScreenId::Title,        TransitionKind::FADE,               1.0f},
    {WayOut::LanguageChosen,   ScreenId::Title,        TransitionKind::NONE,               0.0f},
    {WayOut::Play,             ScreenId::CarSelection, TransitionKind::FLIP_X,             1.0f},
    {WayOut::CarChosen,        ScreenId::DriveIn,      TransitionKind::FADE_DOWN,          1.0f},
    {WayOut::HomeButton,       ScreenId::Title,        TransitionKind::FLIP_ANGULAR,       1.0f},
    {WayOut::CarSelectionBack, ScreenId::Title,        TransitionKind::FADE,               1.0f},
    {WayOut::DrivenIn,         ScreenId::WashBay,      TransitionKind::CROSS_FADE,         1.0f},
    {WayOut::DriveInBack,      ScreenId::Title,        TransitionKind::FADE,               1.0f},
    {WayOut::DrivenOff,        ScreenId::CarSelection, TransitionKind::FADE,               1.0f},
    {WayOut::WashBayBack,      ScreenId::CarSelection, TransitionKind::FADE,               1.0f},
    {WayOut::PlayAreaMenu,     ScreenId::CarSelection, TransitionKind::PROGRESS_RADIAL_CW, 1.0f},
};
// clang-format on

// The tables are read by index: a row out of place would send a way to another screen.
constexpr bool destinationsInOrder() {
    for (std::size_t i = 0; i < std::size(kDestinations); ++i)
        if (static_cast<std::size_t>(kDestinations[i].id) != i) return false;
    return true;
}
constexpr bool exitsInOrder() {
    for (std::size_t i = 0; i < std::size(kExits); ++i)
        if (static_cast<std::size_t>(kExits[i].way) != i) return false;
    return true;
}
static_assert(destinationsInOrder() &&
                  std::size(kDestinations) == static_cast<std::size_t>(ScreenId::Count),
              "one row a screen, in the order of ScreenId");
static_assert(exitsInOrder() && std::size(kExits) == static_cast<std::size_t>(WayOut::Count),
              "one row a way out, in the order of WayOut");

}  // namespace

Scene* sceneOf(ScreenId id) {
    return kDestinations[static_cast<std::size_t>(id)].make();
}

void leaveBy(WayOut way) {
    const Exit& exit = kExits[static_cast<std::size_t>(way)];
    engine::Director::getInstance()->replaceScene(
        kDestinations[static_cast<std::size_t>(exit.to)].make,
        engine::Transition{exit.transition, exit.seconds});
}

// The game opens on the loading screen.
Scene* createFirstScene() {
    return sceneOf(ScreenId::Loading);
}
