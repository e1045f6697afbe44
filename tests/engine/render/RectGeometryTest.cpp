// The rectangle geometry behind drawing only what shows of a picture: cut
// pieces cover exactly what the covers leave, neighbours join only into
// rectangles, and tile counts and inner boxes come out as worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/RectGeometry.h"

namespace {

using engine::PictureRect;
using engine::rects::Cutting;
using Rects = std::vector<SDL_Rect>;

std::string show(const Rects& rects) {
    std::string out;
    for (const SDL_Rect& r : rects)
        out += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) +
               "," + std::to_string(r.h) + "} ";
    return out;
}

Rects sorted(Rects rects) {
    std::sort(rects.begin(), rects.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
        return std::tie(a.y, a.x, a.h, a.w) < std::tie(b.y, b.x, b.h, b.w);
    });
    return rects;
}

bool inside(const SDL_Rect& r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Pixel by pixel over a window round everything: each pixel of `part` that
// no cover holds is in exactly one piece, and no piece holds anything else.
::testing::AssertionResult coverExactly(const SDL_Rect& part, const Rects& covers,
                                        const Rects& pieces) {
    for (int y = part.y - 4; y < part.y + part.h + 4; ++y) {
        for (int x = part.x - 4; x < part.x + part.w + 4; ++x) {
            const bool covered = std::any_of(covers.begin(), covers.end(),
                                             [&](const SDL_Rect& c) { return inside(c, x, y); });
            const bool wanted = inside(part, x, y) && !covered;
            const auto holding = std::count_if(pieces.begin(), pieces.end(),
                                               [&](const SDL_Rect& p) { return inside(p, x, y); });
            if (holding != (wanted ? 1 : 0))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is in " << holding << " pieces, wanted "
                       << wanted << "; pieces " << show(pieces);
        }
    }
    return ::testing::AssertionSuccess();
}

struct CutCase {
    const char* name;
    SDL_Rect part;
    Rects covers;
};

void PrintTo(const CutCase& c, std::ostream* out) {
    *out << c.name;
}

const CutCase kCutCases[] = {
    {"cover_in_the_middle", {0, 0, 100, 80}, {{30, 20, 40, 30}}},
    {"cover_over_a_corner", {10, 10, 90, 90}, {{-20, -20, 60, 50}}},
    {"cover_over_everything", {10, 10, 50, 50}, {{0, 0, 100, 100}}},
    {"cover_across_the_whole_width", {0, 0, 120, 60}, {{-10, 20, 200, 10}}},
    {"cover_beside_it", {0, 0, 50, 50}, {{50, 0, 20, 20}}},
    {"two_overlapping_covers", {0, 0, 140, 100}, {{20, 10, 60, 50}, {50, 40, 70, 50}}},
    {"a_row_of_covers", {0, 0, 200, 60}, {{10, 10, 30, 40}, {60, 10, 30, 40}, {110, 10, 30, 40}}},
    {"a_column_of_covers", {5, 5, 60, 200}, {{10, 10, 40, 30}, {10, 60, 40, 30}}},
    {"nested_covers", {0, 0, 100, 100}, {{10, 10, 80, 80}, {30, 30, 20, 20}}},
    {"a_grid_of_holes",
     {0, 0, 130, 130},
     {{10, 10, 20, 20},
      {50, 10, 20, 20},
      {90, 10, 20, 20},
      {10, 50, 20, 20},
      {50, 50, 20, 20},
      {90, 50, 20, 20},
      {10, 90, 20, 20},
      {50, 90, 20, 20},
      {90, 90, 20, 20}}},
};

class CutRoundTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutRoundTest, PiecesCoverExactlyThePartLessTheCoversEachWay) {
    const CutCase& c = GetParam();
    for (Cutting how : {Cutting::ROWS, Cutting::COLUMNS, Cutting::FEWEST_TILES}) {
        Rects pieces{c.part};
        engine::rects::cutRound(c.covers, how, pieces);
        EXPECT_TRUE(coverExactly(c.part, c.covers, pieces)) << "cutting " << static_cast<int>(how);
        // Joining keeps what is covered, and each piece whole.
        engine::rects::joinNeighbours(pieces);
        EXPECT_TRUE(coverExactly(c.part, c.covers, pieces)) << "joined " << static_cast<int>(how);
    }
}

