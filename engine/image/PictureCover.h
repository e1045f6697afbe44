#pragma once

#include "engine/image/ImageSource.h"

struct SDL_Surface;

namespace engine {

// What a decoded picture covers, found once when it is decoded: its visible
// rectangle, whether it is opaque, the cells of a coarse grid that hold pixels
// not clear (drawn as few rectangles), and its largest wholly opaque rectangles
// (what it hides of the pictures under it).
PictureCover coverOf(SDL_Surface* surface);

}  // namespace engine
