#include "engine/image/ImageHeader.h"

#include <SDL.h>

namespace engine {
namespace {

constexpr int kLargest = 1 << 16;  // beyond this a size is taken for garbage

bool read(SDL_RWops* in, Uint8* out, size_t n) {
    return SDL_RWread(in, out, 1, n) == n;
}

int be16(const Uint8* p) {
    return (p[0] << 8) | p[1];
}

bool sane(long w, long h) {
    return w > 0 && h > 0 && w <= kLargest && h <= kLargest;
}

bool pngSize(SDL_RWops* in, int& width, int& height) {
    // The signature's rest, then the IHDR chunk: length, type, width, height.
    static const Uint8 kRest[4] = {'G', '\r', '\n', 0x1A};
    Uint8 b[22];
    if (!read(in, b, sizeof b) || SDL_memcmp(b, kRest, 4) != 0 || b[4] != '\n' ||
        SDL_memcmp(b + 9, "IHDR", 4) != 0)
        return false;
    long w = (long(b[13]) << 24) | (b[14] << 16) | (b[15] << 8) | b[16];
    long h = (long(b[17]) << 24) | (b[18] << 16) | (b[19] << 8) | b[20];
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
    Uint8 start[2];
    if (!read(in, start, 2)) return false;
    if (start[0] == 0x89 && start[1] == 'P') {
        Uint8 n;
        if (!read(in, &n, 1) || n != 'N') return false;
        return pngSize(in, width, height);
    }
    if (start[0] == 0xFF && start[1] == 0xD8) return jpegSize(in, width, height);
    return false;
}

}  // namespace engine
