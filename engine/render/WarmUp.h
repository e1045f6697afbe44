#pragma once

#include <SDL.h>

#include <vector>

namespace engine {

// A GL driver builds a program the first time a texture format, blend mode
// and target are drawn with (Mesa's llvmpipe compiles each with LLVM, tens of
// milliseconds a time). Draws every combination of the formats pictures come
// in, the `blends` and the output or `target` (null: none) once, a pixel in
// size, so that no frame pays for it; each is cleared to black after, and the
// render target is left as it was.
void warmUpDrawing(SDL_Renderer* renderer, const std::vector<SDL_BlendMode>& blends,
                   SDL_Texture* target);

}  // namespace engine
