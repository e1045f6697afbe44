/*
 * Draws a tiny triangle with each pairing of blend mode, source texture and destination, so work a
 * driver puts off until first use happens here. It leaves the window and the given target cleared
 * to black, and the renderer's draw colour and blend mode changed.
 */
#include "engine/render/WarmUp.h"

namespace engine {

void warmUpDrawing(SDL_Renderer* renderer, const std::vector<SDL_BlendMode>& blends,
                   SDL_Texture* target) {
    const Uint32 formats[] = {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888,
                              SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888};
    std::vector<SDL_Texture*> textures;
    for (Uint32 format : formats) {
        SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, 2, 2);
        if (!t) continue;
        const Uint32 white[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
        // Rows are 8 bytes: two pixels of four bytes, the size in all four formats.
        SDL_UpdateTexture(t, nullptr, white, 8);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        textures.push_back(t);
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    std::vector<SDL_Texture*> destinations = {nullptr};
    std::vector<SDL_Texture*> sources = textures;
    if (target) {
        destinations.push_back(target);
        sources.push_back(target);
    }
    const SDL_Color c{255, 255, 255, 128};
    const SDL_Vertex pixel[3] = {{{0, 0}, c, {0, 0}}, {{1, 0}, c, {1, 0}}, {{0, 1}, c, {0, 1}}};
    // With four textures made and a target given, each blend draws five textured triangles to the
    // window and four to the target.
    for (SDL_Texture* destination : destinations) {
        SDL_SetRenderTarget(renderer, destination);
        for (SDL_BlendMode blend : blends) {
            for (SDL_Texture* t : sources) {
                // Never the target into itself: undefined in GL, refused by WebGL.
                if (t == destination) continue;
                SDL_SetTextureBlendMode(t, blend);
                SDL_RenderGeometry(renderer, t, pixel, 3, nullptr, 0);
            }
            // Governs the two untextured draws below; textured ones take their texture's own mode.
            SDL_SetRenderDrawBlendMode(renderer, blend);
            SDL_RenderGeometry(renderer, nullptr, pixel, 3, nullptr, 0);
            SDL_RenderFillRect(renderer, nullptr);
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_SetRenderTarget(renderer, previous);
    // SDL queues draws, so this runs them now, not with a later frame.
    SDL_RenderFlush(renderer);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
}

}  // namespace engine
