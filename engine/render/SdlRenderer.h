#pragma once

#include <SDL.h>

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Director.h"
#include "engine/image/ImageSource.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RectGeometry.h"
#include "engine/render/TextureUploads.h"

namespace engine {

class Node;
class Scene;
class Sprite;
class LayerColor;
class ParticleSystem;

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
    // Pictures come from engine::images(), uploaded when first drawn; a
    // texture without pixels there is not drawn. A texture the image service
    // released is dropped at the next frame. The renderer is not owned and
    // must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the current render target and draws what the director shows
    // now, then uploads pictures ahead (below). Does not present: the caller
    // may read the pixels first.
    void drawFrame() override;
    // Pictures that users hold but nothing drew yet are uploaded after each
    // frame's drawing within its budget (TextureUploads): this many bytes in
    // a frame of 1/60 s, the build's PINWHEEL_UPLOAD_BUDGET unless set.
    void setUploadBudget(size_t bytesAt60Hz) { uploads_.setBudget(bytesAt60Hz); }
    // The budget of a frame at the director's animation interval.
    size_t uploadBudget() const { return uploads_.budget(); }
    // Bytes of the pictures users hold that are not uploaded yet: at most
    // what drawing the director's scenes now could upload in one frame.
    size_t bytesToUpload() { return uploads_.bytesToUpload(); }
    // The next drawFrame() draws no scene: it shows the clear colour and
    // uploads held pictures within the budget, oldest first, waiting for
    // their decoding. A start whose first scene holds more than the budget
    // shows such frames first, where it would upload it all in one.
    void holdNextFrame() { holding_ = true; }
    // Shows the frame (SDL_RenderPresent) and ends it on the driver.
    void present();
    // One scene, over whatever is in the current target, handed to SDL; with
    // `clip` only the output pixels within it are drawn.
    void drawScene(Node* scene, const SDL_Rect* clip = nullptr);
    // A transition starts: its outgoing scene is drawn into the target now,
    // once, as it is at the start; the transition shows that still picture.
    void transitionStarted() override;

