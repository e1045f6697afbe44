// The car pictures fit the layouts they are placed in: wash points on the body, paint, tyres,
// sticker and dust over it, and the turning wheels of the drive-in and drive-off hiding the
// body's own wheels. Everything is measured from the generated pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "screens/ToolLayout.h"
#include "tests/tools/ContentImage.h"
#include "tools/assetgen/cars.h"
#include "tools/assetgen/manifest.h"

namespace {

using assetgen::formatName;
using assetgen::Pt;
// The fit is the drawing's: it is measured on the pictures as drawn (the written ones keep to
// those within the measure, PaletteMeasureTest), whose colours are exact.
struct Image : content_test::Image {
    explicit Image(const std::string& name) : content_test::Image(name, PINWHEEL_FULL_ASSET_DIR) {}
};

struct Wheel {
    Pt centre;  // canvas coordinates
    double radius = 0;
    int pixels = 0;
};

// Finds the two wheels of a picture placed at `at` by the one colour of tyre rubber: the
// rear wheel left of the picture's centre, the front wheel right of it.
void findWheels(const Image& image, Pt at, Wheel* rear, Wheel* front) {
    const assetgen::Rgb rubber = assetgen::kTyreRubber;
    const int want[3] = {int(std::lround(rubber.r * 255)), int(std::lround(rubber.g * 255)),
                         int(std::lround(rubber.b * 255))};
    for (Wheel* w : {rear, front}) {
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (int y = 0; y < image.height(); ++y)
            for (int x = w == rear ? 0 : image.width() / 2;
                 x < (w == rear ? image.width() / 2 : image.width()); ++x) {
                const uint32_t p = image.pixel(x, y);
                if ((p >> 24) != 255) continue;
                const int c[3] = {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
                if (std::abs(c[0] - want[0]) > 2 || std::abs(c[1] - want[1]) > 2 ||
                    std::abs(c[2] - want[2]) > 2)
                    continue;
                minX = std::min(minX, double(x)), maxX = std::max(maxX, double(x));
                minY = std::min(minY, double(y)), maxY = std::max(maxY, double(y));
                ++w->pixels;
            }
        w->centre = image.canvasPoint(at, (minX + maxX) / 2, (minY + maxY) / 2);
        w->radius = std::max(maxX - minX, maxY - minY) / 2 + 1;
    }
}

double distance(Pt a, Pt b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Share of the opaque pixels of `layer` (centred at layerAt) that lie on opaque body pixels.
double shareOnBody(const Image& layer, Pt layerAt, const Image& body, Pt bodyAt) {
    int on = 0, all = 0;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            if (layer.alpha(x, y) < 128) continue;
            ++all;
            on += body.alphaAt(bodyAt, layer.canvasPoint(layerAt, x, y)) >= 128;
        }
    return all ? double(on) / all : 0;
}

class CarFit : public ::testing::TestWithParam<int> {
  protected:
    int car() const { return GetParam(); }
    const assetgen::CarLayout& at() const { return assetgen::layoutOf(car()); }
    std::string ownPaint() const {
        return formatName("carcolor_%d_btn_3_decorate_%d.png", car(), at().ownPaint);
    }
};

TEST_P(CarFit, EveryWashPointLiesOnTheBody) {
    Image body(formatName("Level_screen_car_%d.png", car()));
    ASSERT_TRUE(body.ok());
    for (const Pt& p : assetgen::washPoints(car()))
        EXPECT_EQ(body.alphaAt(at().washBay.body, p), 255)
            << "wash point (" << p.x << ", " << p.y << ")";
}

TEST_P(CarFit, PaintLinesUpWithTheBody) {
    Image body(formatName("Level_screen_car_%d.png", car()));
    for (int n = 1; n <= assetgen::kItems; ++n) {
        Image paint(formatName("carcolor_%d_btn_3_decorate_%d.png", car(), n));
        ASSERT_TRUE(paint.ok()) << n;
        // Same outline both ways: paint on the body and body under the paint.
        EXPECT_GT(shareOnBody(paint, at().washBay.paint, body, at().washBay.body), 0.999)
            << "paint " << n;
        EXPECT_GT(shareOnBody(body, at().washBay.body, paint, at().washBay.paint), 0.999)
            << "paint " << n;
    }
}

TEST_P(CarFit, TyresSitOnTheWheels) {
    Wheel rear, front;
    findWheels(Image(formatName("Level_screen_car_%d.png", car())), at().washBay.body, &rear,
               &front);
    ASSERT_GT(rear.pixels, 100);
    ASSERT_GT(front.pixels, 100);
    for (int n = 1; n <= assetgen::kItems; ++n) {
        Wheel tyreRear, tyreFront;
        findWheels(Image(formatName("cartire_%d_btn_1_decorate_%d.png", car(), n)),
                   at().washBay.tyre, &tyreRear, &tyreFront);
        EXPECT_LT(distance(tyreRear.centre, rear.centre), 1.5) << "tyres " << n;
        EXPECT_LT(distance(tyreFront.centre, front.centre), 1.5) << "tyres " << n;
        // The tyres are bigger than the wheels they cover.
        EXPECT_GE(tyreRear.radius, rear.radius) << "tyres " << n;
    }
}

// A turning wheel picture at `centre` hides a body wheel when it covers it entirely.
void expectHides(const char* where, Pt centre, const Wheel& bodyWheel, double wheelRadius) {
    // The rubber is found by its colour; the wheel's outline ring lies around it.
    const double outer = bodyWheel.radius / assetgen::kRubberShare;
    EXPECT_LE(distance(centre, bodyWheel.centre) + outer, wheelRadius + 1)
        << where << " wheel at (" << centre.x << ", " << centre.y << ") misses the arch at ("
        << bodyWheel.centre.x << ", " << bodyWheel.centre.y << ")";
}

TEST_P(CarFit, DriveInAndDriveOffWheelsSitInTheArches) {
    double wheelRadius = 0;
    for (int n = 1; n <= assetgen::kItems; ++n) {
        Image wheel(formatName("car_1_btn_1_decorate_%d.png", n));
        ASSERT_TRUE(wheel.ok());
        int left = wheel.width(), right = -1;
        for (int x = 0; x < wheel.width(); ++x)
            if (wheel.alpha(x, wheel.height() / 2) >= 128) left = std::min(left, x), right = x;
        const double radius = (right - left + 1) / 2.0;
        wheelRadius = n == 1 ? radius : std::min(wheelRadius, radius);
    }
    Wheel rear, front;
    findWheels(Image(formatName("Level_screen_car_%d.png", car())), at().driveIn.body, &rear,
               &front);
    expectHides("drive-in rear", at().driveIn.rearWheel, rear, wheelRadius);
    expectHides("drive-in front", at().driveIn.frontWheel, front, wheelRadius);
    // In the drive-off the paint picture is the whole car.
    findWheels(Image(ownPaint()), at().driveOff.paint, &rear, &front);
    expectHides("drive-off rear", at().driveOff.rearWheel, rear, wheelRadius);
    expectHides("drive-off front", at().driveOff.frontWheel, front, wheelRadius);
}

TEST_P(CarFit, StickerAndDustStayOnTheCar) {
    Image body(formatName("Level_screen_car_%d.png", car()));
    for (int n = 1; n <= assetgen::kItems; ++n) {
        Image sticker(formatName("carstiker_1_btn_2_decorate_%d.png", n));
        EXPECT_GT(shareOnBody(sticker, at().washBay.sticker, body, at().washBay.body), 0.97)
            << "sticker " << n;
    }
    Image bayDust(formatName("dust_%d-2.png", car()));
    EXPECT_GT(shareOnBody(bayDust, at().washBay.dust, body, at().washBay.body), 0.99);
    EXPECT_GT(shareOnBody(bayDust, at().driveIn.dust, body, at().driveIn.body), 0.97);
    Image levelDust(formatName("dust_car_%d.png", car()));
    EXPECT_GT(shareOnBody(levelDust, {0, 0}, body, {0, 0}), 0.99);
}

INSTANTIATE_TEST_SUITE_P(Cars, CarFit, ::testing::Range(1, assetgen::kCars + 1),
                         [](const ::testing::TestParamInfo<int>& c) {
                             return "car" + std::to_string(c.param);
                         });

}  // namespace

namespace {

// The washing tools' working spot reaches a wash point when its box contains it (the bubble
// or drop there is still at scale 0). Centred on any wash point it must take that point only,
// so each point is soaped, rinsed and dried on its own.
TEST(WashingSpot, TakesOneWashPointAtATime) {
    Image mark("green_btn.png");
    ASSERT_TRUE(mark.ok());
    const double halfW = mark.width() / 2.0, halfH = mark.height() / 2.0;
    EXPECT_GE(halfW, 24) << "too small to hit with a child's finger";
    for (int car = 1; car <= assetgen::kCars; ++car) {
        const std::vector<Pt>& points = assetgen::washPoints(car);
        for (size_t i = 0; i < points.size(); ++i) {
            for (size_t j = 0; j < points.size(); ++j) {
                if (i == j) continue;
                EXPECT_FALSE(std::fabs(points[j].x - points[i].x) <= halfW &&
                             std::fabs(points[j].y - points[i].y) <= halfH)
                    << "car " << car << ": points " << i + 1 << " and " << j + 1;
            }
        }
    }
}

}  // namespace

namespace {

struct Box {
    double minX, minY, maxX, maxY;  // canvas coordinates
};

// The box a picture of `name` takes at `at` and `scale`: its hit rectangle in the game.
Box boxOf(const std::string& name, Pt at, double scale) {
    Image picture(name);
    EXPECT_TRUE(picture.ok()) << name;
    const double halfW = picture.width() * scale / 2, halfH = picture.height() * scale / 2;
    return {at.x - halfW, at.y - halfH, at.x + halfW, at.y + halfH};
}

// A press on a tool's picture picks that tool only when no other tool's box reaches into it,
// also at the largest scale the pulses reach (the shower is tested before the dryer, so an
// overlap handed presses on the dryer's fan to the shower). Edges count as inside in the
// game's hit test, so boxes that only touch overlap too.
TEST(ToolButtons, BoxesAtTheirPeakScaleStayApartAndOnTheScreen) {
    struct Tool {
        std::string picture;
        Pt at;
        double peakScale;
    };
    std::vector<Tool> tools;
    for (const washbay::CategoryButton& b : washbay::kCategoryButtons)
        tools.push_back({b.picture.file, b.at, std::max(b.grown.value, b.settled.value)});
    for (const washbay::WashingTool& t : washbay::kWashingTools)
        tools.push_back({t.picture.file, t.at, std::max(t.rest.value, t.pulseHigh.value)});
    std::vector<Box> boxes;
    for (const Tool& t : tools) {
        const Box b = boxOf(t.picture, t.at, t.peakScale);
        EXPECT_TRUE(b.minX >= 0 && b.minY >= 0 && b.maxX <= assetgen::kScreenW &&
                    b.maxY <= assetgen::kScreenH)
            << t.picture << " reaches (" << b.minX << ", " << b.minY << ") to (" << b.maxX << ", "
            << b.maxY << ")";
        boxes.push_back(b);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            EXPECT_TRUE(a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY)
                << tools[i].picture << " and " << tools[j].picture << " overlap";
        }
}

// The language buttons stand inside the popup panel's inner frame, with the same margin on
// every side: the frame is the panel's inner fill, found by its colour.
TEST(LanguagePopup, ButtonsStandInsideThePanelsFrameWithEvenMargins) {
    Image panel("popup.png");
    ASSERT_TRUE(panel.ok());
    const uint32_t fill = 0xfffff7dc;  // opaque, so premultiplied is the colour itself
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x) {
            if (panel.pixel(x, y) != fill) continue;
            const Pt p = panel.canvasPoint(assetgen::kPopupCentre, x, y);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    ASSERT_LT(minX, maxX) << "no inner fill found";
    Box grid{1e9, 1e9, -1e9, -1e9};
    for (size_t i = 0; i < assetgen::kLanguageButtons.size(); ++i) {
        const Box b = boxOf(formatName("Language_%d.png", int(i) + 1),
                            assetgen::kLanguageButtons[i], assetgen::kLanguagePeakScale);
        grid = {std::min(grid.minX, b.minX), std::min(grid.minY, b.minY),
                std::max(grid.maxX, b.maxX), std::max(grid.maxY, b.maxY)};
    }
    const double margins[4] = {grid.minX - minX, maxX - grid.maxX, grid.minY - minY,
                               maxY - grid.maxY};
    const char* sides[4] = {"left", "right", "bottom", "top"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(margins[i], 12) << sides[i] << " margin";
        EXPECT_NEAR(margins[i], margins[0], 2) << sides[i] << " margin against the left one";
    }
}

// The game clears its screen to black: a see-through pixel in a background shows as a black
// wedge (the loading screen's sky once ended above a valley of its far hills).
TEST(ScreenBackgrounds, CoverTheWholeScreen) {
    Image background("Loading_Background.png");
    ASSERT_TRUE(background.ok());
    EXPECT_EQ(background.width(), assetgen::kScreenW);
    EXPECT_EQ(background.height(), assetgen::kScreenH);
    int holes = 0;
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x) holes += background.alpha(x, y) != 255;
    EXPECT_EQ(holes, 0) << "see-through pixels";
}

}  // namespace

