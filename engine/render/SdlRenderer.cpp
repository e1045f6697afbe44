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

#ifndef PINWHEEL_UPLOAD_BUDGET
#define PINWHEEL_UPLOAD_BUDGET (4u << 20)
#endif

namespace engine {

const size_t SdlRenderer::kDefaultUploadBudget = PINWHEEL_UPLOAD_BUDGET;

namespace {

enum class Kind { OTHER, SPRITE, COLOR_LAYER, PARTICLES };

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

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), batch_(renderer) {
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
    if (targets_ && sceneToTarget(nullptr, 0, true)) {
        destinations.push_back(sceneTargets_[0]);
        textures.push_back(sceneTargets_[0]);
    }
    const SDL_Color c{255, 255, 255, 128};
    const SDL_Vertex pixel[3] = {{{0, 0}, c, {0, 0}}, {{1, 0}, c, {1, 0}}, {{0, 1}, c, {0, 1}}};
    for (SDL_Texture* destination : destinations) {
        SDL_SetRenderTarget(renderer_, destination);
        for (SDL_BlendMode blend : blends) {
            for (SDL_Texture* t : textures) {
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
    for (SDL_Texture* t : textures) {
        if (t != sceneTargets_[0]) SDL_DestroyTexture(t);
    }
    releaseTargets();
    if (finishFrame_) finishFrame_();
}

SdlRenderer::~SdlRenderer() {
    forgetTextures();
}

void SdlRenderer::forgetTextures() {
    batch_.forgetTexture();
    lastId_ = 0;
    for (auto& entry : uploaded_) {
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    }
    uploaded_.clear();
    releaseTargets();
}

void SdlRenderer::releaseTargets() {
    batch_.forgetTexture();
    for (SDL_Texture*& target : sceneTargets_) {
        if (target) SDL_DestroyTexture(target);
        target = nullptr;
    }
}

void SdlRenderer::recreateTextures() {
    std::vector<TextureRef> held;
    for (const auto& entry : uploaded_) {
        if (TextureRef texture = entry.second.source.lock()) held.push_back(std::move(texture));
    }
    forgetTextures();
    for (const TextureRef& texture : held) textureFor(texture);
}

void SdlRenderer::dropReleasedTextures() {
    // Only after the image service released something (or is another one):
    // the walk costs cache misses at the start of every frame otherwise.
    ImageSource* source = &images();
    if (source == seenSource_ && source->releases() == seenReleases_) return;
    seenSource_ = source;
    seenReleases_ = source->releases();
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        if (it->second.source.expired()) {
            batch_.forgetTexture();
            lastId_ = 0;
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::noteHeldPictures() {
    ImageSource& source = images();
    if (&source == aheadSource_ && source.loads() == seenLoads_) return;
    aheadSource_ = &source;
    seenLoads_ = source.loads();
    ahead_.clear();
    for (const TextureRef& texture : source.held()) {
        if (!uploaded_.count(texture->id)) ahead_.push_back(texture);
    }
}

bool SdlRenderer::incomingShowsNext() const {
    const TransitionState& transition = Director::getInstance()->getTransitionState();
    if (transition.kind == TransitionKind::NONE || !transition.incoming) return false;
    // Through black, or a flip: the new scene shows from half way.
    switch (transition.kind) {
        case TransitionKind::FADE:
            return false;
        case TransitionKind::FLIP_X:
        case TransitionKind::FLIP_ANGULAR:
            return !targets_;  // without targets the new scene is drawn alone
        default:
            return true;
    }
}

size_t SdlRenderer::bytesToUpload() {
    noteHeldPictures();
    size_t bytes = 0;
    for (const auto& held : ahead_) {
        TextureRef texture = held.lock();
        if (texture && !uploaded_.count(texture->id)) bytes += texture->bytes();
    }
    return bytes;
}

void SdlRenderer::uploadAhead(bool waitForDecoding) {
    noteHeldPictures();
    // A transition that shows its new scene from its second frame (a
    // cross-fade, a wipe) waits for decoding while more than a budget's worth
    // is to go: the next frame would otherwise upload all it shows at once.
    if (incomingShowsNext() && bytesToUpload() > uploadBudget_) waitForDecoding = true;
    ImageSource& source = images();
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        TextureRef texture = it->lock();
        if (!texture || uploaded_.count(texture->id)) {
            it = ahead_.erase(it);
            continue;
        }
        const bool fits =
            stats_.uploadBytes == 0 || stats_.uploadBytes + texture->bytes() <= uploadBudget_;
        // Still decoding: the next frame looks again, and a frame that shows
        // something never waits for it.
        if (!fits || (!waitForDecoding && !source.pixelsReady(*texture))) {
            ++it;
            continue;
        }
        textureFor(texture);
        it = ahead_.erase(it);
    }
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
    dropReleasedTextures();
    batch_.resetCounters();
    stats_.held = holding;
    stats_.uploadBytes = 0;
    stats_.pixelsDrawn = 0;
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
        // The transition target is kept only while one runs; the next makes it again.
        if (sceneTargets_[0] || sceneTargets_[1]) releaseTargets();
        if (Scene* scene = director->getRunningScene()) drawScene(scene);
    }
    batch_.flush();
    uploadAhead(holding);
    stats_.drawCalls = batch_.drawCalls() + stats_.copies;
    stats_.quads = batch_.quads() + stats_.copies;
    stats_.outputPixels = outW_ * outH_;
    stats_.drawMs = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                    static_cast<double>(SDL_GetPerformanceFrequency());
}

double SdlRenderer::Stats::overdraw() const {
    return outputPixels > 0 ? pixelsDrawn / outputPixels : 0;
}

void SdlRenderer::countPixels(const SDL_FPoint c[4], const SDL_Rect* within) {
    if (!countingPixels_) return;
    const SDL_Rect output{0, 0, outW_, outH_};
    const SDL_Rect& b = within ? *within : output;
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

size_t SdlRenderer::textureBytes() const {
    size_t bytes = 0;
    for (const auto& entry : uploaded_) bytes += entry.second.bytes;
    return bytes;
}

size_t SdlRenderer::targetBytes() const {
    size_t bytes = 0;
    for (SDL_Texture* target : sceneTargets_) {
        if (target) bytes += static_cast<size_t>(targetW_) * targetH_ * 4;
    }
    return bytes;
}

void SdlRenderer::drawScene(Node* scene) {
    if (!scene) return;
    if (outW_ <= 0) beginOutput();
    // Design points (bottom-left origin) to output pixels (top-left origin),
    // each axis stretched on its own.
    AffineTransform toPixels{static_cast<float>(outW_) / designW_,  0, 0,
                             -static_cast<float>(outH_) / designH_, 0, static_cast<float>(outH_)};
    visit(scene, toPixels);
}

void SdlRenderer::visit(Node* root, const AffineTransform& rootToPixels) {
    auto enter = [](Node* node, const AffineTransform& parentToPixels, AffineTransform& toPixels) {
        if (!node->isVisible() || node->getScaleX() == 0 || node->getScaleY() == 0) return false;
        toPixels = parentToPixels * node->getNodeToParentTransform();
        return true;
    };
    auto at = [this](Node* node, const AffineTransform& toPixels) {
        switch (kindOf(node)) {
            case Kind::SPRITE:
                drawSprite(static_cast<Sprite*>(node), toPixels);
                break;
            case Kind::COLOR_LAYER:
                drawColorLayer(static_cast<LayerColor*>(node), toPixels);
                break;
            case Kind::PARTICLES:
                drawParticles(static_cast<ParticleSystem*>(node), toPixels);
                break;
            case Kind::OTHER:
                break;
        }
    };
    // The root's own transform is applied by enter(), from the parent's.
    walkInDrawOrder(root, rootToPixels, enter, at);
}

namespace {

// The visible part of a picture copied a pixel a texel, unturned and
// unmirrored: its rectangle in the picture with a texel round it (linear
// filtering reaches that far) and where that lands on the output. False when
// the whole picture must go: the copy is scaled or mirrored (SDL rounds a
// part of those otherwise than the whole), lies partly left of or above the
// output (SDL truncates a copy's place towards zero), or nothing is left out.
bool visiblePart(const PictureCover& cover, const SDL_FRect& whole, SDL_Rect& src, SDL_FRect& dst) {
    if (!cover.known || whole.x < 0 || whole.y < 0) return false;
    if (whole.w != static_cast<float>(cover.imageW) || whole.h != static_cast<float>(cover.imageH))
        return false;
    int x0 = std::max(0, cover.x - 1), y0 = std::max(0, cover.y - 1);
    int x1 = std::min(cover.imageW, cover.x + cover.w + 1);
    int y1 = std::min(cover.imageH, cover.y + cover.h + 1);
    if (x0 == 0 && y0 == 0 && x1 == cover.imageW && y1 == cover.imageH) return false;
    src = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    dst = SDL_FRect{whole.x + static_cast<float>(x0), whole.y + static_cast<float>(y0),
                    static_cast<float>(src.w), static_cast<float>(src.h)};
    return true;
}

}  // namespace

void SdlRenderer::drawSprite(Sprite* sprite, const AffineTransform& m) {
    const TextureRef& texture = sprite->textureRef();
    if (!texture || sprite->getOpacity() == 0) return;
    const Uploaded& up = uploadedFor(texture);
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
        batch_.flush();
        SDL_FRect dst{std::min(m.tx, m.tx + ax), std::min(m.ty, m.ty + cy), std::fabs(ax),
                      std::fabs(cy)};
        int flip = SDL_FLIP_NONE;
        if ((ax < 0) != sprite->isFlippedX()) flip |= SDL_FLIP_HORIZONTAL;
        if ((cy > 0) != sprite->isFlippedY()) flip |= SDL_FLIP_VERTICAL;
        SDL_Rect partSrc;
        SDL_FRect partDst;
        const bool part = flip == SDL_FLIP_NONE && visiblePart(cover, dst, partSrc, partDst);
        if (part) dst = partDst;
        const SDL_FPoint box[4] = {{dst.x, dst.y},
                                   {dst.x + dst.w, dst.y},
                                   {dst.x + dst.w, dst.y + dst.h},
                                   {dst.x, dst.y + dst.h}};
        countPixels(box);
        SDL_SetTextureColorMod(uploaded, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(uploaded, sprite->getOpacity());
        SDL_SetTextureBlendMode(uploaded, blend);
        SDL_RenderCopyExF(renderer_, uploaded, part ? &partSrc : nullptr, &dst, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        ++stats_.copies;
        return;
    }
    // Triangles over a part of the picture would interpolate its texture
    // points otherwise than over the whole, a level off here and there: they
    // cover the whole.
    // Elsewhere the GPU is kept off the picture's transparent margins by
    // clipping: the same triangles, so the very same pixels where it draws.
    SDL_Rect clip;
    const bool clipped = !software_ && clipToVisible(cover, m, w, h, clip);
    if (clipped) {
        batch_.flush();
        SDL_RenderSetClipRect(renderer_, &clip);
    }
    countPixels(corner, clipped ? &clip : nullptr);
    // A picture unturned and unscaled on whole pixels puts each texel's centre
    // on a pixel's: filtering would give the very same pixels, at about half
    // again the fill cost where GL is drawn in software.
    const bool texelAPixel = std::fabs(ay) < 1e-3f && std::fabs(cx) < 1e-3f && std::fabs(ax) == w &&
                             std::fabs(cy) == h && m.tx == std::floor(m.tx) &&
                             m.ty == std::floor(m.ty);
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
        SDL_RenderSetClipRect(renderer_, nullptr);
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
    SDL_Texture* texture = system->textureRef() ? textureFor(system->textureRef()) : nullptr;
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

SDL_Texture* SdlRenderer::upload(SDL_Surface* surface, const std::string& name) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) {
        log("render: cannot upload \"%s\": %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

const SdlRenderer::Uploaded& SdlRenderer::uploadedFor(const TextureRef& texture) {
    // Pictures come in runs (a row of buttons, a screen's decorations).
    if (texture->id == lastId_) return *lastUploaded_;
    auto it = uploaded_.find(texture->id);
    if (it == uploaded_.end()) {
        // Tried once a load: a picture without pixels is not drawn, and not asked for every frame.
        Uploaded& entry = uploaded_[texture->id];
        entry.source = texture;
        if (SDL_Surface* pixels = images().pixels(*texture)) {
            entry.cover = images().cover(*texture);
            entry.texture = upload(pixels, texture->file);
            if (entry.texture) {
                entry.bytes = texture->bytes();
                stats_.uploadBytes += entry.bytes;
                images().uploaded(*texture);
            }
        }
        it = uploaded_.find(texture->id);
    }
    // Entries of an unordered map stay where they are until erased, and an
    // erase forgets this one (lastId_ = 0).
    lastId_ = texture->id;
    lastUploaded_ = &it->second;
    return it->second;
}

void SdlRenderer::fillBlack(float alpha) {
    batch_.flush();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, unitToByte(alpha));
    SDL_RenderFillRect(renderer_, nullptr);
    if (countingPixels_) stats_.pixelsDrawn += static_cast<double>(outW_) * outH_;
}

}  // namespace engine
