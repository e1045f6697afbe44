// The one table of the wash bay's tool buttons: a value in the wrong column does not compile.
// Where its rows put the pictures is checked against the generated content in
// tests/tools/FitTest.cpp.
#include "screens/ToolLayout.h"
#include "tests/screens/LayoutColumnChecks.h"

namespace {

using namespace washbay;
using namespace layout_checks;

static_assert(AllApart<ButtonAt, StandAt, HitMarkAt, HitMarkOff, SprayOff>::value,
              "no place of one part converts to the place of another");
static_assert(kNoneTakesBareBraces<ButtonAt, StandAt, HitMarkAt, HitMarkOff, SprayOff>,
              "every place names its column");
static_assert(AllApart<ButtonPicture, StandPicture>::value, "a stand is no button");
static_assert(AllApart<GrownScale, SettledScale, RestScale, PulseHigh, PulseLow>::value,
              "no scale of one moment converts to that of another");
static_assert(kNoneTakesBareNumber<GrownScale, SettledScale, RestScale, PulseHigh, PulseLow>,
              "every scale names its column");
static_assert(TakesBareNumber<double>::value, "the check above can tell the difference");
static_assert(AllApart<CategoryButton, WashingTool>::value, "the two kinds of rows do not mix");

}  // namespace
