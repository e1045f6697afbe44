// The one place that knows every screen: the flow table names screens by
// their id, and this file puts each one's factory in its row.
#include <cstddef>
#include <iterator>

#include "screens/Dress_up.h"
#include "screens/LevelScreen.h"
#include "screens/Loading_Screen.h"
#include "screens/MainScreen.h"
#include "screens/ScreenFlow.h"
#include "screens/Walk_car.h"

namespace {

// The screens, in the order of ScreenId.
struct Destination {
    ScreenId id;
    SceneFactory make;
};

constexpr Destination kDestinations[] = {
    {ScreenId::Loading, &Loading_Screen::createScene},
    {ScreenId::Title, &MainScreen::createScene},
    {ScreenId::CarSelection, &LevelScreen::createScene},
    {ScreenId::DriveIn, &Walk_car::createScene},
    {ScreenId::WashBay, &Dress_up::createScene},
};

// The table is read by index: a row out of place would build another screen.
constexpr bool destinationsInOrder() {
    for (std::size_t i = 0; i < std::size(kDestinations); ++i)
        if (static_cast<std::size_t>(kDestinations[i].id) != i) return false;
    return true;
}
static_assert(destinationsInOrder() &&
                  std::size(kDestinations) == static_cast<std::size_t>(ScreenId::Count),
              "one row a screen, in the order of ScreenId");

}  // namespace

SceneFactory factoryOf(ScreenId id) {
    return kDestinations[static_cast<std::size_t>(id)].make;
}
