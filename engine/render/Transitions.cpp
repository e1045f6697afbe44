// The six scene transitions, drawn from the two scenes rendered into textures.
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Layer.h"
#include "engine/render/SdlRenderer.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Eye distance of the flips, in design points: far enough that the near edge
// does not balloon at the side of the screen.
constexpr float kEyeDistance = 1600.0f;
// The tile fade's grid (tiles about 64 points square) and how many rows fade
// at the same time.
constexpr int kTileColumns = 16;
constexpr int kTileRows = 12;
constexpr float kTileSpread = 4.0f;

Uint8 alphaByte(float unit) {
    return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

// A grid of the whole texture, each point moved by `place` (which takes and
// gives output pixels); fine enough that the affine mapping inside each cell
// hides the missing perspective correction.
template <class Place>
void warpedGrid(int columns, int rows, float w, float h, Place place, Uint8 alpha,
                std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    vertices.clear();
    indices.clear();
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            float u = static_cast<float>(c) / columns, v = static_cast<float>(r) / rows;
            SDL_FPoint at = place(u * w, v * h);
            vertices.push_back(SDL_Vertex{at, SDL_Color{255, 255, 255, alpha}, SDL_FPoint{u, v}});
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            int i = r * (columns + 1) + c;
            int quad[6] = {i, i + 1, i + columns + 2, i, i + columns + 2, i + columns + 1};
            indices.insert(indices.end(), quad, quad + 6);
        }
    }
}

}  // namespace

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
        targetW_ = outW_;
        targetH_ = outH_;
        targetFormat_ = format;
    }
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

void SdlRenderer::drawTextured(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                               const std::vector<int>& indices, SDL_BlendMode blend) {
    if (vertices.empty() || indices.empty()) return;
    batch_.flush();
    countPixels(vertices, indices);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
    batch_.countCall();
}

// How a flip turns: the axis in design points (y up) and the grid the
// texture is warped on.
struct SdlRenderer::FlipShape {
    float axisX, axisY;
    int columns, rows;
};

// At the very start the old scene covers the whole output, opaque, in every
// kind: the new one is not drawn then, so the frame that builds it does not
// also wait for its pictures.
void SdlRenderer::drawTransition(const TransitionState& state) {
    const float t = std::clamp(state.progress, 0.0f, 1.0f);
    // Vertical for the horizontal flip, the rising diagonal for the angular one.
    static const FlipShape kFlipX{0, 1, 32, 8};
    static const FlipShape kFlipAngular{std::sqrt(0.5f), std::sqrt(0.5f), 24, 24};

    // Without render targets only the fade can be drawn as it should.
    if (state.kind != TransitionKind::FADE && !targets_) {
        drawScene(state.incoming);
        return;
    }

    switch (state.kind) {
        case TransitionKind::NONE:
            drawScene(state.incoming);
            return;
        case TransitionKind::FADE:
            drawFade(state, t);
            return;
        case TransitionKind::CROSS_FADE:
            drawCrossFade(state, t);
            return;
        case TransitionKind::FLIP_X:
            drawFlip(state, t, kFlipX);
            return;
        case TransitionKind::FLIP_ANGULAR:
            drawFlip(state, t, kFlipAngular);
            return;
        case TransitionKind::FADE_DOWN:
            drawFadeDown(state, t);
            return;
        case TransitionKind::PROGRESS_RADIAL_CW:
            drawRadialWipe(state, t);
            return;
    }
}

SDL_Texture* SdlRenderer::outgoingOverIncoming(const TransitionState& state, float t) {
    SDL_Texture* old = sceneToTarget(state.outgoing, TargetUse::BLENDED);
    if (!old || t > 0) drawScene(state.incoming);
    return old;
}

// Into black with the old scene, out of it with the new one.
void SdlRenderer::drawFade(const TransitionState& state, float t) {
    if (t < 0.5f) {
        drawScene(state.outgoing);
        fillBlack(t * 2);
    } else {
        drawScene(state.incoming);
        fillBlack((1 - t) * 2);
    }
}

void SdlRenderer::drawCrossFade(const TransitionState& state, float t) {
    SDL_Texture* old = outgoingOverIncoming(state, t);
    if (!old) return;
    const float w = static_cast<float>(outW_), h = static_cast<float>(outH_);
    warpedGrid(
        1, 1, w, h,
        [](float x, float y) {
            return SDL_FPoint{x, y};
        },
        alphaByte(1 - t), scratchVertices_, scratchIndices_);
    drawTextured(old, scratchVertices_, scratchIndices_, SDL_BLENDMODE_BLEND);
}

