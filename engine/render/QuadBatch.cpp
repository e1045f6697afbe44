#include "engine/render/QuadBatch.h"

namespace engine {

bool QuadBatch::flush() {
    if (vertices_.empty()) return true;
    if (texture_) {
        SDL_SetTextureBlendMode(texture_, blend_);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend_);
    }
    int rc = SDL_RenderGeometry(renderer_, texture_, vertices_.data(),
                                static_cast<int>(vertices_.size()), indices_.data(),
                                static_cast<int>(indices_.size()));
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
    return rc == 0;
}

}  // namespace engine
