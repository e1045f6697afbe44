// The content's small pictures are palette PNGs. SDL_image hands such a picture over as one
// byte a pixel (with a colour key when a single entry is see-through) unless an entry is
// partly see-through; the decoder expands every kind to the four bytes a pixel of a full RGBA
// picture, so textures, their bytes and the renderer's opaque cells stay what they were.
#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image/Decoder.h"

namespace {

using Colour = std::array<Uint8, 4>;  // straight RGBA

void put32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 255));
}

void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                           static_cast<uInt>(body.size()))));
}

// An 8-bit palette PNG; a transparency chunk only when some entry is not opaque.
std::vector<unsigned char> palettePng(int w, int h, const std::vector<Colour>& palette,
                                      const std::vector<Uint8>& index) {
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    ihdr += std::string{8, 3, 0, 0, 0};
    std::string plte, trns, rows;
    bool seeThrough = false;
    for (const Colour& c : palette) {
        plte += {static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2])};
        trns += static_cast<char>(c[3]);
        seeThrough = seeThrough || c[3] != 255;
    }
    for (int y = 0; y < h; ++y) {
        rows += '\0';
        for (int x = 0; x < w; ++x)
            rows += static_cast<char>(
                index[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
    }
    std::string packed(compressBound(static_cast<uLong>(rows.size())), '\0');
    uLongf size = static_cast<uLongf>(packed.size());
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size,
             reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()));
    packed.resize(size);
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", ihdr);
    chunk(png, "PLTE", plte);
    if (seeThrough) chunk(png, "tRNS", trns);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return std::vector<unsigned char>(png.begin(), png.end());
}

TEST(PaletteDecoding, EveryKindOfPaletteComesAsRgbaWithTheFileColoursAndCover) {
    struct Case {
        const char* what;
        std::vector<Colour> palette;
    };
    const Colour clear{0, 0, 0, 0}, red{200, 40, 90, 255}, green{10, 220, 130, 255};
    const Case cases[] = {
        {"opaque", {red, green, Colour{30, 60, 90, 255}}},
        {"one clear entry (a colour key)", {clear, red, green}},
        {"entries in between", {clear, Colour{200, 40, 90, 128}, green}},
    };
    // Left half the first entry, a block of the second, the rest the third.
    const int w = 128, h = 64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Uint8> index(static_cast<size_t>(w) * static_cast<size_t>(h), 2);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (x < 64)
                    index[static_cast<size_t>(y) * static_cast<size_t>(w) +
                          static_cast<size_t>(x)] = 0;
                if (x >= 72 && x < 80 && y < 8)
                    index[static_cast<size_t>(y) * static_cast<size_t>(w) +
                          static_cast<size_t>(x)] = 1;
            }
        }
        SDL_Surface* decoded = engine::decodePicture(palettePng(w, h, c.palette, index));
        ASSERT_NE(decoded, nullptr) << SDL_GetError();
        EXPECT_EQ(decoded->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        ASSERT_EQ(SDL_LockSurface(decoded), 0);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Uint8* p =
                    static_cast<const Uint8*>(decoded->pixels) + y * decoded->pitch + x * 4;
                const Colour& want =
                    c.palette[index[static_cast<size_t>(y) * static_cast<size_t>(w) +
                                    static_cast<size_t>(x)]];
                for (int k = 0; k < 4; ++k) wrong += p[k] != want[k];
            }
        }
        SDL_UnlockSurface(decoded);
        EXPECT_EQ(wrong, 0) << "bytes unlike the palette's";

        // The cover is found as for a full picture: the clear half left out, the opaque
        // right half drawn unblended.
        const engine::PictureCover cover = engine::coverOf(decoded);
        const bool opaque = c.palette[0][3] == 255;
        EXPECT_EQ(cover.opaque, opaque);
        if (!opaque) {
            EXPECT_EQ(cover.x, 64);
            EXPECT_EQ(cover.w, 64);
            ASSERT_FALSE(cover.solid.empty());
            EXPECT_GE(cover.solid[0].x, 64);
        }
        SDL_FreeSurface(decoded);
    }
}

}  // namespace
