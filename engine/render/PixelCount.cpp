/*
 * Estimates the pixels that quads and triangle meshes cover from cross products of their edges,
 * without rasterizing anything.
 */
#include "engine/render/PixelCount.h"

#include <algorithm>
#include <cmath>

namespace engine {

double quadPixels(const SDL_FPoint c[4], const SDL_Rect& b) {
    float area =
        std::fabs((c[1].x - c[0].x) * (c[3].y - c[0].y) - (c[1].y - c[0].y) * (c[3].x - c[0].x));
    if (area <= 0) return 0;
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    float box = (x1 - x0) * (y1 - y0);
    // A 100 by 50 quad with its left half off the output has w 50, h 50 and box 5000, so the
    // result is 5000 * 2500 / 5000 = 2500.
    float w = std::min(x1, static_cast<float>(b.x + b.w)) - std::max(x0, static_cast<float>(b.x));
    float h = std::min(y1, static_cast<float>(b.y + b.h)) - std::max(y0, static_cast<float>(b.y));
    if (w <= 0 || h <= 0 || box <= 0) return 0;
    return static_cast<double>(area) * (w * h) / box;
}

double meshPixels(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    double area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const SDL_FPoint& a = vertices[indices[i]].position;
        const SDL_FPoint& b = vertices[indices[i + 1]].position;
        const SDL_FPoint& c = vertices[indices[i + 2]].position;
        // The absolute value is taken per triangle, so opposite windings do not cancel; where
        // triangles overlap, both count.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return area;
}

}  // namespace engine