TEST_P(CutRoundTest, TheCutterKeepsTheCheapestWayAndCutsInRowsAloneWhenAsked) {
    const CutCase& c = GetParam();
    engine::rects::PieceCutter cutter;
    const Rects pieces = cutter.showing(c.part, c.covers.data(), c.covers.size(), false);
    EXPECT_TRUE(coverExactly(c.part, c.covers, pieces));
    long tiles = 0;
    for (const SDL_Rect& p : pieces) tiles += engine::rects::tilesCrossed(p);
    // The cutter takes the largest covers first.
    Rects largestFirst = c.covers;
    std::sort(largestFirst.begin(), largestFirst.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
        return static_cast<long>(a.w) * a.h > static_cast<long>(b.w) * b.h;
    });
    for (Cutting how : {Cutting::ROWS, Cutting::COLUMNS, Cutting::FEWEST_TILES}) {
        Rects way{c.part};
        engine::rects::cutRound(largestFirst, how, way);
        engine::rects::joinNeighbours(way);
        long wayTiles = 0;
        for (const SDL_Rect& p : way) wayTiles += engine::rects::tilesCrossed(p);
        EXPECT_LE(tiles, wayTiles) << "cutting " << static_cast<int>(how);
    }
    Rects rows{c.part};
    engine::rects::cutRound(largestFirst, Cutting::ROWS, rows);
    engine::rects::joinNeighbours(rows);
    EXPECT_EQ(show(sorted(cutter.showing(c.part, c.covers.data(), c.covers.size(), true))),
              show(sorted(rows)));
}

