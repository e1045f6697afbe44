// Each picture as written holds to the measure against the picture as drawn, decoded by the
// game's own decoder: a palette picture may differ from it only within the measure, and
// every picture takes the texture bytes and the cover (what the renderer leaves out and
// draws unblended) of the drawn one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AssetPath.h"
#include "engine/image/Decoder.h"
#include "tools/assetgen/manifest.h"
#include "tools/assetgen/measure.h"

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Loads one picture in the constructor. A failed read, a failed decode or a pixel format other
// than RGBA32 ends it early with rgba.px still empty, which is the sign of failure the test checks
// before it uses surface.
struct Decoded {
    SDL_Surface* surface = nullptr;
    engine::PictureCover cover;
    assetgen::Rgba rgba;
    explicit Decoded(const std::string& path) {
        std::vector<char> bytes;
        if (!engine::readStream(SDL_RWFromFile(path.c_str(), "rb"), bytes)) return;
        surface = engine::decodePicture(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        if (!surface || surface->format->format != SDL_PIXELFORMAT_RGBA32) return;
        cover = engine::coverOf(surface);
        rgba.w = surface->w;
        rgba.h = surface->h;
        // Copies row by row because pitch, the bytes from one row to the next, may be larger than
        // w * 4; rgba.px holds the rows without such padding.
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            rgba.px.insert(rgba.px.end(), row, row + surface->w * 4);
        }
    }
    // SDL_FreeSurface accepts null, so the early returns need no special case. Copying is deleted
    // because two copies would free the same surface.
    ~Decoded() { SDL_FreeSurface(surface); }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
};

// The order counts: the same cells listed in another order compare as different.
bool sameRects(const std::vector<engine::PictureRect>& a,
               const std::vector<engine::PictureRect>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].w != b[i].w || a[i].h != b[i].h)
            return false;
    return true;
}

TEST(PaletteMeasure, EveryPictureIsWithinTheMeasureOfItsDrawnForm) {
    int pictures = 0, palettes = 0;
    for (const std::string& name : assetgen::assetManifest()) {
        if (!endsWith(name, ".png")) continue;
        SCOPED_TRACE(name);
        const Decoded written(std::string(PINWHEEL_ASSET_DIR) + "/" + name);
        const Decoded drawn(std::string(PINWHEEL_FULL_ASSET_DIR) + "/" + name);
        // These two asserts leave the whole test at the first picture that fails to decode, since
        // the lines below follow surface without a null check.
        ASSERT_FALSE(written.rgba.px.empty()) << "decodes to RGBA";
        ASSERT_FALSE(drawn.rgba.px.empty()) << "the drawn form decodes to RGBA";
        ++pictures;
        const assetgen::Difference d = assetgen::differenceOf(drawn.rgba, written.rgba);
        EXPECT_TRUE(d.within()) << "pixel " << d.largest << ", 3x3 mean " << d.area << ", mean "
                                << d.mean << ", cover kept " << d.cover;
        EXPECT_EQ(written.surface->pitch * written.surface->h,
                  drawn.surface->pitch * drawn.surface->h)
            << "texture bytes";
        EXPECT_EQ(written.cover.opaque, drawn.cover.opaque);
        EXPECT_TRUE(written.cover.x == drawn.cover.x && written.cover.y == drawn.cover.y &&
                    written.cover.w == drawn.cover.w && written.cover.h == drawn.cover.h)
            << "visible rectangle";
        EXPECT_TRUE(sameRects(written.cover.shown, drawn.cover.shown)) << "shown cells";
        EXPECT_TRUE(sameRects(written.cover.solid, drawn.cover.solid)) << "opaque cells";
        // Counts a picture once any difference from its drawn form is measured. Pictures kept
        // exactly add nothing, so the last expectation fails when both folders hold the same
        // pixels.
        palettes += d.largest > 0;
    }
    EXPECT_GT(pictures, 0);
    EXPECT_GT(palettes, 0) << "no picture was written with a palette";
}

// The measure itself: it sees a change of colour, of alpha and of cover, and passes only
// what stays within its bounds.
TEST(PaletteMeasure, TellsChangesWithinFromBeyond) {
    assetgen::Rgba base{8, 8, std::vector<uint8_t>(8 * 8 * 4)};
    for (size_t i = 0; i < base.px.size(); i += 4) {
        base.px[i] = 120;
        base.px[i + 1] = 60;
        base.px[i + 2] = 200;
        // i / 4 is the pixel's index, so the first 32 pixels (four rows of 8) are opaque and the
        // other 32 are half see-through at 128.
        base.px[i + 3] = i / 4 < 32 ? 255 : 128;
    }
    struct Case {
        const char* what;
        // -1 and -2 both move the channel of every pixel; -2 also raises the alpha of pixels 32 to
        // 63 by 8.
        int pixel, channel, by;  // one pixel's channel moved by `by`, or every pixel's (below 0)
        bool within;
    };
    // The amounts keep each channel within a byte: 200 + 8 = 208, 128 + 8 = 136 and 255 - 1 = 254,
    // so no case wraps round and turns a small change into a large one.
    const Case cases[] = {
        {"the same", 0, 0, 0, true},
        {"one pixel by 30", 19, 1, 30, true},
        {"one pixel by 40", 19, 1, 40, false},
        {"every pixel by 5", -1, 0, 5, true},
        {"every pixel by 8", -1, 2, 8, false},
        {"an opaque pixel made see-through by 1", 3, 3, -1, false},
        {"an in-between pixel's alpha by 3", 40, 3, 3, true},
        {"every pixel's green by 5 and the in-between ones' alpha by 8", -2, 1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        assetgen::Rgba changed = base;
        for (int p = 0; p < 64; ++p) {
            if (c.pixel < 0 || p == c.pixel)
                changed.px[size_t(p) * 4 + size_t(c.channel)] =
                    uint8_t(changed.px[size_t(p) * 4 + size_t(c.channel)] + c.by);
            if (c.pixel == -2 && p >= 32) changed.px[size_t(p) * 4 + 3] += 8;
        }
        // The unchanged picture goes first and the changed one second, the same order as drawn and
        // written in the test above.
        EXPECT_EQ(assetgen::differenceOf(base, changed).within(), c.within);
    }
}

}  // namespace
