// Where the wash bay's tool buttons stand, in design-canvas coordinates (origin bottom left):
// the three decoration categories down the right edge, the three washing tools down the left,
// each on its stand. The wash bay places its buttons by these rows, the content generator's
// review pictures draw them there and the content tests check that their pictures stay apart
// and on the screen at the largest scale they reach; all read this one table.
//
// Typed columns (LayoutColumns.h): a value in the wrong column does not compile. No
// dependencies: the generator reads it too.
#pragma once

#include <cstddef>
#include <iterator>

#include "screens/LayoutColumns.h"

namespace washbay {

using layout::At;
using layout::Picture;
using layout::Scale;

using ButtonAt = At<struct Button>;
using StandAt = At<struct Stand>;
using HitMarkAt = At<struct HitMark>;  // a washing tool's working spot while the tool rests
// While a washing tool is dragged its hit mark and its spray sit off the finger by these.
using HitMarkOff = At<struct MarkFromFinger>;
using SprayOff = At<struct SprayFromFinger>;

using ButtonPicture = Picture<struct Button>;
using StandPicture = Picture<struct Stand>;

using GrownScale = Scale<struct Grown>;      // a category button once washing is done
using SettledScale = Scale<struct Settled>;  // and where it ends up after
using RestScale = Scale<struct Rest>;        // a washing tool before it is wanted
using PulseHigh = Scale<struct PulseTop>;    // a washing tool waiting to be picked swells
using PulseLow = Scale<struct PulseBottom>;  // between these two

// Hidden (scale 0, its stand too) until washing is done, then it grows with its stand.
struct CategoryButton {
    ButtonPicture picture;
    ButtonAt at;
    StandPicture stand;
    StandAt standAt;
    GrownScale grown;
    SettledScale settled;
};

// Shown on its stand from the start; each swells in turn when the tool before it is done.
struct WashingTool {
    ButtonPicture picture;
    ButtonAt at;
    StandPicture stand;
    StandAt standAt;
    RestScale rest;
    PulseHigh pulseHigh;
    PulseLow pulseLow;
    HitMarkAt hitMarkAt;
    HitMarkOff hitMarkOff;
    SprayOff sprayOff;
};

// clang-format off
// Tyres, stickers, paint: the stickers' button settles smaller than the others.
constexpr CategoryButton kCategoryButtons[] = {
    {ButtonPicture{"Dress_up_btn_1.png"}, ButtonAt{964, 641}, StandPicture{"Stand_copy.png"}, StandAt{967, 591},
     GrownScale{1.0}, SettledScale{1.0}},
    {ButtonPicture{"Dress_up_btn_2.png"}, ButtonAt{964, 520}, StandPicture{"Stand_copy.png"}, StandAt{967, 470},
     GrownScale{1.0}, SettledScale{0.8}},
    {ButtonPicture{"Dress_up_btn_3.png"}, ButtonAt{964, 383}, StandPicture{"Stand_copy.png"}, StandAt{967, 349},
     GrownScale{1.0}, SettledScale{1.0}},
};

// Soap, shower, dryer, in the order they are used.
constexpr WashingTool kWashingTools[] = {
    {ButtonPicture{"Dress_up_btn_4.png"}, ButtonAt{47, 647}, StandPicture{"Stand.png"}, StandAt{57, 623},
     RestScale{0.5}, PulseHigh{0.6}, PulseLow{0.5}, HitMarkAt{48, 650}, HitMarkOff{0, 0}, SprayOff{0, 0}},
    {ButtonPicture{"Dress_up_btn_5.png"}, ButtonAt{49, 553}, StandPicture{"Stand.png"}, StandAt{57, 505},
     RestScale{0.3}, PulseHigh{0.4}, PulseLow{0.3}, HitMarkAt{21, 584}, HitMarkOff{-35, 25}, SprayOff{-35, 20}},
    {ButtonPicture{"Dress_up_btn_6.png"}, ButtonAt{46, 435}, StandPicture{"Stand.png"}, StandAt{57, 394},
     RestScale{0.5}, PulseHigh{0.6}, PulseLow{0.5}, HitMarkAt{0, 431}, HitMarkOff{-75, 0}, SprayOff{-55, -10}},
};
// clang-format on

constexpr int kCategories = static_cast<int>(std::size(kCategoryButtons));
constexpr int kWashingToolCount = static_cast<int>(std::size(kWashingTools));

// The picture of the washing tools' hit mark: invisible, its box is what touches a wash point.
constexpr const char* kHitMarkPicture = "green_btn.png";

}  // namespace washbay
