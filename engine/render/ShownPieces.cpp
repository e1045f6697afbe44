// Hiding what opaque pictures cover: the output rectangles that each picture
// drawn later replaces whole, and a picture drawn a texel a pixel as only the
// pieces of it that show.
#include <algorithm>
#include <cmath>

#include "engine/core/Sprite.h"
#include "engine/render/RectGeometry.h"
#include "engine/render/SdlRenderer.h"

namespace engine {
namespace {

// Rectangles drawn over a picture that are narrower or lower than this many
// pixels hide too little to cut it for.
constexpr int kLeastHiding = 8;

}  // namespace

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
    TexelPlacement place{};
    if (!placeTexels(sprite, up, m, place)) return false;
    if (!up.partsJoined) joinShownCells(up);
    // The shown cells, or else the visible rectangle and a texel round it.
    const int w = cover.imageW, h = cover.imageH;
    const PictureRect visible{std::max(0, cover.x - 1), std::max(0, cover.y - 1),
                              std::min(w, cover.x + cover.w + 1) - std::max(0, cover.x - 1),
                              std::min(h, cover.y + cover.h + 1) - std::max(0, cover.y - 1)};
    const PictureRect* parts = up.parts.empty() ? &visible : up.parts.data();
    const size_t partCount = up.parts.empty() ? 1 : up.parts.size();
    usePictureForPieces(sprite, up, blend);
    const SDL_Rect output = drawArea();
    for (size_t i = 0; i < partCount; ++i) {
        const PictureRect& part = parts[i];
        SDL_Rect onOutput = place.toOutput(part.x, part.y, part.x + part.w, part.y + part.h);
        if (!SDL_IntersectRect(&onOutput, &output, &onOutput)) continue;
        for (const SDL_Rect& piece :
             cutter_.showing(onOutput, opaqueAbove_.data(), hiddenBy, software_)) {
            if (countingPixels_) stats_.pixelsDrawn += static_cast<double>(piece.w) * piece.h;
            drawPiece(sprite, up, m, place.toTexels(piece));
        }
    }
    return true;
}

bool SdlRenderer::placeTexels(Sprite* sprite, const Uploaded& up, const AffineTransform& m,
                              TexelPlacement& place) const {
    const int w = up.cover.imageW, h = up.cover.imageH;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (software_) {
        // A copy: unmirrored, its place truncated towards zero (so not left
        // of or above the output, where that would round the other way).
        const float left = std::min(m.tx, m.tx + m.a * fw), top = std::min(m.ty, m.ty + m.d * fh);
        if (left < 0 || top < 0) return false;
        place = TexelPlacement{static_cast<int>(left), static_cast<int>(top), false, false};
        return true;
    }
    place.mirrorX = (m.a < 0) != sprite->isFlippedX();
    place.mirrorY = (m.d > 0) != sprite->isFlippedY();
    const int left = static_cast<int>(std::min(m.tx, m.tx + m.a * fw));
    const int top = static_cast<int>(std::min(m.ty, m.ty + m.d * fh));
    place.x0 = place.mirrorX ? left + w : left;
    place.y0 = place.mirrorY ? top + h : top;
    return true;
}

void SdlRenderer::usePictureForPieces(Sprite* sprite, const Uploaded& up, SDL_BlendMode blend) {
    if (software_) {
        const Color3B c = sprite->getColor();
        SDL_SetTextureColorMod(up.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(up.texture, sprite->getOpacity());
        SDL_SetTextureBlendMode(up.texture, blend);
        batch_.flush();
    } else {
        sampleNearest(up, true);
        batch_.use(up.texture, blend);
    }
}

void SdlRenderer::drawPiece(Sprite* sprite, const Uploaded& up, const AffineTransform& m,
                            const PictureRect& t) {
    const int w = up.cover.imageW, h = up.cover.imageH;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (software_) {
        const SDL_Rect src{t.x, t.y, t.w, t.h};
        const float left = std::min(m.tx, m.tx + m.a * fw);
        const float top = std::min(m.ty, m.ty + m.d * fh);
        const SDL_FRect dst{left + static_cast<float>(t.x), top + static_cast<float>(t.y),
                            static_cast<float>(t.w), static_cast<float>(t.h)};
        SDL_RenderCopyExF(renderer_, up.texture, &src, &dst, 0, nullptr, SDL_FLIP_NONE);
        ++stats_.copies;
        return;
    }
    // Picture points from the bottom left (as mirrored) and the texel edges
    // they show, for the quad's corners.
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
    const Color3B c = sprite->getColor();
    batch_.add(corner, uv, SDL_Color{c.r, c.g, c.b, sprite->getOpacity()});
}

}  // namespace engine
