// The pictures of each car by file name, and where they stand, in design-canvas coordinates
// (origin bottom left): in the wash bay, on the drive-in road and at the start of the drive-off
// (where the sticker follows from the wash bay's rows).
// The wash bay and the drive-in place their sprites by these rows, the content generator fits its
// car pictures to them and the content tests check the fit; all read this one table, so none can
// drift.
//
// Typed columns (LayoutColumns.h): a value in the wrong column does not compile. No
// dependencies: the generator reads it too.
#pragma once

#include <cstddef>
#include <iterator>

#include "screens/LayoutColumns.h"

namespace cars {

using layout::At;
using layout::Picture;

using BodyAt = At<struct Body>;              // the body picture
using DustAt = At<struct Dust>;              // the dust picture
using PaintAt = At<struct Paint>;            // the paint picture
using StickerAt = At<struct Sticker>;        // the sticker picture
using TyreAt = At<struct Tyre>;              // the tyre picture of the wash bay
using RearWheelAt = At<struct RearWheel>;    // a turning wheel
using FrontWheelAt = At<struct FrontWheel>;  // a turning wheel

using BodyPicture = Picture<struct Body>;            // car selection, title, drive-in, wash bay
using DustPicture = Picture<struct Dust>;            // over the car in the drive-in and wash bay
using StripDustPicture = Picture<struct StripDust>;  // over the car in car selection
using PaintPictures = Picture<struct Paint>;         // the wash bay's paint row, by item
using TyrePictures = Picture<struct Tyre>;           // the wash bay's tyre row, by item

struct Pictures {
    BodyPicture body;
    DustPicture dust;
    StripDustPicture stripDust;
    PaintPictures paints;
    TyrePictures tyres;
};

struct WashBay {
    BodyAt body;
    DustAt dust;
    PaintAt paint;
    StickerAt sticker;
    TyreAt tyre;
};

struct DriveIn {
    BodyAt body;
    DustAt dust;
    RearWheelAt rearWheel;
    FrontWheelAt frontWheel;
};

// The drive-off shows the paint picture as the whole car.
struct DriveOff {
    PaintAt paint;
    RearWheelAt rearWheel;
    FrontWheelAt frontWheel;
};

// The spots the child washes on a car in the wash bay, counted from the list itself.
struct WashPoint {
    float x;
    float y;
};
struct WashPoints {
    template <std::size_t N>
    constexpr WashPoints(const WashPoint (&list)[N]) : points(list), count(static_cast<int>(N)) {}
    constexpr WashPoint operator[](int k) const { return points[k - 1]; }  // k = 1 to count
    const WashPoint* points;
    int count;
};

// One row a car.
struct CarLayout {
    Pictures pictures;
    WashBay washBay;
    WashPoints washPoints;
    DriveIn driveIn;
    DriveOff driveOff;  // where the parts start; they all cross the road by the same distance
    int ownPaint;       // the paint item, 1 to 10, the car starts with
};

constexpr WashPoint kCar1Points[] = {
    {170, 281}, {163, 369}, {263, 258}, {357, 269}, {252, 330}, {247, 392}, {330, 415}, {340, 338},
    {418, 416}, {498, 402}, {574, 383}, {425, 337}, {504, 326}, {447, 280}, {653, 365}, {721, 368},
    {803, 350}, {860, 311}, {855, 251}, {772, 265}, {712, 274}, {642, 280}, {575, 289}, {525, 279}};
constexpr WashPoint kCar2Points[] = {{161, 279}, {233, 330}, {324, 343}, {418, 356}, {510, 364},
                                     {599, 358}, {673, 330}, {752, 302}, {837, 284}, {849, 220},
                                     {771, 210}, {712, 209}, {673, 247}, {606, 265}, {549, 281},
                                     {484, 277}, {637, 211}, {578, 218}, {508, 224}, {450, 226},
                                     {393, 264}, {359, 226}, {303, 258}, {273, 222}, {223, 232}};
constexpr WashPoint kCar3Points[] = {
    {177, 261}, {185, 334}, {274, 354}, {366, 361}, {441, 368}, {510, 365}, {583, 342},
    {667, 321}, {745, 315}, {815, 301}, {858, 256}, {804, 200}, {730, 200}, {755, 245},
    {682, 245}, {612, 235}, {548, 266}, {478, 282}, {409, 287}, {336, 284}, {248, 277},
    {246, 207}, {324, 209}, {397, 227}, {457, 218}, {521, 218}};
constexpr WashPoint kCar4Points[] = {
    {167, 280}, {172, 331}, {251, 365}, {327, 389}, {408, 390}, {493, 400}, {571, 380},
    {652, 357}, {738, 349}, {818, 316}, {865, 266}, {799, 221}, {732, 196}, {740, 267},
    {674, 274}, {595, 289}, {526, 307}, {455, 306}, {399, 303}, {320, 303}, {248, 281},
    {248, 220}, {333, 212}, {409, 228}, {469, 230}, {522, 231}, {581, 229}, {645, 205}};
constexpr WashPoint kCar5Points[] = {
    {178, 236}, {175, 308}, {253, 333}, {340, 357}, {429, 372}, {520, 371}, {594, 369},
    {671, 356}, {755, 317}, {830, 294}, {870, 239}, {801, 188}, {747, 233}, {676, 265},
    {612, 275}, {550, 281}, {489, 286}, {425, 292}, {378, 284}, {338, 272}, {262, 257},
    {252, 198}, {347, 223}, {441, 219}, {524, 228}, {611, 218}, {693, 207}};
constexpr WashPoint kCar6Points[] = {
    {171, 262}, {166, 337}, {256, 342}, {344, 361}, {431, 371}, {507, 376}, {590, 364},
    {674, 346}, {758, 320}, {820, 284}, {865, 232}, {784, 213}, {726, 206}, {712, 259},
    {648, 278}, {572, 300}, {481, 309}, {416, 304}, {349, 294}, {259, 281}, {248, 233},
    {333, 224}, {416, 231}, {493, 218}, {544, 229}, {637, 223}};
constexpr WashPoint kCar7Points[] = {
    {153, 228}, {173, 308}, {248, 342}, {328, 372}, {406, 385}, {481, 385}, {553, 374}, {623, 348},
    {698, 325}, {771, 316}, {844, 301}, {869, 233}, {801, 193}, {764, 242}, {720, 214}, {665, 240},
    {617, 270}, {567, 293}, {514, 300}, {464, 309}, {397, 314}, {336, 304}, {281, 289}, {217, 264},
    {243, 215}, {311, 216}, {384, 222}, {437, 224}, {501, 217}, {550, 214}, {601, 206}, {656, 197}};
constexpr WashPoint kCar8Points[] = {
    {155, 219}, {166, 296}, {193, 358}, {272, 394}, {358, 406}, {433, 412}, {507, 404}, {577, 370},
    {660, 340}, {742, 317}, {820, 293}, {860, 238}, {809, 191}, {724, 173}, {648, 197}, {566, 204},
    {485, 203}, {406, 200}, {312, 203}, {227, 182}, {244, 260}, {272, 309}, {356, 332}, {445, 337},
    {505, 332}, {575, 316}, {645, 268}, {739, 248}, {530, 255}, {442, 256}, {357, 265}};

// clang-format off
constexpr CarLayout kCarLayouts[] = {
    {Pictures{BodyPicture{"Level_screen_car_1.png"}, DustPicture{"dust_1-2.png"}, StripDustPicture{"dust_car_1.png"},
              PaintPictures{"carcolor_1_btn_3_decorate_%d.png"}, TyrePictures{"cartire_1_btn_1_decorate_%d.png"}},
     WashBay{BodyAt{512, 334}, DustAt{514, 325}, PaintAt{509, 355}, StickerAt{485, 314}, TyreAt{512, 334}},
     kCar1Points,
     DriveIn{BodyAt{-488, 364}, DustAt{-488, 364}, RearWheelAt{-714, 316}, FrontWheelAt{-243, 311}},
     DriveOff{PaintAt{-491, 385}, RearWheelAt{-729, 322}, FrontWheelAt{-246, 316}},
     10},
    {Pictures{BodyPicture{"Level_screen_car_2.png"}, DustPicture{"dust_2-2.png"}, StripDustPicture{"dust_car_2.png"},
              PaintPictures{"carcolor_2_btn_3_decorate_%d.png"}, TyrePictures{"cartire_2_btn_1_decorate_%d.png"}},
     WashBay{BodyAt{512, 290}, DustAt{512, 290}, PaintAt{512, 290}, StickerAt{562, 248}, TyreAt{514, 286}},
     kCar2Points,
     DriveIn{BodyAt{-488, 364}, DustAt{-488, 364}, RearWheelAt{-748, 310}, FrontWheelAt{-265, 303}},
     DriveOff{PaintAt{-491, 285}, RearWheelAt{-756, 237}, FrontWheelAt{-270, 222}},
     2},
    {Pictures{BodyPicture{"Level_screen_car_3.png"}, DustPicture{"dust_3-2.png"}, StripDustPicture{"dust_car_3.png"},
              PaintPictures{"carcolor_3_btn_3_decorate_%d.png"}, TyrePictures{"cartire_3_btn_1_decorate_%d.png"}},
     WashBay{BodyAt{512, 290}, DustAt{512, 290}, PaintAt{512, 290}, StickerAt{537, 290}, TyreAt{519, 289}},
     kCar3Points,
     DriveIn{BodyAt{-488, 364}, DustAt{-488, 365}, RearWheelAt{-737, 297}, FrontWheelAt{-237, 299}},
     DriveOff{PaintAt{-491, 285}, RearWheelAt{-737, 232}, FrontWheelAt{-237, 229}},
     1},
    {Pictures{BodyPicture{"Level_screen_car_4.png"}, DustPicture{"dust_4-2.png"}, StripDustPicture{"dust_car_4.png"},
              PaintPictures{"carcolor_4_btn_3_decorate_%d.png"}, TyrePictures{"cartire_4_btn_1_decorate_%d.png"}},
     WashBay{BodyAt{512, 334}, DustAt{510, 334}, PaintAt{512, 311}, StickerAt{505, 263}, TyreAt{512, 290}},
     kCar4Points,
     DriveIn{BodyAt{-488, 364}, DustAt{-487, 365}, RearWheelAt{-725, 271}, FrontWheelAt{-247, 274}},
     DriveOff{PaintAt{-491, 285}, RearWheelAt{-728, 228}, FrontWheelAt{-245, 226}},
     2},
    {Pictures{BodyPicture{"Level_screen_car_5.png"}, DustPicture{"dust_5-2.png"}, StripDustPicture{"dust_car_5.png"},
              PaintPictures{"carcolor_5_btn_3_decorate_%d.png"}, TyrePictures{"cartire_5_btn_1_decorate_%d.png"}},
     WashBay{BodyAt{512, 290}, DustAt{516, 290}, PaintAt{515, 290}, StickerAt{439, 286}, TyreAt{512, 290}},
     kCar5Points,
     DriveIn{BodyAt{-488, 364}, DustAt{-483, 365}, RearWheelAt{-734, 309}, FrontWheelAt{-222, 299}},
     DriveOff{PaintAt{-491, 285}, RearWheelAt{-755, 241}, FrontWheelAt{-235, 227}},
     5},
    {Pictures{BodyPicture{"Level_screen_car_6.png"}, DustPicture{"dust_6-2.png"}, StripDustPicture{"dust_car_6.png"},
              PaintPictures{"carcolor_6_btn_3_decorate_%d.png"}, TyrePictures{"cartire_6_btn_1_decorate_%d.png"}},
     WashBay{BodyAt{512, 290}, DustAt{515, 290}, PaintAt{511, 290}, StickerAt{486, 296}, TyreAt{502, 290}},
     kCar6Points,
     DriveIn{BodyAt{-488, 364}, DustAt{-483, 366}, RearWheelAt{-750, 321}, FrontWheelAt{-276, 310}},
     DriveOff{PaintAt{-491, 285}, RearWheelAt{-758, 249}, FrontWheelAt{-278, 234}},
     8},
    {Pictures{BodyPicture{"Level_screen_car_7.png"}, DustPicture{"dust_7-2.png"}, StripDustPicture{"dust_car_7.png"},
              PaintPictures{"carcolor_7_btn_3_decorate_%d.png"}, TyrePictures{"cartire_7_btn_1_decorate_%d.png"}},
     WashBay{BodyAt{512, 290}, DustAt{515, 290}, PaintAt{510, 290}, StickerAt{520, 299}, TyreAt{512, 290}},
     kCar7Points,
     DriveIn{BodyAt{-488, 382}, DustAt{-485, 382}, RearWheelAt{-762, 322}, FrontWheelAt{-218, 323}},
     DriveOff{PaintAt{-491, 285}, RearWheelAt{-765, 241}, FrontWheelAt{-220, 235}},
     2},
    {Pictures{BodyPicture{"Level_screen_car_8.png"}, DustPicture{"dust_8-2.png"}, StripDustPicture{"dust_car_8.png"},
              PaintPictures{"carcolor_8_btn_3_decorate_%d.png"}, TyrePictures{"cartire_8_btn_1_decorate_%d.png"}},
     WashBay{BodyAt{509, 290}, DustAt{512, 290}, PaintAt{512, 290}, StickerAt{535, 250}, TyreAt{500, 290}},
     kCar8Points,
     DriveIn{BodyAt{-488, 364}, DustAt{-489, 365}, RearWheelAt{-777, 282}, FrontWheelAt{-247, 279}},
     DriveOff{PaintAt{-491, 285}, RearWheelAt{-777, 214}, FrontWheelAt{-246, 207}},
     3},
};
// clang-format on

// The one count of cars: everything sized or looped by car follows the table, and a
// table of its own per car (the generator's designs, car selection's badges) refuses
// to compile without a row for each.
constexpr int kCars = static_cast<int>(std::size(kCarLayouts));

// The row of a car number, or null outside 1 to kCars.
constexpr const CarLayout* layoutOf(int car) {
    return car >= 1 && car <= kCars ? &kCarLayouts[car - 1] : nullptr;
}

// Where the sticker starts the drive-off: where the child put it on the car. The paint picture is
// the whole car there, so the sticker keeps the place it had on that picture in the wash bay.
constexpr StickerAt driveOffSticker(const CarLayout& car) {
    return StickerAt{car.driveOff.paint.x + (car.washBay.sticker.x - car.washBay.paint.x),
                     car.driveOff.paint.y + (car.washBay.sticker.y - car.washBay.paint.y)};
}

}  // namespace cars