INSTANTIATE_TEST_SUITE_P(Shapes, CutRoundTest, ::testing::ValuesIn(kCutCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(PieceCutter, LeavesThePartWholeWhereNothingOverlapsIt) {
    engine::rects::PieceCutter cutter;
    const Rects covers{{200, 0, 50, 50}, {0, 100, 50, 50}, {100, 0, 10, 10}};
    const SDL_Rect part{0, 0, 100, 100};
    EXPECT_EQ(show(cutter.showing(part, covers.data(), covers.size(), false)), show({part}));
    // Only the first `count` covers count.
    const Rects over{{0, 100, 50, 50}, {10, 10, 20, 20}};
    EXPECT_EQ(show(cutter.showing(part, over.data(), 1, false)), show({part}));
}

TEST(CutRound, StopsCuttingOnceThereAreTheMostPieces) {
    // Covers one pixel apart in a long row: each cut adds a piece.
    Rects covers;
    for (int i = 0; i < 600; ++i) covers.push_back({2 * i, 0, 1, 10});
    Rects pieces{{0, 0, 1200, 10}};
    engine::rects::cutRound(covers, Cutting::COLUMNS, pieces);
    EXPECT_GE(pieces.size(), engine::rects::kMostPieces);
    EXPECT_LE(pieces.size(), engine::rects::kMostPieces + 4);
}

struct JoinCase {
    const char* name;
    Rects pieces;
    Rects joined;
};

const JoinCase kJoinCases[] = {
    {"one_above_the_other", {{0, 0, 10, 5}, {0, 5, 10, 7}}, {{0, 0, 10, 12}}},
    {"side_by_side", {{20, 0, 5, 10}, {0, 0, 20, 10}}, {{0, 0, 25, 10}}},
    {"a_square_of_four",
     {{0, 0, 5, 5}, {5, 0, 5, 5}, {0, 5, 5, 5}, {5, 5, 5, 5}},
     {{0, 0, 10, 10}}},
    {"stacked_but_of_other_widths", {{0, 0, 10, 5}, {0, 5, 12, 5}}, {{0, 0, 10, 5}, {0, 5, 12, 5}}},
    {"side_by_side_but_shifted", {{0, 0, 5, 10}, {5, 1, 5, 10}}, {{0, 0, 5, 10}, {5, 1, 5, 10}}},
    {"with_a_gap", {{0, 0, 10, 5}, {0, 6, 10, 5}}, {{0, 0, 10, 5}, {0, 6, 10, 5}}},
    // Of two ways to join, the one above the other is tried first.
    {"an_l_shape", {{0, 0, 5, 5}, {5, 0, 5, 5}, {0, 5, 5, 5}}, {{0, 0, 5, 10}, {5, 0, 5, 5}}},
    {"a_ring_round_a_hole",
     {{0, 0, 30, 10}, {0, 10, 10, 10}, {20, 10, 10, 10}, {0, 20, 30, 10}},
     {{0, 0, 30, 10}, {0, 10, 10, 10}, {20, 10, 10, 10}, {0, 20, 30, 10}}},
};

void PrintTo(const JoinCase& c, std::ostream* out) {
    *out << c.name;
}

class JoinNeighboursTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinNeighboursTest, JoinsOnlyWhereTheUnionIsARectangle) {
    const JoinCase& c = GetParam();
    Rects pieces = c.pieces;
    engine::rects::joinNeighbours(pieces);
    EXPECT_EQ(show(sorted(pieces)), show(sorted(c.joined)));
}

INSTANTIATE_TEST_SUITE_P(Shapes, JoinNeighboursTest, ::testing::ValuesIn(kJoinCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(TilesCrossed, CountsTheColumnsAndRowsOfTilesARectangleSpans) {
    struct Case {
        SDL_Rect r;
        long tiles;
    };
    const Case cases[] = {
        {{0, 0, 64, 64}, 2},      // one tile: a column and a row
        {{0, 0, 65, 1}, 3},       // a pixel into the next column
        {{63, 63, 2, 2}, 4},      // across a corner of four tiles
        {{10, 10, 20, 20}, 2},    // inside one tile
        {{0, 0, 640, 64}, 11},    // ten columns, a row
        {{-1, 0, 2, 1}, 3},       // left of the origin is another tile
        {{-64, -64, 64, 64}, 2},  // the whole tile up left of the origin
        {{-65, -10, 1, 20}, 1 + 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::rects::tilesCrossed(c.r), c.tiles) << show({c.r});
        EXPECT_EQ(engine::rects::tilesCrossed(c.r.x, c.r.y, c.r.w, c.r.h), c.tiles);
    }
}

TEST(BoxInside, FindsTheBoxWithinAQuadOrNone) {
    struct Case {
        const char* name;
        SDL_FPoint corner[4];
        bool found;
        float left, top, right, bottom;
    };
    const Case cases[] = {
        {"unturned", {{10, 20}, {50, 20}, {50, 60}, {10, 60}}, true, 10, 20, 50, 60},
        {"unturned_corners_the_other_way_round",
         {{50, 60}, {10, 60}, {10, 20}, {50, 20}},
         true,
         10,
         20,
         50,
         60},
        // Turned a little: the box between the inner corners.
        {"turned_a_little", {{10, 12}, {50, 10}, {52, 50}, {12, 52}}, true, 12, 12, 50, 50},
        // Turned an eighth: the inner corners leave no box inside.
        {"turned_an_eighth", {{30, 0}, {60, 30}, {30, 60}, {0, 30}}, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float left = -1, top = -1, right = -1, bottom = -1;
        ASSERT_EQ(engine::rects::boxInside(c.corner, left, top, right, bottom), c.found) << c.name;
        if (!c.found) continue;
        EXPECT_EQ(std::make_tuple(left, top, right, bottom),
                  std::make_tuple(c.left, c.top, c.right, c.bottom))
            << c.name;
    }
}

TEST(JoinShownCells, JoinsCellsOnlyWhereFewerTilesPayForTheTransparentTexels) {
    struct Case {
        const char* name;
        std::vector<PictureRect> cells;
        std::vector<PictureRect> joined;
    };
    const Case cases[] = {
        // Side by side: the box adds no texels and saves a tile column and row.
        {"touching", {{0, 0, 8, 8}, {8, 0, 8, 8}}, {{0, 0, 16, 8}}},
        // Far apart: the box would add thousands of transparent texels.
        {"far_apart", {{0, 0, 8, 8}, {1000, 0, 8, 8}}, {{0, 0, 8, 8}, {1000, 0, 8, 8}}},
        // A third cell that the box would cut through keeps the pair apart.
        {"a_cell_across_the_box",
         {{0, 0, 8, 8}, {16, 0, 8, 8}, {4, -4, 16, 6}},
         {{0, 0, 8, 8}, {16, 0, 8, 8}, {4, -4, 16, 6}}},
        // The pair at the ends takes in the cell between them.
        {"a_row_of_three", {{0, 0, 8, 8}, {16, 0, 8, 8}, {8, 0, 8, 8}}, {{0, 0, 24, 8}}},
    };
    const auto text = [](std::vector<PictureRect> cells) {
        Rects out;
        for (const PictureRect& r : cells) out.push_back({r.x, r.y, r.w, r.h});
        return show(sorted(out));
    };
    for (const Case& c : cases) {
        std::vector<PictureRect> cells = c.cells;
        engine::rects::joinShownCells(cells);
        EXPECT_EQ(text(cells), text(c.joined)) << c.name;
    }
}

}  // namespace
