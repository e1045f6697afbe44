#include "engine/image/PictureCover.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

constexpr int kCell = 8;                 // texels a side of the finest grid cell
constexpr int kCoarsestCell = 32;        // beyond that the cells leave out too little
constexpr size_t kMostShown = 48;        // rectangles of shown cells, each a quad
constexpr size_t kSolidRects = 16;       // the largest opaque rectangles kept
constexpr int kLeastSolidTexels = 1024;  // smaller ones hide too little to look for

// A grid of cells over a picture, each marked or not.
struct Grid {
    int cols = 0, rows = 0, size = 0;  // size: texels a side of a cell
    std::vector<char> marked;          // row by row
    bool at(int c, int r) const { return marked[static_cast<size_t>(r) * cols + c] != 0; }
    // The same picture in cells twice as large: marked where any of four is.
    Grid coarser() const {
        Grid g{(cols + 1) / 2, (rows + 1) / 2, size * 2, {}};
        g.marked.assign(static_cast<size_t>(g.cols) * g.rows, 0);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (at(c, r)) g.marked[static_cast<size_t>(r / 2) * g.cols + c / 2] = 1;
            }
        }
        return g;
    }
};

PictureRect texelsOf(const Grid& g, int c0, int r0, int c1, int r1, int w, int h) {
    int x = c0 * g.size, y = r0 * g.size;
    return PictureRect{x, y, std::min(c1 * g.size, w) - x, std::min(r1 * g.size, h) - y};
}

// Rectangles of whole cells covering the marked ones: the runs along each
// row, a run joined to the one above it when both span the same columns.
std::vector<PictureRect> runsOf(const Grid& g, int w, int h) {
    struct Open {
        int c0, c1, r0;
    };
    std::vector<PictureRect> out;
    std::vector<Open> open, next;
    for (int r = 0; r <= g.rows; ++r) {
        next.clear();
        for (int c = 0; r < g.rows && c < g.cols;) {
            if (!g.at(c, r)) {
                ++c;
                continue;
            }
            int c0 = c;
            while (c < g.cols && g.at(c, r)) ++c;
            Open run{c0, c, r};
            for (const Open& above : open) {
                if (above.c0 == c0 && above.c1 == c) run.r0 = above.r0;
            }
            next.push_back(run);
        }
        for (const Open& above : open) {
            bool goesOn = false;
            for (const Open& run : next)
                goesOn = goesOn || (run.c0 == above.c0 && run.c1 == above.c1);
            if (!goesOn) out.push_back(texelsOf(g, above.c0, above.r0, above.c1, r, w, h));
        }
        open.swap(next);
    }
    return out;
}

// The largest rectangles of marked cells, one after another, each taken out
// of the grid before the next is looked for.
std::vector<PictureRect> largestOf(Grid g, int w, int h) {
    std::vector<PictureRect> out;
    std::vector<int> height(static_cast<size_t>(g.cols) + 1, 0);
    std::vector<int> stack;
    while (out.size() < kSolidRects) {
        long best = 0;
        int bc0 = 0, br0 = 0, bc1 = 0, br1 = 0;
        std::fill(height.begin(), height.end(), 0);
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.cols; ++c) height[c] = g.at(c, r) ? height[c] + 1 : 0;
            // Largest rectangle under the histogram of this row's columns.
            stack.clear();
            for (int c = 0; c <= g.cols; ++c) {
                while (!stack.empty() && height[stack.back()] >= height[c]) {
                    int top = height[stack.back()];
                    stack.pop_back();
                    int left = stack.empty() ? 0 : stack.back() + 1;
                    long area = static_cast<long>(top) * (c - left);
                    if (area > best) {
                        best = area;
                        bc0 = left;
                        bc1 = c;
                        br0 = r - top + 1;
                        br1 = r + 1;
                    }
                }
                stack.push_back(c);
            }
        }
        if (best == 0) break;
        PictureRect rect = texelsOf(g, bc0, br0, bc1, br1, w, h);
        if (static_cast<long>(rect.w) * rect.h < kLeastSolidTexels) break;
        out.push_back(rect);
        for (int r = br0; r < br1; ++r) {
            for (int c = bc0; c < bc1; ++c) g.marked[static_cast<size_t>(r) * g.cols + c] = 0;
        }
    }
    return out;
}

// The shown cells as few rectangles, in cells as fine as keeps them few;
// none when the visible rectangle alone would do nearly as well.
std::vector<PictureRect> shownOf(Grid g, const PictureCover& c) {
    for (;;) {
        std::vector<PictureRect> rects = runsOf(g, c.imageW, c.imageH);
        if (rects.size() <= kMostShown) {
            long area = 0;
            for (const PictureRect& r : rects) area += static_cast<long>(r.w) * r.h;
            if (area >= static_cast<long>(c.w) * c.h * 9 / 10) rects.clear();
            return rects;
        }
        if (g.size >= kCoarsestCell) return {};
        g = g.coarser();
    }
}

}  // namespace

PictureCover coverOf(SDL_Surface* surface) {
    PictureCover c;
    if (!surface) return c;
    c.known = true;
    c.imageW = c.w = surface->w;
    c.imageH = c.h = surface->h;
    const SDL_PixelFormat* f = surface->format;
    if (f->Amask == 0) {
        // No alpha channel: opaque unless a colour key or the palette says otherwise.
        c.opaque = !SDL_HasColorKey(surface);
        if (f->palette) {
            for (int i = 0; i < f->palette->ncolors; ++i)
                c.opaque = c.opaque && f->palette->colors[i].a == 255;
        }
        if (c.opaque && c.w > 0 && c.h > 0) c.solid.push_back(PictureRect{0, 0, c.w, c.h});
        return c;
    }
    if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return c;
    int left = surface->w, right = -1, top = surface->h, bottom = -1;
    bool opaque = true;
    Grid any{(surface->w + kCell - 1) / kCell, (surface->h + kCell - 1) / kCell, kCell, {}};
    any.marked.assign(static_cast<size_t>(any.cols) * any.rows, 0);
    Grid all = any;
    std::fill(all.marked.begin(), all.marked.end(), 1);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        const size_t cells = static_cast<size_t>(y / kCell) * any.cols;
        int first = -1, last = -1;
        for (int cx = 0; cx < any.cols; ++cx) {
            const int x0 = cx * kCell, x1 = std::min(x0 + kCell, surface->w);
            bool seen = false, full = true;
            for (int x = x0; x < x1; ++x) {
                Uint32 a = row[x] & f->Amask;
                full = full && a == f->Amask;
                if (a == 0) continue;
                if (first < 0) first = x;
                last = x;
                seen = true;
            }
            if (seen) any.marked[cells + cx] = 1;
            if (!full) all.marked[cells + cx] = 0;
            opaque = opaque && full;
        }
        if (first < 0) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    c.opaque = opaque;
    if (right < 0) {
        c.w = c.h = 0;
        return c;
    }
    c.x = left;
    c.y = top;
    c.w = right - left + 1;
    c.h = bottom - top + 1;
    if (opaque) {
        c.solid.push_back(PictureRect{0, 0, c.imageW, c.imageH});
        return c;
    }
    c.shown = shownOf(std::move(any), c);
    c.solid = largestOf(std::move(all), c.imageW, c.imageH);
    return c;
}

}  // namespace engine
