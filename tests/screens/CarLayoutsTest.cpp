// The one table of car layouts: a value in the wrong column does not compile, and each row
// fits what the screens have room for.
#include <gtest/gtest.h>

#include "screens/CarLayouts.h"
#include "screens/Dress_up.h"
#include "tests/screens/LayoutColumnChecks.h"

namespace {

using namespace cars;
using namespace layout_checks;

static_assert(
    AllApart<BodyAt, DustAt, PaintAt, StickerAt, TyreAt, RearWheelAt, FrontWheelAt>::value,
    "no place of one part converts to the place of another");
static_assert(
    kNoneTakesBareBraces<BodyAt, DustAt, PaintAt, StickerAt, TyreAt, RearWheelAt, FrontWheelAt>,
    "every cell names its column");
static_assert(TakesBareBraces<WashPoint>::value, "the check above can tell the difference");
static_assert(AllApart<WashBay, DriveIn, DriveOff>::value, "the scenes' rows do not mix");

// A wash point dropped or doubled while editing a list changes how much washing a car takes.
static_assert(kCarLayouts[0].washPoints.count == 24 && kCarLayouts[1].washPoints.count == 25 &&
                  kCarLayouts[2].washPoints.count == 26 && kCarLayouts[3].washPoints.count == 28 &&
                  kCarLayouts[4].washPoints.count == 27 && kCarLayouts[5].washPoints.count == 26 &&
                  kCarLayouts[6].washPoints.count == 32 && kCarLayouts[7].washPoints.count == 31,
              "points needed per car");

TEST(CarLayouts, EveryCarHasARowAndNoOtherNumberHasOne) {
    EXPECT_EQ(layoutOf(0), nullptr);
    EXPECT_EQ(layoutOf(kCars + 1), nullptr);
    for (int car = 1; car <= kCars; ++car) EXPECT_EQ(layoutOf(car), &kCarLayouts[car - 1]);
}

TEST(CarLayouts, EveryCarsWashPointsFitTheBubbleSlotsAndItsPaintIsAnItem) {
    for (int car = 1; car <= kCars; ++car) {
        const CarLayout& row = *layoutOf(car);
        EXPECT_GE(row.washPoints.count, 1) << "car " << car;
        EXPECT_LE(row.washPoints.count, Dress_up::kSlots) << "car " << car;
        EXPECT_GE(row.ownPaint, 1) << "car " << car;
        EXPECT_LE(row.ownPaint, Dress_up::kItems) << "car " << car;
    }
}

}  // namespace
