/*
 * Turns a way out into a scene change by using its number as the index into kExits. leaveBy and
 * prepareWayOut read the same row and give the director the same number, which is how a scene
 * built ahead is found again when the change comes. factoryOf supplies the function that builds
 * the target.
 */
#include "screens/ScreenFlow.h"

#include <cstddef>
#include <iterator>

#include "engine/core/Director.h"
#include "screens/FirstScene.h"

using engine::Scene;
using engine::TransitionKind;

namespace {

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
constexpr bool exitsInOrder() {
    // The row's position must equal its way's number: DrivenIn is 6, so it has to be the seventh
    // row.
    for (std::size_t i = 0; i < std::size(kExits); ++i)
        if (static_cast<std::size_t>(kExits[i].way) != i) return false;
    return true;
}
// Checked while compiling, so a way added to the enum without a row stops the build.
static_assert(exitsInOrder() && std::size(kExits) == static_cast<std::size_t>(WayOut::Count),
              "one row a way out, in the order of WayOut");

}  // namespace

Scene* sceneOf(ScreenId id) {
    return factoryOf(id)();
}

void leaveBy(WayOut way) {
    // The index is not checked at run time; Count is no valid argument.
    const Exit& exit = kExits[static_cast<std::size_t>(way)];
    engine::Director* director = engine::Director::getInstance();
    director->replaceScene(
        [director, way, to = exit.to] {
            // Prepared scenes are filed by way, not by screen: one prepared for DriveInBack would
            // not serve HomeButton, though both lead to the title. Null means nothing was
            // prepared, and the screen is built now.
            Scene* prepared = director->takePreparedScene(static_cast<int>(way));
            return prepared ? prepared : sceneOf(to);
        },
        engine::Transition{exit.transition, exit.seconds});
}

void prepareWayOut(WayOut way) {
    const Exit& exit = kExits[static_cast<std::size_t>(way)];
    // Passes the factory, not a scene, so the director does the building.
    engine::Director::getInstance()->prepareScene(static_cast<int>(way), factoryOf(exit.to));
}

// The game opens on the loading screen.
Scene* createFirstScene() {
    return sceneOf(ScreenId::Loading);
}
