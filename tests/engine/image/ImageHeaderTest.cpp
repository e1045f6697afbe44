/*
 * Hand-built PNG headers go through both size readers, pngSize() on a byte vector and imageSize()
 * on an SDL stream, and the two must give the same verdict. One test varies the stated size, the
 * other damages a sound header in one place at a time.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/image/ImageHeader.h"

namespace {

// A PNG's signature and IHDR chunk as far as the bit depth, stating a size.
std::vector<unsigned char> pngHeader(std::uint32_t w, std::uint32_t h) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::uint32_t v : {w, h}) {
        // PNG numbers are big-endian, so the highest byte goes first: 65537 becomes 00 01 00 01.
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back((v >> shift) & 0xFF);
    }
    b.push_back(8);
    return b;
}

// A file's header and a picture embedded in a particle file are one reader
// with one cap: a size the one takes, the other takes too.
TEST(ImageHeader, FilesAndEmbeddedPicturesTakeTheSameSizes) {
    // 65536 is the longest side taken, and a zero side is refused. 0x80000000 does not fit a
    // 32-bit int, so it must not come out as a negative width.
    struct Case {
        std::uint32_t w, h;
        bool sized;
    } cases[] = {{37, 5, true},     {65536, 65536, true},   {65537, 1, false},
                 {1, 65537, false}, {1u << 20, 4, false},   {0, 5, false},
                 {5, 0, false},     {0x80000000u, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::vector<unsigned char> png = pngHeader(c.w, c.h);
        int w = -1, h = -1;
        EXPECT_EQ(engine::pngSize(png, w, h), c.sized);
        if (c.sized) {
            EXPECT_EQ(w, static_cast<int>(c.w));
            EXPECT_EQ(h, static_cast<int>(c.h));
        }
        SDL_RWops* in = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
        ASSERT_NE(in, nullptr);
        int fw = -1, fh = -1;
        EXPECT_EQ(engine::imageSize(in, fw, fh), c.sized);
        SDL_RWclose(in);
        if (c.sized) {
            EXPECT_EQ(fw, static_cast<int>(c.w));
            EXPECT_EQ(fh, static_cast<int>(c.h));
        }
    }
}

TEST(ImageHeader, ABrokenPngHeaderHasNoSize) {
    std::vector<unsigned char> wrongChunk = pngHeader(4, 4);
    wrongChunk[12] = 'X';
    std::vector<unsigned char> wrongSignature = pngHeader(4, 4);
    wrongSignature[6] = 0;
    std::vector<unsigned char> cutShort = pngHeader(4, 4);
    // Twenty bytes end just after the width, before the height.
    cutShort.resize(20);
    for (const std::vector<unsigned char>& bytes : {wrongChunk, wrongSignature, cutShort}) {
        int w = 0, h = 0;
        EXPECT_FALSE(engine::pngSize(bytes, w, h));
        SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_FALSE(engine::imageSize(in, w, h));
        SDL_RWclose(in);
    }
    int w = 0, h = 0;
    EXPECT_FALSE(engine::pngSize({}, w, h));
}

}  // namespace
