/*
 * Builds inputs for particle tests, with no state shared between the helpers. One path wraps a
 * dict body in plist text and parses it to an engine value. The other saves a small picture as
 * PNG, deflates it and encodes the result as base64, each step taking the bytes of the one before.
 */
#pragma once

// Small builders for particle tests: property-list text, and embedded
// pictures packed the way particle files carry them.

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/particles/Plist.h"

namespace particle_fixtures {

inline std::string key(const std::string& name) {
    return "<key>" + name + "</key>";
}

inline std::string plistText(const std::string& dictBody) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + dictBody + "</dict></plist>";
}

// A body that does not parse is logged under the name "fixture".
inline engine::plist::Value dict(const std::string& body) {
    return engine::plist::parseText(plistText(body), "fixture");
}

inline std::vector<unsigned char> tinyPng(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 128));
    std::vector<unsigned char> bytes(4096);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 0 keeps the stream open, since its position is read next as the PNG's length. The
    // picture must be small enough for its PNG to fit the buffer.
    IMG_SavePNG_RW(s, rw, 0);
    bytes.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

// windowBits 31 writes gzip, 15 zlib.
inline std::vector<unsigned char> deflated(const std::vector<unsigned char>& in, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The single Z_FINISH call needs room for the whole result, hence zlib's upper bound.
    std::vector<unsigned char> out(deflateBound(&zs, static_cast<uLong>(in.size())) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::string base64(const std::vector<unsigned char>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], abc[v & 63]};
        // 76 characters and a newline make 77, so the next break falls at size 153.
        if (out.size() % 77 == 76) out += '\n';  // designers wrap their lines
    }
    // One byte left over gives two characters and two pads: 0xFF becomes "/w==".
    if (i + 1 == in.size()) {
        unsigned v = in[i] << 16;
        out += {abc[v >> 18], abc[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        unsigned v = (in[i] << 16) | (in[i + 1] << 8);
        out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], '='};
    }
    return out;
}

}  // namespace particle_fixtures
