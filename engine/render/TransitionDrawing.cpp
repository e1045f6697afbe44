// The six scene transitions, drawn from the two scenes rendered into textures.
#include <algorithm>
#include <cmath>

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

void SdlRenderer::copyWhole(SDL_Texture* texture) {
    batch_.flush();
    if (texture == sceneTarget_) sampleTarget(true);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
    if (countingPixels_) stats_.pixelsDrawn += static_cast<double>(outW_) * outH_;
    batch_.countCall();
}

void SdlRenderer::fillBlack(float alpha) {
    batch_.flush();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, unitToByte(alpha));
    SDL_RenderFillRect(renderer_, nullptr);
    if (countingPixels_) stats_.pixelsDrawn += static_cast<double>(outW_) * outH_;
}

void SdlRenderer::drawTextured(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                               const std::vector<int>& indices, SDL_BlendMode blend, bool whole) {
    if (vertices.empty() || indices.empty()) return;
    batch_.flush();
    // Drawn a texel a pixel, filtering would give the same pixels for about
    // half again the fill where GL is drawn in software.
    if (texture == sceneTarget_) sampleTarget(whole);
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

// The outgoing scene shows as it was when the transition started: drawn
// once into the target then, and that still picture drawn in every frame,
// rather than the scene drawn again into the target a frame. At the very
// start the old scene covers the whole output, opaque, in every kind: the
// new one is not drawn then, so the frame that builds it does not also wait
// for its pictures.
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

// Into black with the old scene, out of it with the new one. The old one's
// still picture darkened by its colour is the same as black blended over it,
// at a copy's cost.
void SdlRenderer::drawFade(const TransitionState& state, float t) {
    if (t < 0.5f) {
        SDL_Texture* old = targets_ ? outgoingStill(state) : nullptr;
        if (!old) {
            drawScene(state.outgoing);
            fillBlack(t * 2);
            return;
        }
        const Uint8 light = static_cast<Uint8>(255 - unitToByte(t * 2));
        SDL_SetTextureColorMod(old, light, light, light);
        copyWhole(old);
        SDL_SetTextureColorMod(old, 255, 255, 255);
    } else {
        drawScene(state.incoming);
        fillBlack((1 - t) * 2);
    }
}

// The new scene whole, the old one's still picture faded over it.
void SdlRenderer::drawCrossFade(const TransitionState& state, float t) {
    SDL_Texture* old = outgoingStill(state);
    if (!old) return drawScene(state.incoming);
    if (t <= 0) return copyWhole(old);
    drawScene(state.incoming);
    const float w = static_cast<float>(outW_), h = static_cast<float>(outH_);
    warpedGrid(
        1, 1, w, h,
        [](float x, float y) {
            return SDL_FPoint{x, y};
        },
        alphaByte(1 - t), scratchVertices_, scratchIndices_);
    drawTextured(old, scratchVertices_, scratchIndices_, SDL_BLENDMODE_BLEND, true);
}

// The old scene turns away to edge-on during the first half (its still
// picture); the new one turns in from edge-on during the second, drawn into
// the target a frame as it goes on.
void SdlRenderer::drawFlip(const TransitionState& state, float t, const FlipShape& shape) {
    bool firstHalf = t < 0.5f;
    SDL_Texture* face =
        firstHalf ? outgoingStill(state) : sceneToTarget(state.incoming, TargetUse::COPIED);
    if (!face) return drawScene(state.incoming);
    if (t <= 0) return copyWhole(face);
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

// The old scene's tiles shrink and fade, the top row first. The rows that
// have not begun cover the new scene whole: it is drawn only above them, and
// they are copied, not blended.
void SdlRenderer::drawFadeDown(const TransitionState& state, float t) {
    SDL_Texture* old = outgoingStill(state);
    if (!old) return drawScene(state.incoming);
    if (t <= 0) return copyWhole(old);
    const float w = static_cast<float>(outW_), h = static_cast<float>(outH_);
    const float tileW = w / kTileColumns, tileH = h / kTileRows;
    auto fadedOf = [t](int row) {
        return std::clamp((t * (kTileRows + kTileSpread) - static_cast<float>(row)) / kTileSpread,
                          0.0f, 1.0f);
    };
    // Rows fade in order: those from `begun` on are still whole.
    int begun = 0;
    while (begun < kTileRows && fadedOf(begun) > 0) ++begun;
    const int wholeTop = static_cast<int>(std::lround(begun * tileH));
    if (begun > 0) {
        const SDL_Rect above{0, 0, outW_, std::min(outH_, wholeTop + 1)};
        drawScene(state.incoming, &above);
    }
    std::vector<SDL_Vertex>& vertices = scratchVertices_;
    std::vector<int>& indices = scratchIndices_;
    vertices.clear();
    indices.clear();
    for (int row = 0; row < begun; ++row) {
        float faded = fadedOf(row);
        if (faded >= 1) continue;
        float keep = 1 - faded;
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
    if (begun < kTileRows) {
        const float top = begun * tileH;
        const float v = static_cast<float>(begun) / kTileRows;
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Vertex whole[4] = {{{0, top}, white, {0, v}},
                                     {{w, top}, white, {1, v}},
                                     {{w, h}, white, {1, 1}},
                                     {{0, h}, white, {0, 1}}};
        vertices.assign(whole, whole + 4);
        indices.assign({0, 1, 2, 0, 2, 3});
        drawTextured(old, vertices, indices, SDL_BLENDMODE_NONE, true);
    }
}

// A hand turns clockwise from twelve o'clock; the old scene stays where it
// has not passed yet: a fan from the centre over the angles from the hand
// round to twelve. The new scene is drawn only within the box round what the
// hand has passed; the fan covers the rest.
void SdlRenderer::drawRadialWipe(const TransitionState& state, float t) {
    SDL_Texture* old = outgoingStill(state);
    if (!old) return drawScene(state.incoming);
    if (t <= 0) return copyWhole(old);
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
    const SDL_FPoint handEnd = onEdge(hand);
    const SDL_FPoint corners[4] = {{w, 0}, {w, h}, {0, h}, {0, 0}};
    std::vector<SDL_FPoint> rim;
    rim.push_back(handEnd);
    float x0 = std::min(cx, handEnd.x), x1 = std::max(cx, handEnd.x);
    float y0 = 0, y1 = std::max(cy, handEnd.y);
    for (const SDL_FPoint& corner : corners) {
        if (angleOf(corner.x, corner.y) > hand) {
            rim.push_back(corner);
        } else {
            x0 = std::min(x0, corner.x), x1 = std::max(x1, corner.x);
            y1 = std::max(y1, corner.y);
        }
    }
    rim.push_back(SDL_FPoint{cx, 0});
    // A pixel more each way: the fan's edges round to either side.
    const int left = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int right = std::min(outW_, static_cast<int>(std::ceil(x1)) + 1);
    const int bottom = std::min(outH_, static_cast<int>(std::ceil(y1)) + 1);
    const SDL_Rect passed{left, static_cast<int>(y0), right - left, bottom};
    drawScene(state.incoming, &passed);
    if (t >= 1) return;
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
    drawTextured(old, vertices, indices, SDL_BLENDMODE_NONE, true);
}

}  // namespace engine
