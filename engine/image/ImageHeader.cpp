#include "engine/image/ImageHeader.h"

#include <SDL.h>

namespace engine {
namespace {

// Beyond this a side is taken for garbage: a JPEG header cannot say more, and
// no picture of the game comes near it.
constexpr unsigned long kLargest = 1 << 16;

// The signature, then the IHDR chunk's length, type, width and height.
constexpr size_t kPngHeader = 24;

bool read(SDL_RWops* in, Uint8* out, size_t n) {
    return SDL_RWread(in, out, 1, n) == n;
}

int be16(const Uint8* p) {
    return (p[0] << 8) | p[1];
}

unsigned long be32(const Uint8* p) {
    return (static_cast<unsigned long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool sane(unsigned long w, unsigned long h) {
    return w > 0 && h > 0 && w <= kLargest && h <= kLargest;
}

bool pngHeaderSize(const Uint8* b, size_t n, int& width, int& height) {
    static const Uint8 kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < kPngHeader || SDL_memcmp(b, kSignature, 8) != 0 || SDL_memcmp(b + 12, "IHDR", 4) != 0)
        return false;
    unsigned long w = be32(b + 16), h = be32(b + 20);
    if (!sane(w, h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool jpegSize(SDL_RWops* in, int& width, int& height) {
    // Segments up to the first start-of-frame marker, which holds the size.
    for (int segments = 0; segments < 256; ++segments) {
        Uint8 marker[2];
        if (!read(in, marker, 2) || marker[0] != 0xFF) return false;
        while (marker[1] == 0xFF) {  // fill bytes
            if (!read(in, marker + 1, 1)) return false;
        }
        Uint8 m = marker[1];
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
        Uint8 length[2];
        if (!read(in, length, 2) || be16(length) < 2) return false;
        bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            Uint8 f[5];  // precision, height, width
            if (!read(in, f, sizeof f) || !sane(be16(f + 3), be16(f + 1))) return false;
            width = be16(f + 3);
            height = be16(f + 1);
            return true;
        }
        if (m == 0xD9 || m == 0xDA) return false;  // end, or data before any frame
        if (SDL_RWseek(in, be16(length) - 2, RW_SEEK_CUR) < 0) return false;
    }
    return false;
}

}  // namespace

bool imageSize(SDL_RWops* in, int& width, int& height) {
    if (!in) return false;
    // The header and the bit depth after it: a file that ends before that has no size.
    Uint8 start[kPngHeader + 1];
    if (!read(in, start, 2)) return false;
    if (start[0] == 0x89 && start[1] == 'P') {
        if (!read(in, start + 2, sizeof start - 2)) return false;
        return pngHeaderSize(start, sizeof start, width, height);
    }
    if (start[0] == 0xFF && start[1] == 0xD8) return jpegSize(in, width, height);
    return false;
}

bool pngSize(const std::vector<unsigned char>& png, int& width, int& height) {
    return pngHeaderSize(png.data(), png.size(), width, height);
}

}  // namespace engine
