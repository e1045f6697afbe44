#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/core/DrawOrder.h"
#include "engine/core/Layer.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Services.h"
#include "engine/core/Sprite.h"
#include "engine/render/RectGeometry.h"

namespace engine {

namespace {

enum class Kind { OTHER, SPRITE, COLOR_LAYER, PARTICLES };

// Rectangles drawn over a picture that are narrower or lower than this many
// pixels hide too little to cut it for.
constexpr int kLeastHiding = 8;

// What a node draws depends only on its class, so the casts run once per class.
Kind kindOf(Node* node) {
    static std::vector<std::pair<const std::type_info*, Kind>> known;
    const std::type_info* type = &typeid(*node);
    for (const auto& entry : known) {
        if (entry.first == type) return entry.second;
    }
    Kind kind = Kind::OTHER;
    if (dynamic_cast<Sprite*>(node)) {
        kind = Kind::SPRITE;
    } else if (dynamic_cast<LayerColor*>(node)) {
        kind = Kind::COLOR_LAYER;
    } else if (dynamic_cast<ParticleSystem*>(node)) {
        kind = Kind::PARTICLES;
    }
    known.emplace_back(type, kind);
    return kind;
}

}  // namespace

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

// A GL driver builds a program the first time a texture format, blend mode
// and target are drawn with (Mesa's llvmpipe compiles each with LLVM, tens of
// milliseconds a time). Every combination the game draws with is drawn once
// here, a pixel in size, so that no frame pays for it.
void SdlRenderer::warmUp() {
    const Uint32 formats[] = {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888,
                              SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888};
    std::vector<SDL_BlendMode> blends = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD,
                                         SDL_BLENDMODE_NONE};
    if (premultipliedWorks_) blends.push_back(premultiplied_);
    std::vector<SDL_Texture*> textures;
    for (Uint32 format : formats) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, 2, 2);
        if (!t) continue;
        const Uint32 white[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
        SDL_UpdateTexture(t, nullptr, white, 8);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        textures.push_back(t);
    }
    // The transitions' targets, made now at the output's size.
    beginOutput();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    std::vector<SDL_Texture*> destinations = {nullptr};
    if (targets_ && sceneToTarget(nullptr, TargetUse::BLENDED, true)) {
        destinations.push_back(sceneTarget_);
        textures.push_back(sceneTarget_);
    }
    const SDL_Color c{255, 255, 255, 128};
    const SDL_Vertex pixel[3] = {{{0, 0}, c, {0, 0}}, {{1, 0}, c, {1, 0}}, {{0, 1}, c, {0, 1}}};
    for (SDL_Texture* destination : destinations) {
        SDL_SetRenderTarget(renderer_, destination);
        for (SDL_BlendMode blend : blends) {
            for (SDL_Texture* t : textures) {
                // Never the target into itself: undefined in GL, refused by WebGL.
                if (t == destination) continue;
                SDL_SetTextureBlendMode(t, blend);
                SDL_RenderGeometry(renderer_, t, pixel, 3, nullptr, 0);
            }
            SDL_SetRenderDrawBlendMode(renderer_, blend);
            SDL_RenderGeometry(renderer_, nullptr, pixel, 3, nullptr, 0);
            SDL_RenderFillRect(renderer_, nullptr);
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderFlush(renderer_);
    // The target stays for the transitions: made at each one's start, it
    // cost that frame its making and a first drawing into fresh memory.
    for (SDL_Texture* t : textures) {
        if (t != sceneTarget_) SDL_DestroyTexture(t);
    }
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

void SdlRenderer::releaseTargets() {
    batch_.forgetTexture();
    if (sceneTarget_) SDL_DestroyTexture(sceneTarget_);
    sceneTarget_ = nullptr;
    stillOf_ = 0;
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

void SdlRenderer::countPixels(const SDL_FPoint c[4], const SDL_Rect* within) {
    if (!countingPixels_) return;
    const SDL_Rect drawn = drawArea();
    const SDL_Rect& b = within ? *within : drawn;
    // The parallelogram's area, times the share of its bounding box that lies
    // on the output: exact for unturned quads, near enough for turned ones.
    float area =
        std::fabs((c[1].x - c[0].x) * (c[3].y - c[0].y) - (c[1].y - c[0].y) * (c[3].x - c[0].x));
    if (area <= 0) return;
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    float box = (x1 - x0) * (y1 - y0);
    float w = std::min(x1, static_cast<float>(b.x + b.w)) - std::max(x0, static_cast<float>(b.x));
    float h = std::min(y1, static_cast<float>(b.y + b.h)) - std::max(y0, static_cast<float>(b.y));
    if (w <= 0 || h <= 0 || box <= 0) return;
    stats_.pixelsDrawn += static_cast<double>(area) * (w * h) / box;
}

void SdlRenderer::countPixels(const std::vector<SDL_Vertex>& vertices,
                              const std::vector<int>& indices) {
    if (!countingPixels_) return;
    // The transitions' meshes stay on the output: their triangles' areas.
    double area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const SDL_FPoint& a = vertices[indices[i]].position;
        const SDL_FPoint& b = vertices[indices[i + 1]].position;
        const SDL_FPoint& c = vertices[indices[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    stats_.pixelsDrawn += area;
}

void SdlRenderer::present() {
    SDL_RenderPresent(renderer_);
    if (finishFrame_) finishFrame_();
}

size_t SdlRenderer::targetBytes() const {
    return sceneTarget_ ? static_cast<size_t>(targetW_) * targetH_ * 4 : 0;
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
        const Kind kind = kindOf(node);
        if (kind == Kind::OTHER) return;
        const Uploaded* picture = nullptr;
        if (kind == Kind::SPRITE) {
            Sprite* sprite = static_cast<Sprite*>(node);
            if (sprite->textureRef() && sprite->getOpacity() != 0)
                picture = &uploads_.uploadedFor(sprite->textureRef());
        }
        items_.push_back({node, static_cast<int>(kind), toPixels, 0, picture});
    };
    // The root's own transform is applied by enter(), from the parent's.
    walkInDrawOrder(root, rootToPixels, enter, at);
    findOpaqueAbove();
    for (const DrawItem& item : items_) {
        switch (static_cast<Kind>(item.kind)) {
            case Kind::SPRITE:
                if (item.picture)
                    drawSprite(static_cast<Sprite*>(item.node), *item.picture, item.toPixels,
                               item.hiddenBy);
                break;
            case Kind::COLOR_LAYER:
                drawColorLayer(static_cast<LayerColor*>(item.node), item.toPixels);
                break;
            case Kind::PARTICLES:
                drawParticles(static_cast<ParticleSystem*>(item.node), item.toPixels);
                break;
            case Kind::OTHER:
                break;
        }
    }
}

void SdlRenderer::findOpaqueAbove() {
    opaqueAbove_.clear();
    for (size_t i = items_.size(); i-- > 0;) {
        DrawItem& item = items_[i];
        item.hiddenBy = opaqueAbove_.size();
        // Most pictures have no solid part: those need not be looked at again.
        if (item.picture && !item.picture->cover.solid.empty())
            addOpaqueRects(static_cast<Sprite*>(item.node), *item.picture, item.toPixels);
    }
}

void SdlRenderer::addOpaqueRects(Sprite* sprite, const Uploaded& up, const AffineTransform& m) {
    const TextureRef& texture = sprite->textureRef();
    if (sprite->getOpacity() != 255 || !up.texture) return;
    const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    for (const PictureRect& r : up.cover.solid) {
        // A texel in from each side, so that filtering there reads opaque
        // texels only; in picture points from the bottom left, as mirrored.
        float x0 = static_cast<float>(r.x + 1), x1 = static_cast<float>(r.x + r.w - 1);
        float y0 = h - static_cast<float>(r.y + r.h - 1), y1 = h - static_cast<float>(r.y + 1);
        if (x1 <= x0 || y1 <= y0) continue;
        if (sprite->isFlippedX()) {
            const float left = w - x1;
            x1 = w - x0;
            x0 = left;
        }
        if (sprite->isFlippedY()) {
            const float bottom = h - y1;
            y1 = h - y0;
            y0 = bottom;
        }
        const SDL_FPoint corner[4] = {{m.tx + m.a * x0 + m.c * y0, m.ty + m.b * x0 + m.d * y0},
                                      {m.tx + m.a * x1 + m.c * y0, m.ty + m.b * x1 + m.d * y0},
                                      {m.tx + m.a * x1 + m.c * y1, m.ty + m.b * x1 + m.d * y1},
                                      {m.tx + m.a * x0 + m.c * y1, m.ty + m.b * x0 + m.d * y1}};
        float left, top, right, bottom;
        if (!rects::boxInside(corner, left, top, right, bottom)) continue;
        // Whole pixels inside, and one more in: a software copy lands up to
        // a pixel off its exact place.
        SDL_Rect out;
        out.x = std::max(0, static_cast<int>(std::ceil(left)) + 1);
        out.y = std::max(0, static_cast<int>(std::ceil(top)) + 1);
        out.w = std::min(outW_, static_cast<int>(std::floor(right)) - 1) - out.x;
        out.h = std::min(outH_, static_cast<int>(std::floor(bottom)) - 1) - out.y;
        if (out.w >= kLeastHiding && out.h >= kLeastHiding) opaqueAbove_.push_back(out);
    }
}

void SdlRenderer::joinShownCells(const Uploaded& up) const {
    up.parts = up.cover.shown;
    up.partsJoined = true;
    // The software renderer's copies cost their pixels, not tiles.
    if (!software_) rects::joinShownCells(up.parts);
}

// Where a picture drawn a texel a pixel puts its texels: the output column
// of texel column t is x0 + t, or x0 - 1 - t mirrored (rows the same way).
struct SdlRenderer::TexelPlacement {
    int x0, y0;
    bool mirrorX, mirrorY;
    SDL_Rect toOutput(int tx0, int ty0, int tx1, int ty1) const {
        int left = mirrorX ? x0 - tx1 : x0 + tx0, top = mirrorY ? y0 - ty1 : y0 + ty0;
        return SDL_Rect{left, top, tx1 - tx0, ty1 - ty0};
    }
    PictureRect toTexels(const SDL_Rect& r) const {
        int tx = mirrorX ? x0 - (r.x + r.w) : r.x - x0, ty = mirrorY ? y0 - (r.y + r.h) : r.y - y0;
        return PictureRect{tx, ty, r.w, r.h};
    }
};

bool SdlRenderer::drawShownPieces(Sprite* sprite, const Uploaded& up, const AffineTransform& m,
                                  size_t hiddenBy, SDL_BlendMode blend) {
    const PictureCover& cover = up.cover;
    const Texture& texture = *sprite->textureRef();
    if (!cover.known || cover.imageW != texture.width || cover.imageH != texture.height)
        return false;
    const int w = cover.imageW, h = cover.imageH;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    TexelPlacement place{};
    if (software_) {
        // A copy: unmirrored, its place truncated towards zero (so not left
        // of or above the output, where that would round the other way).
        const float left = std::min(m.tx, m.tx + m.a * fw), top = std::min(m.ty, m.ty + m.d * fh);
        if (left < 0 || top < 0) return false;
        place = TexelPlacement{static_cast<int>(left), static_cast<int>(top), false, false};
    } else {
        place.mirrorX = (m.a < 0) != sprite->isFlippedX();
        place.mirrorY = (m.d > 0) != sprite->isFlippedY();
        const int left = static_cast<int>(std::min(m.tx, m.tx + m.a * fw));
        const int top = static_cast<int>(std::min(m.ty, m.ty + m.d * fh));
        place.x0 = place.mirrorX ? left + w : left;
        place.y0 = place.mirrorY ? top + h : top;
    }
    // The shown cells, or else the visible rectangle and a texel round it.
    const PictureRect visible{std::max(0, cover.x - 1), std::max(0, cover.y - 1),
                              std::min(w, cover.x + cover.w + 1) - std::max(0, cover.x - 1),
                              std::min(h, cover.y + cover.h + 1) - std::max(0, cover.y - 1)};
    if (!up.partsJoined) joinShownCells(up);
    const PictureRect* parts = up.parts.empty() ? &visible : up.parts.data();
    const size_t partCount = up.parts.empty() ? 1 : up.parts.size();
    const SDL_Rect output = drawArea();
    Color3B c = sprite->getColor();
    if (software_) {
        SDL_SetTextureColorMod(up.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(up.texture, sprite->getOpacity());
        SDL_SetTextureBlendMode(up.texture, blend);
        batch_.flush();
    } else {
        sampleNearest(up, true);
        batch_.use(up.texture, blend);
    }
    const SDL_Color color{c.r, c.g, c.b, sprite->getOpacity()};
    for (size_t i = 0; i < partCount; ++i) {
        const PictureRect& part = parts[i];
        SDL_Rect onOutput = place.toOutput(part.x, part.y, part.x + part.w, part.y + part.h);
        if (!SDL_IntersectRect(&onOutput, &output, &onOutput)) continue;
        for (const SDL_Rect& piece :
             cutter_.showing(onOutput, opaqueAbove_.data(), hiddenBy, software_)) {
            const PictureRect t = place.toTexels(piece);
            if (countingPixels_) stats_.pixelsDrawn += static_cast<double>(piece.w) * piece.h;
            if (software_) {
                const SDL_Rect src{t.x, t.y, t.w, t.h};
                const float left = std::min(m.tx, m.tx + m.a * fw);
                const float top = std::min(m.ty, m.ty + m.d * fh);
                const SDL_FRect dst{left + static_cast<float>(t.x), top + static_cast<float>(t.y),
                                    static_cast<float>(t.w), static_cast<float>(t.h)};
                SDL_RenderCopyExF(renderer_, up.texture, &src, &dst, 0, nullptr, SDL_FLIP_NONE);
                ++stats_.copies;
                continue;
            }
            // Picture points from the bottom left (as mirrored) and the texel
            // edges they show, for the quad's corners.
            const int tx0 = t.x, tx1 = t.x + t.w, ty0 = t.y, ty1 = t.y + t.h;
            const bool fx = sprite->isFlippedX(), fy = sprite->isFlippedY();
            const float lx0 = static_cast<float>(fx ? w - tx1 : tx0);
            const float lx1 = static_cast<float>(fx ? w - tx0 : tx1);
            const float ly0 = static_cast<float>(fy ? ty0 : h - ty1);
            const float ly1 = static_cast<float>(fy ? ty1 : h - ty0);
            const float u0 = static_cast<float>(fx ? tx1 : tx0) / fw;
            const float u1 = static_cast<float>(fx ? tx0 : tx1) / fw;
            const float vBottom = static_cast<float>(fy ? ty0 : ty1) / fh;
            const float vTop = static_cast<float>(fy ? ty1 : ty0) / fh;
            const SDL_FPoint corner[4] = {{m.tx + m.a * lx0, m.ty + m.d * ly0},
                                          {m.tx + m.a * lx1, m.ty + m.d * ly0},
                                          {m.tx + m.a * lx1, m.ty + m.d * ly1},
                                          {m.tx + m.a * lx0, m.ty + m.d * ly1}};
            const SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
            batch_.add(corner, uv, color);
        }
    }
    return true;
}

void SdlRenderer::drawSprite(Sprite* sprite, const Uploaded& up, const AffineTransform& m,
                             size_t hiddenBy) {
    const TextureRef& texture = sprite->textureRef();
    SDL_Texture* uploaded = up.texture;
    if (!uploaded) return;
    const PictureCover& cover = up.cover;
    if (cover.known && (cover.w <= 0 || cover.h <= 0)) return;  // wholly transparent
    float w = static_cast<float>(texture->width);
    float h = static_cast<float>(texture->height);
    // Corners from the transform's columns: cheaper than four full products.
    float ax = m.a * w, ay = m.b * w, cx = m.c * h, cy = m.d * h;
    SDL_FPoint corner[4] = {{m.tx, m.ty},
                            {m.tx + ax, m.ty + ay},
                            {m.tx + ax + cx, m.ty + ay + cy},
                            {m.tx + cx, m.ty + cy}};
    float u0 = sprite->isFlippedX() ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float vBottom = sprite->isFlippedY() ? 0.0f : 1.0f, vTop = 1.0f - vBottom;
    SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    Color3B c = sprite->getColor();
    // An opaque picture at full opacity replaces what is under it: blending
    // would only cost fill rate, for the same pixels.
    const SDL_BlendMode blend = cover.known && cover.opaque && sprite->getOpacity() == 255
                                    ? SDL_BLENDMODE_NONE
                                    : SDL_BLENDMODE_BLEND;
    // SDL's software renderer mis-draws (and, for a picture as large as the
    // output, crashes in) big textured triangles; an unturned sprite is a
    // plain copy there, which is also faster.
    if (software_ && std::fabs(ay) < 1e-3f && std::fabs(cx) < 1e-3f) {
        const bool unmirrored =
            (ax < 0) == sprite->isFlippedX() && (cy > 0) == sprite->isFlippedY();
        if (unmirrored && std::fabs(ax) == w && std::fabs(cy) == h &&
            drawShownPieces(sprite, up, m, hiddenBy, blend))
            return;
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
        const bool scaled = std::fabs(ax) != w || std::fabs(cy) != h;
        const SDL_Rect& in = sceneClip_;
        const bool unclipped = scaled && sceneClipped_ &&
                               (dst.x < in.x || dst.y < in.y || dst.x + dst.w > in.x + in.w ||
                                dst.y + dst.h > in.y + in.h);
        const SDL_Rect output{0, 0, outW_, outH_};
        if (unclipped) SDL_RenderSetClipRect(renderer_, nullptr);
        countPixels(box, unclipped ? &output : nullptr);
        SDL_SetTextureColorMod(uploaded, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(uploaded, sprite->getOpacity());
        SDL_SetTextureBlendMode(uploaded, blend);
        SDL_RenderCopyExF(renderer_, uploaded, nullptr, &dst, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        ++stats_.copies;
        if (unclipped) SDL_RenderSetClipRect(renderer_, &sceneClip_);
        return;
    }
    // A picture unturned and unscaled on whole pixels puts each texel's centre
    // on a pixel's: filtering would give the very same pixels, at about half
    // again the fill cost where GL is drawn in software. Sampled from the
    // nearest texel, any quad over a part of it gives its texels exactly.
    const bool texelAPixel = std::fabs(ay) < 1e-3f && std::fabs(cx) < 1e-3f && std::fabs(ax) == w &&
                             std::fabs(cy) == h && m.tx == std::floor(m.tx) &&
                             m.ty == std::floor(m.ty);
    if (texelAPixel && ay == 0 && cx == 0 && drawShownPieces(sprite, up, m, hiddenBy, blend))
        return;
    // Triangles over a part of a filtered picture would interpolate its
    // texture points otherwise than over the whole, a level off here and
    // there: they cover the whole.
    // Elsewhere both renderers are kept off the picture's transparent margins
    // by clipping: the same triangles, so the very same pixels where they draw.
    SDL_Rect clip;
    const bool clipped = clipToVisible(cover, m, w, h, clip);
    if (clipped) {
        const SDL_Rect area = drawArea();
        if (!SDL_IntersectRect(&clip, &area, &clip)) return;
        batch_.flush();
        SDL_RenderSetClipRect(renderer_, &clip);
    }
    countPixels(corner, clipped ? &clip : nullptr);
    sampleNearest(up, texelAPixel);
    batch_.use(uploaded, blend);
    SDL_Color color{c.r, c.g, c.b, sprite->getOpacity()};
    // A quarter turn: the picture's x axis runs along the output's y axis.
    bool quarterTurn = std::fabs(ax) < 1e-3f && std::fabs(cy) < 1e-3f;
    if (quarterTurn) {
        batch_.addUnshared(corner, uv, color);
    } else {
        batch_.add(corner, uv, color);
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

void SdlRenderer::fillBlack(float alpha) {
    batch_.flush();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, unitToByte(alpha));
    SDL_RenderFillRect(renderer_, nullptr);
    if (countingPixels_) stats_.pixelsDrawn += static_cast<double>(outW_) * outH_;
}

}  // namespace engine
