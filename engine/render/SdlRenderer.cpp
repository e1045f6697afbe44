#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include "engine/core/DrawOrder.h"
#include "engine/core/Layer.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "engine/render/PixelCount.h"
#include "engine/render/WarmUp.h"

namespace engine {

// What a node draws depends only on its class, so the casts run once per class.
SdlRenderer::DrawKind SdlRenderer::kindOf(Node* node) {
    static std::vector<std::pair<const std::type_info*, DrawKind>> known;
    const std::type_info* type = &typeid(*node);
    for (const auto& entry : known) {
        if (entry.first == type) return entry.second;
    }
    DrawKind kind = DrawKind::OTHER;
    if (dynamic_cast<Sprite*>(node)) {
        kind = DrawKind::SPRITE;
    } else if (dynamic_cast<LayerColor*>(node)) {
        kind = DrawKind::COLOR_LAYER;
    } else if (dynamic_cast<ParticleSystem*>(node)) {
        kind = DrawKind::PARTICLES;
    }
    known.emplace_back(type, kind);
    return kind;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), batch_(renderer), uploads_(renderer, batch_) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // The offscreen video driver draws GL into a pbuffer, whose swap does
        // nothing: the driver never hears that a frame ended and keeps every
        // frame's commands (about half a megabyte each) queued for good.
        const char* video = SDL_GetCurrentVideoDriver();
        if (video && std::string(video) == "offscreen" &&
            std::string(info.name).rfind("opengl", 0) == 0)
            finishFrame_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    }
    premultiplied_ = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // The software renderer has only the fixed modes; premultiplied particles
    // then blend as ordinary ones.
    SDL_BlendMode previous;
    SDL_GetRenderDrawBlendMode(renderer_, &previous);
    premultipliedWorks_ = SDL_SetRenderDrawBlendMode(renderer_, premultiplied_) == 0;
    SDL_SetRenderDrawBlendMode(renderer_, previous);
    if (!software_) warmUp();
}

// Every texture format, blend mode and target the game draws with, drawn
// once now (WarmUp.h).
void SdlRenderer::warmUp() {
    std::vector<SDL_BlendMode> blends = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD,
                                         SDL_BLENDMODE_NONE};
    if (premultipliedWorks_) blends.push_back(premultiplied_);
    // The transitions' target, made now at the output's size, stays for them:
    // made at each one's start, it cost that frame its making and a first
    // drawing into fresh memory.
    beginOutput();
    SDL_Texture* target = targets_ ? sceneToTarget(nullptr, TargetUse::BLENDED, true) : nullptr;
    warmUpDrawing(renderer_, blends, target);
    if (finishFrame_) finishFrame_();
}

SdlRenderer::~SdlRenderer() {
    forgetTextures();
}

void SdlRenderer::forgetTextures() {
    uploads_.forget();
    releaseTargets();
}

void SdlRenderer::recreateTextures() {
    releaseTargets();
    uploads_.recreate();
}

void SdlRenderer::beginOutput() {
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (target) {
        SDL_QueryTexture(target, nullptr, nullptr, &outW_, &outH_);
    } else {
        SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    }
    Size design = Director::getInstance()->getWinSize();
    designW_ = design.width > 0 ? design.width : kDesignSize.width;
    designH_ = design.height > 0 ? design.height : kDesignSize.height;
}

