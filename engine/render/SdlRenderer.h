#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Geometry.h"
#include "engine/render/QuadBatch.h"

namespace engine {

class Node;
class Scene;
class Sprite;
class LayerColor;
class ParticleSystem;
struct Texture;

// Draws the director's scenes through an SDL_Renderer: the running scene, or
// both scenes of a transition through render targets. The design canvas is
// stretched over the whole output (exact fit, each axis on its own), so the
// renderer's own scale and logical size must stay unset.
//
// Drawing order is the scene graph's: children with a negative z-order under
// their parent, then the parent, then the other children; equal z-orders in
// the order of adding. Invisible nodes and nodes at scale 0 are skipped with
// everything below them. Opacity does not cascade: each node uses its own.
class SdlRenderer : public FrameRenderer {
  public:
    // The decoded pixels of a texture, or null when there are none (a sprite
    // without pixels is then not drawn). By default they come from
    // engine::images() when that is a TextureCache.
    using PixelSource = std::function<SDL_Surface*(const Texture*)>;

    // The renderer is not owned and must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer, PixelSource pixels = {});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the current render target and draws what the director shows
    // now. Does not present: the caller may read the pixels first.
    void drawFrame() override;
    // Shows the frame (SDL_RenderPresent) and ends it on the driver.
    void present();
    // One scene, over whatever is in the current target.
    void drawScene(Node* scene);

    struct Stats {
        int drawCalls = 0;  // SDL_RenderGeometry calls
        int quads = 0;
        double drawMs = 0;  // the CPU time of drawFrame
    };
    const Stats& lastFrameStats() const { return stats_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Whether the renderer draws into textures; transitions need it (without
    // it they show the incoming scene alone).
    bool hasRenderTargets() const { return targets_; }
    // Bytes of the textures uploaded now (four a pixel), render targets included.
    size_t textureBytes() const;
    // Drops every uploaded texture, e.g. after the image cache was cleared.
    void forgetTextures();

  private:
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        std::string file;
        int width = 0, height = 0;
    };

    void beginOutput();
    void visit(Node* node, const AffineTransform& parentToPixels);
    void drawSprite(Sprite* sprite, const AffineTransform& toPixels);
    void drawColorLayer(LayerColor* layer, const AffineTransform& toPixels);
    void drawParticles(ParticleSystem* system, const AffineTransform& toPixels);
    SDL_Texture* textureFor(const Texture* texture);
    SDL_Texture* embeddedTextureFor(const ParticleSystem* system);
    SDL_Texture* upload(SDL_Surface* surface, const std::string& name);

    // Transitions.
    void drawTransition(const TransitionState& state);
    SDL_Texture* sceneToTarget(Node* scene, int slot);
    void drawTextured(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                      const std::vector<int>& indices, SDL_BlendMode blend);
    void fillBlack(float alpha);

    SDL_Renderer* renderer_;
    PixelSource pixels_;
    QuadBatch batch_;
    Stats stats_;
    bool targets_ = false;
    SDL_BlendMode premultiplied_;
    bool premultipliedWorks_ = true;
    bool software_ = false;
    void (*finishFrame_)() = nullptr;  // glFinish where presenting does not end a frame
    int outW_ = 0, outH_ = 0;
    float designW_ = 1024, designH_ = 768;
    std::unordered_map<const Texture*, Uploaded> uploaded_;
    std::map<std::string, SDL_Texture*> embedded_;
    SDL_Texture* sceneTargets_[2] = {nullptr, nullptr};
    int targetW_ = 0, targetH_ = 0;
    std::vector<SDL_Vertex> scratchVertices_;
    std::vector<int> scratchIndices_;
};

}  // namespace engine