// The old scene turns away to edge-on during the first half; the new one
// turns in from edge-on during the second.
void SdlRenderer::drawFlip(const TransitionState& state, float t, const FlipShape& shape) {
    bool firstHalf = t < 0.5f;
    SDL_Texture* face =
        sceneToTarget(firstHalf ? state.outgoing : state.incoming, TargetUse::COPIED);
    if (!face) return;
    const float w = static_cast<float>(outW_), h = static_cast<float>(outH_);
    float angle = firstHalf ? t * 2 * (kPi / 2) : (t - 1) * 2 * (kPi / 2);
    float cosA = std::cos(angle), sinA = std::sin(angle);
    const float axisX = shape.axisX, axisY = shape.axisY;
    const float sx = w / designW_, sy = h / designH_;
    const float cx = designW_ / 2, cy = designH_ / 2;
    auto place = [&](float px, float py) {
        // Output pixels to design points about the centre (y up).
        float dx = px / sx - cx, dy = cy - py / sy;
        float along = dx * axisX + dy * axisY;
        float across = dx * axisY - dy * axisX;  // to the right of the axis
        float depth = across * sinA;             // away from the eye
        float f = kEyeDistance / (kEyeDistance + depth);
        float turned = across * cosA;
        float x = (along * axisX + turned * axisY) * f;
        float y = (along * axisY - turned * axisX) * f;
        return SDL_FPoint{(cx + x) * sx, (cy - y) * sy};
    };
    warpedGrid(shape.columns, shape.rows, w, h, place, 255, scratchVertices_, scratchIndices_);
    drawTextured(face, scratchVertices_, scratchIndices_, SDL_BLENDMODE_NONE);
}

// The old scene's tiles shrink and fade, the top row first.
void SdlRenderer::drawFadeDown(const TransitionState& state, float t) {
    SDL_Texture* old = outgoingOverIncoming(state, t);
    if (!old) return;
    const float w = static_cast<float>(outW_), h = static_cast<float>(outH_);
    std::vector<SDL_Vertex>& vertices = scratchVertices_;
    std::vector<int>& indices = scratchIndices_;
    vertices.clear();
    indices.clear();
    float tileW = w / kTileColumns, tileH = h / kTileRows;
    for (int row = 0; row < kTileRows; ++row) {
        float local = std::clamp(
            (t * (kTileRows + kTileSpread) - static_cast<float>(row)) / kTileSpread, 0.0f, 1.0f);
        if (local >= 1) continue;
        float keep = 1 - local;
        Uint8 alpha = alphaByte(keep);
        for (int col = 0; col < kTileColumns; ++col) {
            float midX = (col + 0.5f) * tileW, midY = (row + 0.5f) * tileH;
            float hw = tileW * keep / 2, hh = tileH * keep / 2;
            float u0 = col / static_cast<float>(kTileColumns);
            float u1 = (col + 1) / static_cast<float>(kTileColumns);
            float v0 = row / static_cast<float>(kTileRows);
            float v1 = (row + 1) / static_cast<float>(kTileRows);
            int base = static_cast<int>(vertices.size());
            SDL_Color color{255, 255, 255, alpha};
            vertices.push_back({{midX - hw, midY - hh}, color, {u0, v0}});
            vertices.push_back({{midX + hw, midY - hh}, color, {u1, v0}});
            vertices.push_back({{midX + hw, midY + hh}, color, {u1, v1}});
            vertices.push_back({{midX - hw, midY + hh}, color, {u0, v1}});
            int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            indices.insert(indices.end(), quad, quad + 6);
        }
    }
    drawTextured(old, vertices, indices, SDL_BLENDMODE_BLEND);
}

// A hand turns clockwise from twelve o'clock; the old scene stays where it
// has not passed yet: a fan from the centre over the angles from the hand
// round to twelve.
void SdlRenderer::drawRadialWipe(const TransitionState& state, float t) {
    SDL_Texture* old = outgoingOverIncoming(state, t);
    if (!old || t >= 1) return;
    const float w = static_cast<float>(outW_), h = static_cast<float>(outH_);
    const float cx = w / 2, cy = h / 2;
    auto onEdge = [&](float angle) {
        float dx = std::sin(angle), dy = -std::cos(angle);
        float reach = 1e30f;
        if (std::fabs(dx) > 1e-6f) reach = std::min(reach, cx / std::fabs(dx));
        if (std::fabs(dy) > 1e-6f) reach = std::min(reach, cy / std::fabs(dy));
        return SDL_FPoint{cx + dx * reach, cy + dy * reach};
    };
    auto angleOf = [&](float x, float y) {
        float a = std::atan2(x - cx, cy - y);
        return a < 0 ? a + 2 * kPi : a;
    };
    float hand = t * 2 * kPi;
    std::vector<SDL_FPoint> rim;
    rim.push_back(onEdge(hand));
    const SDL_FPoint corners[4] = {{w, 0}, {w, h}, {0, h}, {0, 0}};
    for (const SDL_FPoint& corner : corners) {
        if (angleOf(corner.x, corner.y) > hand) rim.push_back(corner);
    }
    rim.push_back(SDL_FPoint{cx, 0});
    std::vector<SDL_Vertex>& vertices = scratchVertices_;
    std::vector<int>& indices = scratchIndices_;
    vertices.clear();
    indices.clear();
    SDL_Color white{255, 255, 255, 255};
    vertices.push_back({{cx, cy}, white, {0.5f, 0.5f}});
    for (const SDL_FPoint& p : rim) vertices.push_back({p, white, {p.x / w, p.y / h}});
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
        int tri[3] = {0, i, i + 1};
        indices.insert(indices.end(), tri, tri + 3);
    }
    drawTextured(old, vertices, indices, SDL_BLENDMODE_NONE);
}

}  // namespace engine
