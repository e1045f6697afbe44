// The pixels a frame's quads and meshes cover, as the overdraw counts them:
// clipped to the area drawn into, exact for unturned quads.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/PixelCount.h"

namespace {

TEST(PixelCount, AQuadCountsWhatOfItLiesInTheArea) {
    struct Case {
        const char* name;
        SDL_FPoint corner[4];
        SDL_Rect area;
        double pixels;
    };
    const Case cases[] = {
        {"inside", {{10, 10}, {30, 10}, {30, 20}, {10, 20}}, {0, 0, 100, 100}, 200},
        {"mirrored", {{30, 20}, {10, 20}, {10, 10}, {30, 10}}, {0, 0, 100, 100}, 200},
        {"half_off_the_left", {{-10, 0}, {10, 0}, {10, 10}, {-10, 10}}, {0, 0, 100, 100}, 100},
        {"within_a_clip", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {20, 30, 10, 5}, 50},
        {"wholly_outside", {{200, 0}, {210, 0}, {210, 10}, {200, 10}}, {0, 0, 100, 100}, 0},
        {"flat", {{0, 0}, {50, 0}, {50, 0}, {0, 0}}, {0, 0, 100, 100}, 0},
        // Turned an eighth, inside: its own area, whatever its box.
        {"a_diamond", {{50, 40}, {60, 50}, {50, 60}, {40, 50}}, {0, 0, 100, 100}, 200},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::quadPixels(c.corner, c.area), c.pixels, 1e-3) << c.name;
    }
}

TEST(PixelCount, AMeshCountsItsTrianglesAreas) {
    const SDL_Color white{255, 255, 255, 255};
    const std::vector<SDL_Vertex> square = {{{0, 0}, white, {0, 0}},
                                            {{40, 0}, white, {1, 0}},
                                            {{40, 30}, white, {1, 1}},
                                            {{0, 30}, white, {0, 1}}};
    EXPECT_DOUBLE_EQ(engine::meshPixels(square, {0, 1, 2, 0, 2, 3}), 1200);
    // Indices that end half way through a triangle count no part of it.
    EXPECT_DOUBLE_EQ(engine::meshPixels(square, {0, 1, 2, 0, 2}), 600);
    EXPECT_DOUBLE_EQ(engine::meshPixels(square, {}), 0);
}

}  // namespace
