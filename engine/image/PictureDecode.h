#pragma once

#include <vector>

struct SDL_Surface;
struct SDL_RWops;

namespace engine {

// A PNG or JPEG picture decoded; null, with the reason in SDL's error, for
// anything else. The stream is closed.
SDL_Surface* decodePicture(SDL_RWops* rw);
SDL_Surface* decodePicture(const std::vector<unsigned char>& bytes);

}  // namespace engine
