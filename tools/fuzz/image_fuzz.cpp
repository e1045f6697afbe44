// libFuzzer target: arbitrary bytes as a picture, decoded through the
// texture cache as the game's images and the pictures embedded in particle
// files are. A picture that cannot be decoded is refused, never a crash.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/image/TextureCache.h"

// SDL keeps its error text in a buffer made at the first error and freed by
// SDL_Quit: made here, it is not taken for a leak of the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_ClearError();
    std::atexit(SDL_Quit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::TextureCache cache;
    std::vector<unsigned char> bytes(data, data + size);
    if (engine::TextureRef texture = cache.addEncoded("fuzz.png", bytes)) {
        if (texture->width <= 0 || texture->height <= 0) std::abort();
        if (!cache.pixels(*texture)) std::abort();
        cache.uploaded(*texture);
        if (!cache.pixels(*texture)) std::abort();  // decoded again from the bytes
    }
    return 0;
}
