/*
 * Works out which parts of a rectangle still show once others are drawn over it, and shapes them
 * to cross few tiles. PieceCutter::showing drives the cutting: it keeps the covers that overlap
 * the part, lets cutRound split the part round them through around, merges the result with
 * joinNeighbours and compares the ways by tilesCrossed. joinShownCells goes the other way and
 * merges a picture's cells into larger boxes where the same tile cost outweighs the added area.
 * boxInside stands apart and finds a rectangle that a quad surely covers.
 */
#include "engine/render/RectGeometry.h"

#include <algorithm>
#include <tuple>

namespace engine {
namespace rects {

bool boxInside(const SDL_FPoint p[4], float& left, float& top, float& right, float& bottom) {
    float xs[4] = {p[0].x, p[1].x, p[2].x, p[3].x}, ys[4] = {p[0].y, p[1].y, p[2].y, p[3].y};
    // Four values in order by five exchanges.
    auto order = [](float v[4]) {
        const int pairs[5][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
        for (const auto& q : pairs) {
            if (v[q[1]] < v[q[0]]) std::swap(v[q[0]], v[q[1]]);
        }
    };
    // Sorting x and y apart loses which corner a value came from; only the order of the values
    // matters below.
    order(xs);
    order(ys);
    if (p[0].x == p[3].x && p[0].y == p[1].y) {
        left = xs[0], right = xs[3], top = ys[0], bottom = ys[3];
        return true;
    }
    // The middle values bound the inner box. Corners (0,1), (10,0), (11,10), (1,11) sort to 0, 1,
    // 10, 11 on both axes, giving 1 to 10 each way. A quad turned by 45 degrees has equal middle
    // values and so no box.
    left = xs[1], right = xs[2], top = ys[1], bottom = ys[2];
    if (right <= left || bottom <= top) return false;
    const SDL_FPoint box[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    int positive = 0, negative = 0;
    for (const SDL_FPoint& q : box) {
        for (int i = 0; i < 4; ++i) {
            const SDL_FPoint& a = p[i];
            const SDL_FPoint& b = p[(i + 1) % 4];
            const float cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            // The box lies inside when its corners are all on the same side of every edge. Either
            // winding will do, and a zero, a corner on the edge itself, counts for neither side.
            positive += cross > 0;
            negative += cross < 0;
        }
    }
    return positive == 0 || negative == 0;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

long tilesCrossed(int x, int y, int w, int h) {
    const auto span = [](int from, int length) {
        // Rounds down for negative positions too: -1 and -64 fall in tile -1, -65 in tile -2.
        // Plain division would put -1 in tile 0.
        const auto tile = [](int at) { return at >= 0 ? at / kTile : (at - kTile + 1) / kTile; };
        return tile(from + length - 1) - tile(from) + 1;
    };
    // Columns plus rows, not their product: x 60, w 10 spans two columns and y 0, h 64 one row, so
    // the result is 3.
    return span(x, w) + span(y, h);
}

long tilesCrossed(const SDL_Rect& r) {
    return tilesCrossed(r.x, r.y, r.w, r.h);
}

int around(const SDL_Rect& p, const SDL_Rect& over, bool columns, SDL_Rect out[4]) {
    const int x0 = std::max(p.x, over.x), x1 = std::min(p.x + p.w, over.x + over.w);
    const int y0 = std::max(p.y, over.y), y1 = std::min(p.y + p.h, over.y + over.h);
    // The four parts never overlap one another. A 40 by 40 cover at (30,30) in a 100 by 100 piece
    // leaves two of 100 by 30 and two of 30 by 40: 8400 pixels, which is 10000 less 1600.
    const SDL_Rect rows[4] = {{p.x, p.y, p.w, y0 - p.y},
                              {p.x, y1, p.w, p.y + p.h - y1},
                              {p.x, y0, x0 - p.x, y1 - y0},
                              {x1, y0, p.x + p.w - x1, y1 - y0}};
    const SDL_Rect cols[4] = {{p.x, p.y, x0 - p.x, p.h},
                              {x1, p.y, p.x + p.w - x1, p.h},
                              {x0, p.y, x1 - x0, y0 - p.y},
                              {x0, y1, x1 - x0, p.y + p.h - y1}};
    int n = 0;
    for (const SDL_Rect& a : columns ? cols : rows) {
        if (a.w > 0 && a.h > 0) out[n++] = a;
    }
    return n;
}

void joinNeighbours(std::vector<SDL_Rect>& pieces) {
    // A join one way can line pieces up for a join the other way, so both are tried until a round
    // changes nothing. Each join removes a piece, so this ends.
    for (bool joined = true; joined;) {
        joined = false;
        for (const bool sideBySide : {false, true}) {
            // Along x or y: where a piece starts, its length, and across it.
            const auto key = [sideBySide](const SDL_Rect& r) {
                return sideBySide ? std::make_tuple(r.y, r.h, r.x) : std::make_tuple(r.x, r.w, r.y);
            };
            // The sort brings pieces that can join next to each other, so comparing with the last
            // kept one is enough. The order the pieces came in is lost.
            std::sort(pieces.begin(), pieces.end(),
                      [&](const SDL_Rect& a, const SDL_Rect& b) { return key(a) < key(b); });
            size_t kept = 0;
            for (size_t i = 0; i < pieces.size(); ++i) {
                SDL_Rect& last = pieces[kept > 0 ? kept - 1 : 0];
                const SDL_Rect& r = pieces[i];
                const bool follows =
                    kept > 0 &&
                    (sideBySide ? last.y == r.y && last.h == r.h && last.x + last.w == r.x
                                : last.x == r.x && last.w == r.w && last.y + last.h == r.y);
                if (follows) {
                    (sideBySide ? last.w : last.h) += sideBySide ? r.w : r.h;
                    joined = true;
                } else {
                    // Compacts in place: kept never passes i, so no unread piece is overwritten.
                    pieces[kept++] = r;
                }
            }
            pieces.resize(kept);
        }
    }
}

void cutRound(const std::vector<SDL_Rect>& covers, Cutting how, std::vector<SDL_Rect>& pieces) {
    SDL_Rect cut[4];
    for (const SDL_Rect& over : covers) {
        // Checked between covers only, so one cover may carry the count past the limit. Stopping
        // early leaves pieces that later covers hide, which costs drawing but loses nothing that
        // shows.
        if (pieces.size() >= kMostPieces) break;
        for (size_t k = 0; k < pieces.size();) {
            const SDL_Rect p = pieces[k];
            if (!overlap(p, over)) {
                ++k;
                continue;
            }
            // The last piece fills the gap and k stays put, so that piece is looked at next. The
            // cut parts go to the end and no longer overlap this cover, so the loop passes over
            // them.
            pieces[k] = pieces.back();
            pieces.pop_back();
            bool columns = how == Cutting::COLUMNS;
            if (how == Cutting::FEWEST_TILES) {
                long inRows = 0, inColumns = 0;
                for (int n = around(p, over, false, cut); n-- > 0;) inRows += tilesCrossed(cut[n]);
                for (int n = around(p, over, true, cut); n-- > 0;)
                    inColumns += tilesCrossed(cut[n]);
                // A tie goes to rows.
                columns = inColumns < inRows;
            }
            for (int n = around(p, over, columns, cut); n-- > 0;) pieces.push_back(cut[n]);
        }
    }
}

void joinShownCells(std::vector<PictureRect>& parts) {
    const auto area = [](const PictureRect& r) { return static_cast<long>(r.w) * r.h; };
    const auto inside = [](const PictureRect& r, const PictureRect& box) {
        return r.x >= box.x && r.y >= box.y && r.x + r.w <= box.x + box.w &&
               r.y + r.h <= box.y + box.h;
    };
    const auto apart = [](const PictureRect& a, const PictureRect& b) {
        return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
    };
    // The pair whose box gains the most, taking in whatever lies wholly
    // inside it and overlapping nothing else.
    for (;;) {
        long best = 0;
        PictureRect bestBox{};
        for (size_t i = 0; i < parts.size(); ++i) {
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const PictureRect& a = parts[i];
                const PictureRect& b = parts[j];
                const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
                const PictureRect box{x0, y0, std::max(a.x + a.w, b.x + b.w) - x0,
                                      std::max(a.y + a.h, b.y + b.h) - y0};
                // Gain is the cost of the cells taken in less that of the box. Two 10 by 10 cells
                // at x 0 and 12 in one tile cost 300 each and their 22 by 10 box 420, a gain of
                // 180. The loop below also meets a and b themselves.
                long gain =
                    -area(box) - kPixelsPerTileCrossed * tilesCrossed(box.x, box.y, box.w, box.h);
                for (const PictureRect& r : parts) {
                    if (inside(r, box)) {
                        gain += area(r) + kPixelsPerTileCrossed * tilesCrossed(r.x, r.y, r.w, r.h);
                    } else if (!apart(r, box)) {
                        // A cell partly in the box would be drawn twice there, so the whole box is
                        // given up.
                        gain = 0;
                        break;
                    }
                }
                if (gain > best) {
                    best = gain;
                    bestBox = box;
                }
            }
        }
        if (best <= 0) return;
        // At least the chosen pair goes and one box comes, so the list shrinks every round and the
        // outer loop ends.
        parts.erase(std::remove_if(parts.begin(), parts.end(),
                                   [&](const PictureRect& r) { return inside(r, bestBox); }),
                    parts.end());
        parts.push_back(bestBox);
    }
}

const std::vector<SDL_Rect>& PieceCutter::showing(const SDL_Rect& part, const SDL_Rect* above,
                                                  size_t count, bool rowsOnly) {
    pieces_.clear();
    pieces_.push_back(part);
    // The largest covers first: when the pieces run out, what is left out
    // is what saves the most.
    covers_.clear();
    for (size_t o = 0; o < count; ++o) {
        if (overlap(above[o], part)) covers_.push_back(above[o]);
    }
    if (covers_.empty()) return pieces_;
    std::sort(covers_.begin(), covers_.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
        return static_cast<long>(a.w) * a.h > static_cast<long>(b.w) * b.h;
    });
    // Every piece in rows, every one in columns, or each as crosses fewer
    // tiles: a choice made cover by cover may leave a row of covers in
    // columns. The way whose pieces, neighbours joined, cross the fewest.
    static constexpr Cutting kWays[] = {Cutting::ROWS, Cutting::COLUMNS, Cutting::FEWEST_TILES};
    long fewest = -1;
    // rowsOnly tries just the first entry of kWays, so ROWS must stay first there.
    for (size_t way = 0; way < (rowsOnly ? 1 : 3); ++way) {
        trial_.assign(1, part);
        cutRound(covers_, kWays[way], trial_);
        joinNeighbours(trial_);
        long tiles = 0;
        for (const SDL_Rect& piece : trial_) tiles += tilesCrossed(piece);
        // The first way is always taken, and a tie keeps the earlier one. When the part is wholly
        // covered, the trial is empty, costs 0 tiles and the result is empty.
        if (fewest < 0 || tiles < fewest) {
            fewest = tiles;
            pieces_.swap(trial_);
        }
    }
    return pieces_;
}

}  // namespace rects
}  // namespace engine
