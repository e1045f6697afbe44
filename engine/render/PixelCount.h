#pragma once

#include <SDL.h>

#include <vector>

// What a frame's quads cover, for its overdraw: counted only when asked for,
// as it costs a little for every quad.
namespace engine {

// The pixels of a quad given by its corners (a parallelogram) within `area`:
// its area times the share of its bounding box that lies in `area`, exact
// for unturned quads, near enough for turned ones.
double quadPixels(const SDL_FPoint corner[4], const SDL_Rect& area);

// The pixels of a mesh's triangles (the transitions' meshes stay on the
// output): their areas.
double meshPixels(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);

}  // namespace engine
