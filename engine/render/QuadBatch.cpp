/*
 * Hands the collected run to SDL and grows the arrays behind it.
 */
#include "engine/render/QuadBatch.h"

#include <algorithm>

namespace engine {

bool QuadBatch::flush() {
    // An empty run returns before the counter, so it costs no draw call.
    if (vertexCount_ == 0) return true;
    if (texture_) {
        SDL_SetTextureBlendMode(texture_, blend_);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend_);
    }
    int rc =
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertexCount_),
                           indices_.data(), static_cast<int>(indexCount_));
    ++drawCalls_;
    vertexCount_ = indexCount_ = 0;
    return rc == 0;
}

void QuadBatch::enlarge(size_t vertices, size_t indices) {
    // At least doubles, to keep growth rare; the second operand covers arrays that are still
    // empty.
    vertices_.resize(std::max(vertices_.size() * 2, vertexCount_ + vertices));
    indices_.resize(std::max(indices_.size() * 2, indexCount_ + indices));
}

}  // namespace engine