void SdlRenderer::drawFrame() {
    const Uint64 start = SDL_GetPerformanceCounter();
    const bool holding = holding_;
    holding_ = false;
    uploads_.dropReleased();
    batch_.resetCounters();
    stats_.held = holding;
    // A transition's start drew its still picture ahead of this frame.
    const bool carried = carriedFrame_ == Director::getInstance()->getFrameCount();
    uploads_.setUploadedBytes(carried ? carriedUploads_ : 0);
    stats_.pixelsDrawn = carried ? carriedPixels_ : 0;
    const double carriedMs = carried ? carriedMs_ : 0;
    carriedPixels_ = carriedMs_ = 0;
    carriedUploads_ = 0;
    stats_.copies = 0;
    beginOutput();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Director* director = Director::getInstance();
    const TransitionState& transition = director->getTransitionState();
    if (holding) {
        // Only the clear colour: the frame's time goes to the uploads below.
    } else if (transition.kind != TransitionKind::NONE && transition.incoming) {
        drawTransition(transition);
    } else {
        if (Scene* scene = director->getRunningScene()) drawScene(scene);
    }
    batch_.flush();
    uploads_.uploadAhead(transition, targets_, holding);
    stats_.uploadBytes = uploads_.uploadedBytes();
    stats_.drawCalls = batch_.drawCalls() + stats_.copies;
    stats_.quads = batch_.quads() + stats_.copies;
    stats_.outputPixels = outW_ * outH_;
    stats_.drawMs = carriedMs + static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                                    static_cast<double>(SDL_GetPerformanceFrequency());
}

double SdlRenderer::Stats::overdraw() const {
    return outputPixels > 0 ? pixelsDrawn / outputPixels : 0;
}

void SdlRenderer::countPixels(const SDL_FPoint corner[4], const SDL_Rect* within) {
    if (countingPixels_) stats_.pixelsDrawn += quadPixels(corner, within ? *within : drawArea());
}

void SdlRenderer::countPixels(const std::vector<SDL_Vertex>& vertices,
                              const std::vector<int>& indices) {
    if (countingPixels_) stats_.pixelsDrawn += meshPixels(vertices, indices);
}

void SdlRenderer::present() {
    SDL_RenderPresent(renderer_);
    if (finishFrame_) finishFrame_();
}

