// The writing side of the generator: pictures as small PNGs (a palette with alpha where the
// measure in measure.h holds, full RGBA where it does not) and JPEGs, with the best deflate a
// Debian library gives.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/measure.h"

namespace assetgen {

// The surface's pixels unpremultiplied, rounded as cairo's own PNG writer rounds them, so
// that the full picture decodes to the pixels the game always had.
Rgba straightOf(cairo_surface_t* surface);

struct EncodedPng {
    std::string bytes;
    bool indexed = false;
    int colours = 0;        // palette entries, when indexed
    Difference difference;  // of the palette picture tried, against the full one
    std::string plain;      // the full picture as plainPng writes it: the yardstick
};

enum class Deflate { Fast, Best };

// Tries a palette of at most 256 colours, each fully see-through, opaque or in between where
// the drawn pixels are, and keeps it when it is within the measure and smaller.
EncodedPng encodePng(const Rgba& picture, Deflate effort = Deflate::Best);
// Full RGBA as an ordinary PNG writer leaves it (zlib's default level, adaptive filters).
std::string plainPng(const Rgba& picture);

struct EncodedJpeg {
    std::string bytes;
    int quality = 0;
    Difference difference;  // against the drawn picture
};

// A JPEG misses the drawn picture most at the outlines, where the halved colour resolution
// of every quality blurs them (the 3x3 measure is 30 to 60 levels even at quality 95); the
// mean difference falls slowly with quality (at most 1.8 levels at 80, 1.6 at 88, 1.3 at
// 95) while the bytes grow fast: 88 keeps the backgrounds as they always were.
EncodedJpeg encodeJpeg(const Rgba& picture, int quality = 88);

}  // namespace assetgen