    struct Stats {
        int drawCalls = 0;        // SDL_RenderGeometry and SDL_RenderCopyExF calls
        int copies = 0;           // of which copies
        int quads = 0;            // copies included
        double drawMs = 0;        // the CPU time of drawFrame
        size_t uploadBytes = 0;   // pictures uploaded during the frame
        bool held = false;        // the clear colour alone (holdNextFrame)
        double pixelsDrawn = 0;   // covered by quads, clipped to the output (transitions'
                                  // scene targets included), when counted
        double overdraw() const;  // pixelsDrawn over the output's pixels
        int outputPixels = 0;
    };
    const Stats& lastFrameStats() const { return stats_; }
    // Counting the pixels each quad covers costs a little for every quad:
    // only a frame trace asks for it.
    void setCountingPixels(bool on) { countingPixels_ = on; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Whether the renderer draws into textures; transitions need it (without
    // it they show the incoming scene alone).
    bool hasRenderTargets() const { return targets_; }
    // Bytes of the pictures uploaded now (four a pixel), and of the render
    // target that transitions draw into: made at the output's size when the
    // renderer starts (on GLES2) or at the first transition, and kept.
    size_t textureBytes() const { return uploads_.bytes(); }
    size_t targetBytes() const;
    // Drops every uploaded texture and render target.
    void forgetTextures();
    // After the GPU context was lost: every texture drawn before and still
    // held is made again from its source (decoded again, uploaded again).
    void recreateTextures();
    // After the render targets' contents were lost: transitions make theirs again.
    void recreateTargets() { releaseTargets(); }

  private:
    using Uploaded = TextureUploads::Uploaded;

    // The frame, the scene's walk and drawing its nodes (SdlRenderer.cpp).
    void beginOutput();
    void warmUp();
    void visit(Node* root, const AffineTransform& rootToPixels);
    // A node's turn in a scene's drawing, gathered before anything is drawn
    // so that each picture knows what is drawn over it.
    enum class DrawKind { OTHER, SPRITE, COLOR_LAYER, PARTICLES };
    static DrawKind kindOf(Node* node);
    struct DrawItem {
        Node* node;
        DrawKind kind;
        AffineTransform toPixels;
        size_t hiddenBy;  // opaqueAbove_[0, hiddenBy) is drawn over it
        // A sprite's uploaded picture, looked up while the walk has the node
        // at hand; null when it draws nothing (no picture, or transparent).
        const Uploaded* picture;
    };
    struct SpriteQuad;
    void drawSprite(Sprite* sprite, const Uploaded& up, const AffineTransform& toPixels,
                    size_t hiddenBy);
    // An unturned sprite on the software renderer: its shown pieces where it
    // is drawn a texel a pixel, else one copy.
    void copySprite(Sprite* sprite, const Uploaded& up, const AffineTransform& toPixels,
                    const SpriteQuad& quad, size_t hiddenBy, SDL_BlendMode blend);
    // The whole quad, clipped to what of the picture is visible.
    void drawSpriteQuad(Sprite* sprite, const Uploaded& up, const AffineTransform& toPixels,
                        const SpriteQuad& quad, bool texelAPixel, SDL_BlendMode blend);
    void sampleNearest(const Uploaded& picture, bool nearest);
    void drawColorLayer(LayerColor* layer, const AffineTransform& toPixels);
    // The output pixels a picture's visible rectangle (and a texel round it)
    // can reach; false when clipping to them would not pay (nine tenths
    // of the picture or more show) or nothing is known of it.
    bool clipToVisible(const PictureCover& cover, const AffineTransform& m, float w, float h,
                       SDL_Rect& clip) const;
    void drawParticles(ParticleSystem* system, const AffineTransform& toPixels);

    // Hiding what opaque pictures cover (ShownPieces.cpp).
    // Fills opaqueAbove_ from the last item to the first: output rectangles
    // that a picture drawn later replaces whole (opaque, at full opacity).
    void findOpaqueAbove();
    void addOpaqueRects(Sprite* sprite, const Uploaded& up, const AffineTransform& toPixels);
    // A picture drawn a texel a pixel, as the pieces of it that show: its
    // shown cells less what is drawn over it. False when it cannot be.
    struct TexelPlacement;
    bool drawShownPieces(Sprite* sprite, const Uploaded& up, const AffineTransform& toPixels,
                         size_t hiddenBy, SDL_BlendMode blend);
    // Where its texels land; false where a copy cannot put them exactly.
    bool placeTexels(Sprite* sprite, const Uploaded& up, const AffineTransform& toPixels,
                     TexelPlacement& place) const;
    void usePictureForPieces(Sprite* sprite, const Uploaded& up, SDL_BlendMode blend);
    // The texels `t` of the picture, a copy or a quad.
    void drawPiece(Sprite* sprite, const Uploaded& up, const AffineTransform& toPixels,
                   const PictureRect& t);
    // Fills the picture's parts from its shown cells (on GLES2 joined where
    // that pays).
    void joinShownCells(const Uploaded& up) const;

    // Transitions (TransitionDrawing.cpp, and their target TransitionTarget.cpp):
    // one drawing a kind, at progress `t` (0 to 1).
    struct FlipShape;
    void drawTransition(const TransitionState& state);
    void drawFade(const TransitionState& state, float t);
    void drawCrossFade(const TransitionState& state, float t);
    void drawFlip(const TransitionState& state, float t, const FlipShape& shape);
    void drawFadeDown(const TransitionState& state, float t);
    void drawRadialWipe(const TransitionState& state, float t);
    // The outgoing scene's still picture in the target (drawn now where it
    // is not there yet); null when there is no target.
    SDL_Texture* outgoingStill(const TransitionState& state);
    void releaseTargets();
    // The target, copied whole over the output (at the very start, where the
    // old scene covers it all).
    void copyWhole(SDL_Texture* texture);
    // What each transition does with its target, and so the target's format.
    static bool copiesTarget(TransitionKind kind);
    // What a transition does with the scene drawn into its target.
    enum class TargetUse { COPIED, BLENDED };
    Uint32 targetFormat(TargetUse use) const;
    // The scene drawn into the transition's target (made, or made again at a
    // new output size or format for `use`, first); with `makeOnly` the target
    // is only made.
    SDL_Texture* sceneToTarget(Node* scene, TargetUse use, bool makeOnly = false);
    // `whole`: the texture's texels land each on a pixel (unscaled, unturned).
    void drawTextured(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                      const std::vector<int>& indices, SDL_BlendMode blend, bool whole = false);
    void sampleTarget(bool nearest);
    void fillBlack(float alpha);
    // Where a scene is drawn: its clip, or the whole output.
    SDL_Rect drawArea() const;
    // Counts the pixels of a quad given by its corners (a parallelogram),
    // clipped to the drawing area or to `within`.
    void countPixels(const SDL_FPoint corner[4], const SDL_Rect* within = nullptr);
    void countPixels(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);

    SDL_Renderer* renderer_;
    QuadBatch batch_;
    TextureUploads uploads_;  // after the batch, which it flushes when it drops a texture
    Stats stats_;
    bool countingPixels_ = false;
    bool targets_ = false;
    SDL_BlendMode premultiplied_;
    bool premultipliedWorks_ = true;
    bool software_ = false;
    void (*finishFrame_)() = nullptr;  // glFinish where presenting does not end a frame
    int outW_ = 0, outH_ = 0;
    float designW_ = kDesignSize.width, designH_ = kDesignSize.height;
    SDL_Texture* sceneTarget_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    Uint32 targetFormat_ = 0;
    bool targetNearest_ = false;
    // The transition whose outgoing scene the target holds (0: none): its
    // still picture, drawn when the transition started.
    unsigned long stillOf_ = 0;
    bool sceneClipped_ = false;
    SDL_Rect sceneClip_{};
    // The target's drawing at a transition's start when it came before the
    // frame's own (counted into that frame).
    double carriedMs_ = 0;
    double carriedPixels_ = 0;
    size_t carriedUploads_ = 0;
    unsigned long carriedFrame_ = 0;
    std::vector<DrawItem> items_;
    std::vector<SDL_Rect> opaqueAbove_;
    rects::PieceCutter cutter_;
    bool holding_ = false;
    std::vector<SDL_Vertex> scratchVertices_;
    std::vector<int> scratchIndices_;
};

}  // namespace engine
