// What the generator draws to: the game's car and tool layouts (screens/CarLayouts.h and
// screens/ToolLayout.h, the tables the screens read too) with points to draw at.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "screens/CarLayouts.h"
#include "screens/ToolLayout.h"

namespace assetgen {

struct Pt {
    constexpr Pt() = default;
    constexpr Pt(double px, double py) : x(px), y(py) {}
    // Any place of a layout table is a point to draw at.
    template <class Part>
    constexpr Pt(layout::At<Part> at) : x(at.x), y(at.y) {}
    double x = 0;
    double y = 0;
};

// Whole-screen pictures are drawn at the size of the game's design canvas (engine::kDesignSize),
// a pixel a point; its y axis points up, cairo's down.
constexpr int kScreenW = static_cast<int>(engine::kDesignSize.width);
constexpr int kScreenH = static_cast<int>(engine::kDesignSize.height);

constexpr int kCars = cars::kCars;
constexpr int kItems = 10;

using cars::CarLayout;
inline const CarLayout& layoutOf(int car) {
    return cars::kCarLayouts[car - 1];
}

// Wash points of each car, in the wash bay's coordinates.
inline const std::vector<Pt>& washPoints(int car) {
    static const std::array<std::vector<Pt>, kCars> points = [] {
        std::array<std::vector<Pt>, kCars> all;
        for (int c = 0; c < kCars; ++c) {
            const cars::WashPoints& list = cars::kCarLayouts[c].washPoints;
            for (int k = 1; k <= list.count; ++k) all[c].push_back({list[k].x, list[k].y});
        }
        return all;
    }();
    return points[car - 1];
}

// The promoted-game tiles ("Game_%d.jpg") and the frame over each ("Game_frame.png"),
// centred on the tile and this much larger on every side.
constexpr int kTileW = 520, kTileH = 380;
constexpr int kTileFrameOut = 13;

// The language popup: its panel is centred on the screen, the eleven buttons stand in a grid
// of three columns and pulse up to 0.6, and the close button sits at the panel's top right.
constexpr Pt kPopupCentre{kScreenW / 2.0, kScreenH / 2.0};
constexpr std::array<Pt, 11> kLanguageButtons = {{{310, 650},
                                                  {510, 650},
                                                  {710, 650},
                                                  {310, 510},
                                                  {510, 510},
                                                  {710, 510},
                                                  {310, 340},
                                                  {510, 340},
                                                  {710, 340},
                                                  {310, 180},
                                                  {510, 180}}};
constexpr double kLanguagePeakScale = 0.6;
constexpr int kLanguageButtonW = 300, kLanguageButtonH = 170;  // "Language_%d.png"
constexpr Pt kPopupClose{815, 725};

}  // namespace assetgen
