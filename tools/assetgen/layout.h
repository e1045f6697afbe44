// What the generator draws to: the game's car layouts (screens/CarLayouts.h, the one table
// the screens read too) with points to draw at, and where the washing tools are held.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"
#include "screens/CarLayouts.h"

namespace assetgen {

struct Pt {
    constexpr Pt() = default;
    constexpr Pt(double px, double py) : x(px), y(py) {}
    // Any place of a car part is a point to draw at.
    template <class Part>
    constexpr Pt(cars::At<Part> at) : x(at.x), y(at.y) {}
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

// The sticker rides here in the drive-off, for every car.
constexpr Pt kOffSticker = cars::kDriveOffSticker;

// Washing tools: home position, the scale each is shown at, and where its working spot (hit
// mark) and its particle emitter sit relative to the finger while it is dragged.
struct ToolPlacement {
    Pt home;
    double scale;
    Pt markOffset;
    Pt emitterOffset;
};
constexpr std::array<ToolPlacement, 3> kTools = {{
    {{47, 647}, 0.5, {0, 0}, {0, 0}},        // soap
    {{49, 553}, 0.3, {-35, 25}, {-35, 20}},  // shower
    {{46, 435}, 0.5, {-75, 0}, {-55, -10}},  // dryer
}};

}  // namespace assetgen
