/*
 * Renders the game into an offscreen software canvas, saves images as PNG and compares two images
 * pixel by pixel. saveScreenshot draws a frame through the shared canvas and passes the copy to
 * savePng, while readPixels takes what an existing renderer has already drawn. The comparisons
 * first bring both images to one 32-bit format, so that a pixel can be read as a single number.
 * Functions returning a SurfacePtr give the caller its own surface, or null on failure.
 */
#include "engine/render/Screenshot.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/store/StorePath.h"

namespace engine {
namespace {

// Converts into a new surface and leaves the caller's alone. Pixels then read as 0xAARRGGBB, which
// the shifts and masks below rely on.
SurfacePtr asArgb(SDL_Surface* surface) {
    if (!surface) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
}

Uint32 pixelAt(const SDL_Surface* s, int x, int y) {
    // Rows are found by pitch, in bytes, because a row may be longer than its visible pixels. Only
    // for 32-bit surfaces, with x and y inside the image.
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    return reinterpret_cast<const Uint32*>(row)[x];
}

// The largest difference in any one channel, alpha included, not a sum. 0xff102030 against
// 0xff142010 differs by 4 in red and 32 in blue, so the result is 32.
int channelDifference(Uint32 p, Uint32 q) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((p >> shift) & 0xff), b = static_cast<int>((q >> shift) & 0xff);
        worst = std::max(worst, std::abs(a - b));
    }
    return worst;
}

// One software renderer kept for every screenshot of a size: its textures
// are uploaded once, and the image service drops their decoded pixels.
struct Canvas {
    SurfacePtr image;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawing;

    ~Canvas() { close(); }
    void close() {
        // Reverse order of creation: drawing was built on the renderer, and the renderer draws
        // into image.
        drawing.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        image.reset();
    }
    bool open(int width, int height) {
        // The same size keeps the canvas and everything drawing holds; another size rebuilds all
        // three.
        if (image && image->w == width && image->h == height) return true;
        close();
        image.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!image) {
            log("screenshot: no %dx%d image: %s", width, height, SDL_GetError());
            return false;
        }
        renderer = SDL_CreateSoftwareRenderer(image.get());
        if (!renderer) {
            log("screenshot: no software renderer: %s", SDL_GetError());
            // Without this reset, the next call of the same size would take the early return above
            // with no renderer.
            image.reset();
            return false;
        }
        drawing = std::make_unique<SdlRenderer>(renderer);
        return true;
    }
};

Canvas& canvas() {
    static Canvas c;
    return c;
}

}  // namespace

SurfacePtr renderScreenshot(int width, int height) {
    Canvas& c = canvas();
    if (!c.open(width, height)) return nullptr;
    c.drawing->drawFrame();
    // SDL may still be holding batched draw commands; they must reach the surface before it is
    // copied.
    SDL_RenderFlush(c.renderer);
    // A copy, since the next screenshot of this size draws over the canvas.
    return SurfacePtr(SDL_DuplicateSurface(c.image.get()));
}

bool saveScreenshot(const std::string& pngPath, int width, int height) {
    SurfacePtr image = renderScreenshot(width, height);
    return image && savePng(image.get(), pngPath);
}

SurfacePtr readPixels(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    // The image must have the size of whatever is being read: the current target texture if one is
    // set, otherwise the renderer's output.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    if (target) {
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    } else {
        SDL_GetRendererOutputSize(renderer, &w, &h);
    }
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!image) return nullptr;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, image->pixels,
                             image->pitch) != 0) {
        log("screenshot: cannot read the frame: %s", SDL_GetError());
        return nullptr;
    }
    return image;
}

