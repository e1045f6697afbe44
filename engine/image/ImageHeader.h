#pragma once

#include <vector>

struct SDL_RWops;

namespace engine {

// The pixel size of a PNG or JPEG from its header, without decoding; reads
// from the stream's current position and leaves it anywhere. False for any
// other or a broken header.
bool imageSize(SDL_RWops* in, int& width, int& height);

// The pixel size from the header of a PNG file in memory (an embedded
// picture); false when it is not a PNG or its header is broken.
bool pngSize(const std::vector<unsigned char>& png, int& width, int& height);

}  // namespace engine