void SdlRenderer::drawScene(Node* scene, const SDL_Rect* clip) {
    if (!scene) return;
    if (outW_ <= 0) beginOutput();
    // Design points (bottom-left origin) to output pixels (top-left origin),
    // each axis stretched on its own.
    AffineTransform toPixels{static_cast<float>(outW_) / designW_,  0, 0,
                             -static_cast<float>(outH_) / designH_, 0, static_cast<float>(outH_)};
    if (clip) {
        const SDL_Rect output{0, 0, outW_, outH_};
        if (!SDL_IntersectRect(clip, &output, &sceneClip_)) return;
        batch_.flush();
        sceneClipped_ = true;
        SDL_RenderSetClipRect(renderer_, &sceneClip_);
    }
    visit(scene, toPixels);
    batch_.flush();
    if (clip) {
        sceneClipped_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

SDL_Rect SdlRenderer::drawArea() const {
    return sceneClipped_ ? sceneClip_ : SDL_Rect{0, 0, outW_, outH_};
}

void SdlRenderer::visit(Node* root, const AffineTransform& rootToPixels) {
    auto enter = [](Node* node, const AffineTransform& parentToPixels, AffineTransform& toPixels) {
        if (!node->isVisible() || node->getScaleX() == 0 || node->getScaleY() == 0) return false;
        toPixels = parentToPixels * node->getNodeToParentTransform();
        return true;
    };
    items_.clear();
    auto at = [this](Node* node, const AffineTransform& toPixels) {
        const DrawKind kind = kindOf(node);
        if (kind == DrawKind::OTHER) return;
        const Uploaded* picture = nullptr;
        if (kind == DrawKind::SPRITE) {
            Sprite* sprite = static_cast<Sprite*>(node);
            if (sprite->textureRef() && sprite->getOpacity() != 0)
                picture = &uploads_.uploadedFor(sprite->textureRef());
        }
        items_.push_back({node, kind, toPixels, 0, picture});
    };
    // The root's own transform is applied by enter(), from the parent's.
    walkInDrawOrder(root, rootToPixels, enter, at);
    findOpaqueAbove();
    for (const DrawItem& item : items_) {
        switch (item.kind) {
            case DrawKind::SPRITE:
                if (item.picture)
                    drawSprite(static_cast<Sprite*>(item.node), *item.picture, item.toPixels,
                               item.hiddenBy);
                break;
            case DrawKind::COLOR_LAYER:
                drawColorLayer(static_cast<LayerColor*>(item.node), item.toPixels);
                break;
            case DrawKind::PARTICLES:
                drawParticles(static_cast<ParticleSystem*>(item.node), item.toPixels);
                break;
            case DrawKind::OTHER:
                break;
        }
    }
}

// A sprite's quad in output pixels: the picture's size, its x and y edges
// (the transform's columns times the size), corners and texture points.
struct SdlRenderer::SpriteQuad {
    float w, h;
    float ax, ay, cx, cy;
    SDL_FPoint corner[4];
    SDL_FPoint uv[4];

    SpriteQuad(const Sprite* sprite, const AffineTransform& m) {
        const TextureRef& texture = sprite->textureRef();
        w = static_cast<float>(texture->width);
        h = static_cast<float>(texture->height);
        // Corners from the transform's columns: cheaper than four full products.
        ax = m.a * w, ay = m.b * w, cx = m.c * h, cy = m.d * h;
        corner[0] = {m.tx, m.ty};
        corner[1] = {m.tx + ax, m.ty + ay};
        corner[2] = {m.tx + ax + cx, m.ty + ay + cy};
        corner[3] = {m.tx + cx, m.ty + cy};
        const float u0 = sprite->isFlippedX() ? 1.0f : 0.0f, u1 = 1.0f - u0;
        const float vBottom = sprite->isFlippedY() ? 0.0f : 1.0f, vTop = 1.0f - vBottom;
        uv[0] = {u0, vBottom};
        uv[1] = {u1, vBottom};
        uv[2] = {u1, vTop};
        uv[3] = {u0, vTop};
    }
    bool unturned() const { return std::fabs(ay) < 1e-3f && std::fabs(cx) < 1e-3f; }
    bool unscaled() const { return std::fabs(ax) == w && std::fabs(cy) == h; }
};

void SdlRenderer::drawSprite(Sprite* sprite, const Uploaded& up, const AffineTransform& m,
                             size_t hiddenBy) {
    if (!up.texture) return;
    const PictureCover& cover = up.cover;
    if (cover.known && (cover.w <= 0 || cover.h <= 0)) return;  // wholly transparent
    const SpriteQuad quad(sprite, m);
    // An opaque picture at full opacity replaces what is under it: blending
    // would only cost fill rate, for the same pixels.
    const SDL_BlendMode blend = cover.known && cover.opaque && sprite->getOpacity() == 255
                                    ? SDL_BLENDMODE_NONE
                                    : SDL_BLENDMODE_BLEND;
    // SDL's software renderer mis-draws (and, for a picture as large as the
    // output, crashes in) big textured triangles; an unturned sprite is a
    // plain copy there, which is also faster.
    if (software_ && quad.unturned()) {
        copySprite(sprite, up, m, quad, hiddenBy, blend);
        return;
    }
    // A picture unturned and unscaled on whole pixels puts each texel's centre
    // on a pixel's: filtering would give the very same pixels, at about half
    // again the fill cost where GL is drawn in software. Sampled from the
    // nearest texel, any quad over a part of it gives its texels exactly.
    const bool texelAPixel =
        quad.unturned() && quad.unscaled() && m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty);
    if (texelAPixel && quad.ay == 0 && quad.cx == 0 &&
        drawShownPieces(sprite, up, m, hiddenBy, blend))
        return;
    drawSpriteQuad(sprite, up, m, quad, texelAPixel, blend);
}

void SdlRenderer::copySprite(Sprite* sprite, const Uploaded& up, const AffineTransform& m,
                             const SpriteQuad& quad, size_t hiddenBy, SDL_BlendMode blend) {
    const float ax = quad.ax, cy = quad.cy;
    const bool unmirrored = (ax < 0) == sprite->isFlippedX() && (cy > 0) == sprite->isFlippedY();
    if (unmirrored && quad.unscaled() && drawShownPieces(sprite, up, m, hiddenBy, blend)) return;
    batch_.flush();
    SDL_FRect dst{std::min(m.tx, m.tx + ax), std::min(m.ty, m.ty + cy), std::fabs(ax),
                  std::fabs(cy)};
    int flip = SDL_FLIP_NONE;
    if ((ax < 0) != sprite->isFlippedX()) flip |= SDL_FLIP_HORIZONTAL;
    if ((cy > 0) != sprite->isFlippedY()) flip |= SDL_FLIP_VERTICAL;
    const SDL_FPoint box[4] = {{dst.x, dst.y},
                               {dst.x + dst.w, dst.y},
                               {dst.x + dst.w, dst.y + dst.h},
                               {dst.x, dst.y + dst.h}};
    // SDL's software renderer samples a scaled copy that a clip cuts
    // otherwise than the whole: across a scene's clip it is drawn whole,
    // as what lies outside the clip is drawn over anyway.
    const SDL_Rect& in = sceneClip_;
    const bool unclipped = !quad.unscaled() && sceneClipped_ &&
                           (dst.x < in.x || dst.y < in.y || dst.x + dst.w > in.x + in.w ||
                            dst.y + dst.h > in.y + in.h);
    const SDL_Rect output{0, 0, outW_, outH_};
    if (unclipped) SDL_RenderSetClipRect(renderer_, nullptr);
    countPixels(box, unclipped ? &output : nullptr);
    const Color3B c = sprite->getColor();
    SDL_SetTextureColorMod(up.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(up.texture, sprite->getOpacity());
    SDL_SetTextureBlendMode(up.texture, blend);
    SDL_RenderCopyExF(renderer_, up.texture, nullptr, &dst, 0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    ++stats_.copies;
    if (unclipped) SDL_RenderSetClipRect(renderer_, &sceneClip_);
}

void SdlRenderer::drawSpriteQuad(Sprite* sprite, const Uploaded& up, const AffineTransform& m,
                                 const SpriteQuad& quad, bool texelAPixel, SDL_BlendMode blend) {
    // Triangles over a part of a filtered picture would interpolate its
    // texture points otherwise than over the whole, a level off here and
    // there: they cover the whole.
    // Elsewhere both renderers are kept off the picture's transparent margins
    // by clipping: the same triangles, so the very same pixels where they draw.
    SDL_Rect clip;
    const bool clipped = clipToVisible(up.cover, m, quad.w, quad.h, clip);
    if (clipped) {
        const SDL_Rect area = drawArea();
        if (!SDL_IntersectRect(&clip, &area, &clip)) return;
        batch_.flush();
        SDL_RenderSetClipRect(renderer_, &clip);
    }
    countPixels(quad.corner, clipped ? &clip : nullptr);
    sampleNearest(up, texelAPixel);
    batch_.use(up.texture, blend);
    const Color3B c = sprite->getColor();
    const SDL_Color color{c.r, c.g, c.b, sprite->getOpacity()};
    // A quarter turn: the picture's x axis runs along the output's y axis.
    const bool quarterTurn = std::fabs(quad.ax) < 1e-3f && std::fabs(quad.cy) < 1e-3f;
    if (quarterTurn) {
        batch_.addUnshared(quad.corner, quad.uv, color);
    } else {
        batch_.add(quad.corner, quad.uv, color);
    }
    if (clipped) {
        batch_.flush();
        SDL_RenderSetClipRect(renderer_, sceneClipped_ ? &sceneClip_ : nullptr);
    }
}

void SdlRenderer::sampleNearest(const Uploaded& picture, bool nearest) {
    if (picture.nearest == nearest) return;
    // What is queued with the picture was meant with its filtering of then.
    batch_.flush();
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(picture.texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    picture.nearest = nearest;
}

bool SdlRenderer::clipToVisible(const PictureCover& cover, const AffineTransform& m, float w,
                                float h, SDL_Rect& clip) const {
    if (!cover.known) return false;
    int x0 = std::max(0, cover.x - 1), y0 = std::max(0, cover.y - 1);
    int x1 = std::min(cover.imageW, cover.x + cover.w + 1);
    int y1 = std::min(cover.imageH, cover.y + cover.h + 1);
    // Fractions of the picture, from its bottom left.
    float fx0 = static_cast<float>(x0) / cover.imageW, fx1 = static_cast<float>(x1) / cover.imageW;
    float fy0 = 1 - static_cast<float>(y1) / cover.imageH;
    float fy1 = 1 - static_cast<float>(y0) / cover.imageH;
    if ((fx1 - fx0) * (fy1 - fy0) > 0.9f) return false;
    float xs[4], ys[4];
    const float fx[4] = {fx0, fx1, fx1, fx0}, fy[4] = {fy0, fy0, fy1, fy1};
    for (int i = 0; i < 4; ++i) {
        // Mirrored either way, the rectangle covers the same fractions.
        xs[i] = m.tx + m.a * w * fx[i] + m.c * h * fy[i];
        ys[i] = m.ty + m.b * w * fx[i] + m.d * h * fy[i];
    }
    int left = static_cast<int>(std::floor(*std::min_element(xs, xs + 4))) - 1;
    int top = static_cast<int>(std::floor(*std::min_element(ys, ys + 4))) - 1;
    int right = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) + 1;
    int bottom = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 1;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, outW_);
    bottom = std::min(bottom, outH_);
    if (right <= left || bottom <= top) return false;
    clip = SDL_Rect{left, top, right - left, bottom - top};
    return true;
}

void SdlRenderer::drawColorLayer(LayerColor* layer, const AffineTransform& m) {
    if (layer->getOpacity() == 0) return;
    Size size = layer->getContentSize();
    Vec2 p[4] = {m.apply({0, 0}), m.apply({size.width, 0}), m.apply({size.width, size.height}),
                 m.apply({0, size.height})};
    SDL_FPoint corner[4];
    for (int i = 0; i < 4; ++i) corner[i] = {p[i].x, p[i].y};
    SDL_FPoint uv[4] = {};
    countPixels(corner);
    Color3B c = layer->getColor();
    batch_.use(nullptr, SDL_BLENDMODE_BLEND);
    batch_.add(corner, uv, SDL_Color{c.r, c.g, c.b, layer->getOpacity()});
}

void SdlRenderer::drawParticles(ParticleSystem* system, const AffineTransform& m) {
    const std::vector<ParticleQuad>& quads = system->quads();
    if (quads.empty() || system->getOpacity() == 0) return;
    SDL_Texture* texture =
        system->textureRef() ? uploads_.uploadedFor(system->textureRef()).texture : nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    switch (system->blendMode()) {
        case BlendMode::NORMAL:
            break;
        case BlendMode::ADDITIVE:
            blend = SDL_BLENDMODE_ADD;
            break;
        case BlendMode::PREMULTIPLIED:
            if (premultipliedWorks_) blend = premultiplied_;
            break;
    }
    batch_.use(texture, blend);
    const float opacity = system->getOpacity() / 255.0f;
    static const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const ParticleQuad& q : quads) {
        // The half-axes taken to output pixels: the corners are the centre
        // plus and minus them.
        float rx = q.half.x, ry = q.half.y;  // turned +x half-axis
        float ux = -ry, uy = rx;             // turned +y half-axis
        Vec2 centre = m.apply(q.centre);
        float ax = m.a * rx + m.c * ry, ay = m.b * rx + m.d * ry;
        float bx = m.a * ux + m.c * uy, by = m.b * ux + m.d * uy;
        SDL_FPoint corner[4] = {{centre.x - ax - bx, centre.y - ay - by},
                                {centre.x + ax - bx, centre.y + ay - by},
                                {centre.x + ax + bx, centre.y + ay + by},
                                {centre.x - ax + bx, centre.y - ay + by}};
        countPixels(corner);
        batch_.add(corner, uv, SDL_Color{q.r, q.g, q.b, unitToByte(q.alpha * opacity)});
    }
}

}  // namespace engine
