#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

#include "engine/image/ImageSource.h"

// The rectangles of drawing only what shows of a picture: what an opaque quad
// surely covers, a rectangle cut round the ones drawn over it, and pieces
// joined where fewer quads cost less. Output pixels, top-left origin.
namespace engine {
namespace rects {

// Where GL is drawn in software (llvmpipe), each triangle is worked out anew
// in every 64-pixel tile its edges cross: a long thin quad costs far more
// than its pixels. Shown cells are kept apart only where the tiles they save
// crossing, at this many pixels a tile, are worth more than the transparent
// texels that joining them would add.
constexpr int kTile = 64;
constexpr long kPixelsPerTileCrossed = 100;
// A picture is cut into at most about this many pieces: more quads would
// cost more than the pixels they save.
constexpr size_t kMostPieces = 256;

// An output rectangle inside the quad with these corners (in order round
// it): for an unturned quad its own, for one turned a little the box between
// its inner corners, when that lies inside. False when there is none.
bool boxInside(const SDL_FPoint p[4], float& left, float& top, float& right, float& bottom);

bool overlap(const SDL_Rect& a, const SDL_Rect& b);

// The tiles a quad's edges and diagonal cross, about: the columns and rows of
// tiles it spans.
long tilesCrossed(int x, int y, int w, int h);
long tilesCrossed(const SDL_Rect& r);

// What of `p` lies round `over` (which overlaps it), the empty parts left
// out; the count. In rows, what lies above and below spans the whole width;
// in columns, what lies left and right spans the whole height.
int around(const SDL_Rect& p, const SDL_Rect& over, bool columns, SDL_Rect out[4]);

// Pieces one above the other over the same columns, or side by side over the
// same rows, become one.
void joinNeighbours(std::vector<SDL_Rect>& pieces);

// How each piece that a cover overlaps is cut round it.
enum class Cutting { ROWS, COLUMNS, FEWEST_TILES };

// Cuts the pieces round each cover in turn, while they are not too many
// (kMostPieces): the pieces left cover what the covers do not.
void cutRound(const std::vector<SDL_Rect>& covers, Cutting how, std::vector<SDL_Rect>& pieces);

// Joins a picture's shown cells pairwise into their box where that gains
// (tiles no longer crossed, less the transparent texels added), until no
// box gains.
void joinShownCells(std::vector<PictureRect>& cells);

// The pieces of a rectangle that nothing drawn over it covers, cut so that
// they cross few tiles; keeps its scratch between calls.
class PieceCutter {
  public:
    // `part` less the `count` rectangles at `above`, neighbours that make a
    // rectangle joined. With `rowsOnly` cut in rows alone (copies cost their
    // pixels, not tiles). Valid until the next call.
    const std::vector<SDL_Rect>& showing(const SDL_Rect& part, const SDL_Rect* above, size_t count,
                                         bool rowsOnly);

  private:
    std::vector<SDL_Rect> pieces_;
    std::vector<SDL_Rect> covers_;  // of those above, over the part being cut
    std::vector<SDL_Rect> trial_;   // pieces of one way of cutting it
};

}  // namespace rects
}  // namespace engine
