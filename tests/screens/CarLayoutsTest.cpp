// The one table of car layouts: a value in the wrong column does not compile, and each row
// fits what the screens have room for.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "screens/CarLayouts.h"
#include "screens/Dress_up.h"

namespace {

using namespace cars;

template <class A, class B>
constexpr bool kApart = !std::is_convertible_v<A, B> && !std::is_convertible_v<B, A>;

template <class... Columns>
struct AllApart : std::true_type {};
template <class First, class... Rest>
struct AllApart<First, Rest...>
    : std::bool_constant<(kApart<First, Rest> && ...) && AllApart<Rest...>::value> {};

// Whether a bare {x, y} could fill a column, which would let any point stand in any column.
template <class Column, class = void>
struct TakesBareBraces : std::false_type {};
template <class Column>
struct TakesBareBraces<Column, std::void_t<decltype(std::declval<Column&>() = {1.0f, 2.0f})>>
    : std::true_type {};

static_assert(
    AllApart<BodyAt, DustAt, PaintAt, StickerAt, TyreAt, RearWheelAt, FrontWheelAt>::value,
    "no place of one part converts to the place of another");
template <class... Columns>
constexpr bool kNoneTakesBareBraces = (!TakesBareBraces<Columns>::value && ...);

static_assert(
    kNoneTakesBareBraces<BodyAt, DustAt, PaintAt, StickerAt, TyreAt, RearWheelAt, FrontWheelAt>,
    "every cell names its column");
static_assert(TakesBareBraces<WashPoint>::value, "the check above can tell the difference");
static_assert(AllApart<WashBay, DriveIn, DriveOff>::value, "the scenes' rows do not mix");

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
