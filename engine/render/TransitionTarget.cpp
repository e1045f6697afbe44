// The render target that transitions draw a scene into, and the outgoing
// scene's still picture in it: drawn once, when the transition starts.
#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

// SDL's software renderer copies a texture's triangles into the output pixel
// for pixel only where both are in one format; from any other format every
// pixel of a whole-screen flip goes through its converting blend, several
// times slower. A target that is only copied (a flip) takes the window's own
// format; one that is blended keeps ARGB, as SDL's blend from a format
// without alpha rounds a level or two differently.
Uint32 SdlRenderer::targetFormat(TargetUse use) const {
    if (software_ && use == TargetUse::COPIED) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
        if (surface && surface->format->BytesPerPixel == 4) return surface->format->format;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

SDL_Texture* SdlRenderer::sceneToTarget(Node* scene, TargetUse use, bool makeOnly) {
    if (!targets_ || (!scene && !makeOnly)) return nullptr;
    batch_.flush();
    const Uint32 format = targetFormat(use);
    if (sceneTarget_ && (targetW_ != outW_ || targetH_ != outH_ || targetFormat_ != format)) {
        SDL_DestroyTexture(sceneTarget_);
        sceneTarget_ = nullptr;
    }
    if (!sceneTarget_) {
        sceneTarget_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
        if (!sceneTarget_) {
            log("render: no texture to draw a transition into: %s", SDL_GetError());
            targets_ = false;
            return nullptr;
        }
        SDL_SetTextureScaleMode(sceneTarget_, SDL_ScaleModeLinear);
        targetNearest_ = false;
        targetW_ = outW_;
        targetH_ = outH_;
        targetFormat_ = format;
    }
    // Whatever it held is drawn over now.
    stillOf_ = 0;
    if (makeOnly) return sceneTarget_;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, sceneTarget_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawScene(scene);
    batch_.flush();
    SDL_SetRenderTarget(renderer_, previous);
    return sceneTarget_;
}

bool SdlRenderer::copiesTarget(TransitionKind kind) {
    return kind != TransitionKind::CROSS_FADE && kind != TransitionKind::FADE_DOWN;
}

SDL_Texture* SdlRenderer::outgoingStill(const TransitionState& state) {
    const unsigned long change = state.serial;
    const TargetUse use = copiesTarget(state.kind) ? TargetUse::COPIED : TargetUse::BLENDED;
    if (sceneTarget_ && stillOf_ == change && targetW_ == outW_ && targetH_ == outH_ &&
        targetFormat_ == targetFormat(use))
        return sceneTarget_;
    // Joined late (a renderer made during the transition, targets lost): the
    // outgoing scene as it is now is the best there is.
    SDL_Texture* still = sceneToTarget(state.outgoing, use);
    if (still) stillOf_ = change;
    return still;
}

void SdlRenderer::transitionStarted() {
    const TransitionState& state = Director::getInstance()->getTransitionState();
    if (!targets_ || !state.outgoing || state.kind == TransitionKind::NONE) return;
    // Drawn now, before anything of the new scene runs: a frame that is not
    // drawn (a headless run drawing only its screenshots) still keeps the
    // picture of the moment the transition started.
    const Uint64 start = SDL_GetPerformanceCounter();
    const double pixelsBefore = stats_.pixelsDrawn;
    const size_t uploadsBefore = uploads_.uploadedBytes();
    beginOutput();
    outgoingStill(state);
    carriedFrame_ = Director::getInstance()->getFrameCount();
    carriedPixels_ = stats_.pixelsDrawn - pixelsBefore;
    carriedUploads_ = uploads_.uploadedBytes() - uploadsBefore;
    stats_.pixelsDrawn = pixelsBefore;
    uploads_.setUploadedBytes(uploadsBefore);
    carriedMs_ = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                 static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlRenderer::sampleTarget(bool nearest) {
    if (!sceneTarget_ || targetNearest_ == nearest) return;
    // What is queued with the target was meant with its filtering of then.
    batch_.flush();
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(sceneTarget_, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    targetNearest_ = nearest;
}

void SdlRenderer::releaseTargets() {
    batch_.forgetTexture();
    if (sceneTarget_) SDL_DestroyTexture(sceneTarget_);
    sceneTarget_ = nullptr;
    stillOf_ = 0;
}

size_t SdlRenderer::targetBytes() const {
    return sceneTarget_ ? static_cast<size_t>(targetW_) * targetH_ * 4 : 0;
}

}  // namespace engine