bool savePng(SDL_Surface* surface, const std::string& pngPath) {
    if (!surface) return false;
    std::string folder = folderOf(pngPath);
    // A bare file name has no folder part, so there is nothing to create.
    if (!folder.empty()) makeFolders(folder);
    if (IMG_SavePNG(surface, pngPath.c_str()) != 0) {
        log("screenshot: cannot write \"%s\": %s", pngPath.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

ImageComparison compareImages(SDL_Surface* first, SDL_Surface* second, int tolerance,
                              double maxDifferingFraction) {
    ImageComparison result;
    if (!first || !second) {
        result.message = "an image is missing";
        return result;
    }
    if (first->w != second->w || first->h != second->h) {
        result.message = "sizes differ: " + std::to_string(first->w) + "x" +
                         std::to_string(first->h) + " and " + std::to_string(second->w) + "x" +
                         std::to_string(second->h);
        return result;
    }
    SurfacePtr a = asArgb(first), b = asArgb(second);
    if (!a || !b) {
        result.message = std::string("cannot convert: ") + SDL_GetError();
        return result;
    }
    result.width = a->w;
    result.height = a->h;
    // -1 means that no differing pixel has been found; the scan runs row by row, so the first one
    // is the topmost, then leftmost.
    long firstX = -1, firstY = -1;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            int d = channelDifference(pixelAt(a.get(), x, y), pixelAt(b.get(), x, y));
            result.largestDifference = std::max(result.largestDifference, d);
            // A difference equal to the tolerance still passes; a tolerance of 0 counts every
            // change.
            if (d > tolerance) {
                if (result.differingPixels++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    double total = static_cast<double>(a->w) * a->h;
    // The limit is inclusive: 200 x 100 pixels with a fraction of 0.01 allow 200 differing pixels,
    // and 201 fail.
    result.matches = result.differingPixels <= maxDifferingFraction * total;
    result.message = std::to_string(result.differingPixels) + " of " +
                     std::to_string(static_cast<long>(total)) + " pixels differ by more than " +
                     std::to_string(tolerance) + " (largest difference " +
                     std::to_string(result.largestDifference) + ")";
    if (firstX >= 0)
        result.message +=
            ", the first at (" + std::to_string(firstX) + ", " + std::to_string(firstY) + ")";
    return result;
}

ImageComparison compareImages(const std::string& pngA, const std::string& pngB, int tolerance,
                              double maxDifferingFraction) {
    SurfacePtr a(IMG_Load(pngA.c_str()));
    SurfacePtr b(IMG_Load(pngB.c_str()));
    if (!a || !b) {
        ImageComparison result;
        // Names the second file only when the first one loaded; if both failed, the first is
        // named.
        result.message = "cannot read \"" + (a ? pngB : pngA) + "\": " + IMG_GetError();
        return result;
    }
    return compareImages(a.get(), b.get(), tolerance, maxDifferingFraction);
}

// Differing pixels come out solid red over a dimmed copy of the first image, so they stand out in
// their surroundings. The tolerance test is the one compareImages uses, so both pick the same
// pixels. Null when an image is missing, the sizes differ or a surface cannot be made.
SurfacePtr differenceImage(SDL_Surface* first, SDL_Surface* second, int tolerance) {
    if (!first || !second || first->w != second->w || first->h != second->h) return nullptr;
    SurfacePtr a = asArgb(first), b = asArgb(second);
    if (!a || !b) return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, a->w, a->h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    for (int y = 0; y < a->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                              static_cast<size_t>(y) * out->pitch);
        for (int x = 0; x < a->w; ++x) {
            Uint32 p = pixelAt(a.get(), x, y);
            if (channelDifference(p, pixelAt(b.get(), x, y)) > tolerance) {
                row[x] = 0xffff0000u;
            } else {
                // A quarter of the first image's brightness, fully opaque.
                Uint32 r = ((p >> 16) & 0xff) / 4, g = ((p >> 8) & 0xff) / 4, bl = (p & 0xff) / 4;
                // Each colour channel was divided by 4, so 200 becomes 50; alpha is forced to 255
                // whatever the source had.
                row[x] = 0xff000000u | (r << 16) | (g << 8) | bl;
            }
        }
    }
    return out;
}

}  // namespace engine