namespace {

// The category buttons' stands stand near the screen's right edge, where a stand drawn past
// it is cut off; each stands under its button.
TEST(CategoryStands, StayOnTheScreenUnderTheirButtons) {
    Image stand("Stand_copy.png");
    ASSERT_TRUE(stand.ok());
    for (const washbay::CategoryButton& button : washbay::kCategoryButtons) {
        SCOPED_TRACE(button.picture.file);
        const Pt at = button.standAt;
        double minX = 1e9, maxX = -1e9;
        for (int y = 0; y < stand.height(); ++y)
            for (int x = 0; x < stand.width(); ++x) {
                if (stand.alpha(x, y) == 0) continue;
                const double cx = stand.canvasPoint(at, x, y).x;
                minX = std::min(minX, cx - 0.5), maxX = std::max(maxX, cx + 0.5);
            }
        EXPECT_LE(maxX, assetgen::kScreenW) << "drawn past the right edge";
        EXPECT_NEAR((minX + maxX) / 2, button.at.x, 1.0);
    }
}

// A title's two lines stand as close in every script: the Arabic font's own line height once
// left a third of its title blank between them, and the fitted letters came out small.
TEST(Titles, TwoLinesStandCloseInEveryLanguage) {
    for (int language = 1; language <= 11; ++language) {
        SCOPED_TRACE(language);
        Image title(formatName("Language_title_%d.png", language));
        ASSERT_TRUE(title.ok());
        // Rows with the letters' warm fill in them.
        std::vector<bool> lettered(size_t(title.height()), false);
        for (int y = 0; y < title.height(); ++y)
            for (int x = 0; x < title.width() && !lettered[size_t(y)]; ++x) {
                const uint32_t p = title.pixel(x, y);
                lettered[size_t(y)] = (p >> 24) == 255 && (p >> 16 & 255) > 240 &&
                                      (p & 255) < 110 && (p >> 8 & 255) > 100;
            }
        const auto first = std::find(lettered.begin(), lettered.end(), true);
        const auto last = std::find(lettered.rbegin(), lettered.rend(), true);
        ASSERT_NE(first, lettered.end());
        const int top = int(first - lettered.begin()),
                  bottom = title.height() - 1 - int(last - lettered.rbegin());
        int widestGap = 0, gap = 0;
        for (int y = top; y <= bottom; ++y) {
            gap = lettered[size_t(y)] ? 0 : gap + 1;
            widestGap = std::max(widestGap, gap);
        }
        EXPECT_LT(widestGap, 0.3 * (bottom - top + 1)) << "blank rows between the lines";
    }
}

// The promoted-game tiles are JPEGs, square to their corners: the frame laid over each must
// cover every pixel of the tile that lies outside its own round inner edge.
TEST(PromotionTiles, TheFrameHidesTheTilesSquareCorners) {
    Image frame("Game_frame.png");
    ASSERT_TRUE(frame.ok());
    const int out = assetgen::kTileFrameOut;
    ASSERT_EQ(frame.width(), assetgen::kTileW + 2 * out);
    ASSERT_EQ(frame.height(), assetgen::kTileH + 2 * out);
    // What is seen past the frame's outer edge: the see-through pixels reached from its corner.
    std::vector<bool> outside(size_t(frame.width()) * size_t(frame.height()), false);
    std::deque<std::pair<int, int>> next = {{0, 0}};
    outside[0] = true;
    while (!next.empty()) {
        const auto [x, y] = next.front();
        next.pop_front();
        const int around[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& [nx, ny] : around) {
            if (nx < 0 || ny < 0 || nx >= frame.width() || ny >= frame.height()) continue;
            const size_t at = size_t(ny) * size_t(frame.width()) + size_t(nx);
            if (outside[at] || frame.alpha(nx, ny) == 255) continue;
            outside[at] = true;
            next.push_back({nx, ny});
        }
    }
    int shown = 0;
    for (int y = out; y < out + assetgen::kTileH; ++y)
        for (int x = out; x < out + assetgen::kTileW; ++x)
            shown += outside[size_t(y) * size_t(frame.width()) + size_t(x)];
    EXPECT_EQ(shown, 0) << "pixels of the tile outside its frame";
}

}  // namespace
