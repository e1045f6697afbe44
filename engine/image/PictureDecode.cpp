#include "engine/image/PictureDecode.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

namespace {

// SDL_image's PNG reader does not stop at the end of the stream: a chunk that
// claims more bytes than the file holds is read (and checksummed) from nothing
// for as long as it claims, up to two gigabytes. Walk the chunk headers first,
// and refuse a chunk that runs past the end or a file cut short before IEND.
bool pngChunksFit(SDL_RWops* rw) {
    const Sint64 start = SDL_RWtell(rw);
    const Sint64 end = SDL_RWsize(rw);
    if (start < 0 || end < 0) return true;  // a stream of no known size: libpng decides
    bool fit = false;
    for (Sint64 at = start + 8; at + 12 <= end;) {
        Uint8 head[8];
        if (SDL_RWseek(rw, at, RW_SEEK_SET) < 0 || SDL_RWread(rw, head, 1, 8) != 8) break;
        const Sint64 length = (Sint64{head[0]} << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
        if (length > end - at - 12) break;
        if (head[4] == 'I' && head[5] == 'E' && head[6] == 'N' && head[7] == 'D') {
            fit = true;
            break;
        }
        at += 12 + length;
    }
    SDL_RWseek(rw, start, RW_SEEK_SET);
    if (!fit) SDL_SetError("a PNG chunk runs past the end of the picture (cut short or damaged)");
    return fit;
}

}  // namespace

// The game's pictures are PNG or JPEG. Left to guess, SDL_image would try
// every format it knows, and some of its rarer readers (XCF among them) ask
// for absurd amounts of memory on damaged bytes. Closes the stream.
SDL_Surface* decodePicture(SDL_RWops* rw) {
    if (!rw) return nullptr;
    SDL_Surface* surface = nullptr;
    if (IMG_isPNG(rw)) {
        if (pngChunksFit(rw)) surface = IMG_LoadPNG_RW(rw);
    } else if (IMG_isJPG(rw)) {
        surface = IMG_LoadJPG_RW(rw);
    } else {
        SDL_SetError("not a PNG or JPEG picture");
    }
    SDL_RWclose(rw);
    // Pictures without alpha come as three bytes a pixel, which no renderer
    // takes: turned into four here (on a decoder's worker), not by SDL while
    // it uploads, on the main thread in the middle of a frame: twice the
    // upload's own time for a background.
    Uint32 wider = 0;
    if (surface && surface->format->BytesPerPixel == 3 && surface->format->Amask == 0 &&
        !surface->format->palette && !SDL_HasColorKey(surface))
        wider = SDL_PIXELFORMAT_RGB888;
    // A palette picture comes from SDL_image as one byte a pixel (with a colour key when one
    // entry alone is see-through): expanded here as a full RGBA picture decodes, the same
    // texture bytes and a cover found pixel by pixel. The key becomes alpha 0.
    if (surface && surface->format->palette) wider = SDL_PIXELFORMAT_RGBA32;
    if (wider) {
        SDL_Surface* wide = SDL_ConvertSurfaceFormat(surface, wider, 0);
        if (wide) {
            SDL_FreeSurface(surface);
            surface = wide;
        }
    }
    return surface;
}

SDL_Surface* decodePicture(const std::vector<unsigned char>& bytes) {
    return decodePicture(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
}

}  // namespace engine
