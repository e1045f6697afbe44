#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// What the director shows now (the running scene, or both scenes of a
// transition) drawn by SDL's software renderer into an image of the given
// size; needs no window and no video driver. Pixels come from the image
// service (engine::images()); one renderer is kept for the screenshots of a
// size, so a texture is uploaded once. Null on failure, logged.
SurfacePtr renderScreenshot(int width = static_cast<int>(kDesignSize.width),
                            int height = static_cast<int>(kDesignSize.height));

// The same, written as a PNG file (missing folders are made). False on
// failure, logged.
bool saveScreenshot(const std::string& pngPath, int width = static_cast<int>(kDesignSize.width),
                    int height = static_cast<int>(kDesignSize.height));

// The pixels of an SDL_Renderer's current target, as 32-bit ARGB.
SurfacePtr readPixels(SDL_Renderer* renderer);
bool savePng(SDL_Surface* surface, const std::string& pngPath);

// How far two images are apart. A pixel differs when one of its channels
// (alpha included) is more than `tolerance` apart; the images match when
// they have the same size and at most `maxDifferingFraction` of the pixels
// differ.
struct ImageComparison {
    bool matches = false;
    int width = 0, height = 0;
    long differingPixels = 0;
    int largestDifference = 0;  // over all channels and pixels
    std::string message;        // one line saying what differs, for test output
    explicit operator bool() const { return matches; }
};
ImageComparison compareImages(SDL_Surface* a, SDL_Surface* b, int tolerance = 8,
                              double maxDifferingFraction = 0.001);
// PNG files; a missing or unreadable file never matches.
ImageComparison compareImages(const std::string& pngA, const std::string& pngB, int tolerance = 8,
                              double maxDifferingFraction = 0.001);

// A picture of where two images differ (red where they do, a faded copy of
// the first elsewhere), for looking at a failed comparison. Same size only.
SurfacePtr differenceImage(SDL_Surface* a, SDL_Surface* b, int tolerance = 8);

}  // namespace engine
