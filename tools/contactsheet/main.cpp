// Lays screenshots out in a grid, each scaled to one width, and writes the
// sheet as a JPEG (small enough to keep in the repository) or a PNG.
// Usage: contact_sheet OUT.jpg|OUT.png COLUMNS WIDTH IN.png...
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pixels of white between neighbouring cells and along the sheet's outer edges.
constexpr int kGap = 6;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap for a name shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: contact_sheet OUT.jpg|OUT.png COLUMNS WIDTH IN.png...\n");
        return 2;
    }
    const std::string out = argv[1];
    // Text that is no number reads as 0, which the check below turns away.
    const int columns = std::atoi(argv[2]), width = std::atoi(argv[3]);
    if (columns < 1 || width < 8) {
        std::fprintf(stderr, "contact_sheet: COLUMNS and WIDTH must be positive\n");
        return 2;
    }
    std::vector<Surface> shots;
    for (int i = 4; i < argc; ++i) {
        Surface loaded(IMG_Load(argv[i]));
        if (!loaded) {
            std::fprintf(stderr, "contact_sheet: cannot read %s: %s\n", argv[i], IMG_GetError());
            return 1;
        }
        // SDL's stretch needs source and target in the same pixel format, so each shot takes the
        // sheet's.
        shots.emplace_back(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB888, 0));
    }
    // The first shot sets the cell height for all; one of another shape is stretched to fit.
    // Multiplying first keeps the precision: 1080 * 320 / 1920 is 180.
    const int height = shots[0]->h * width / shots[0]->w;
    const int count = static_cast<int>(shots.size());
    // Rounds up, so 7 shots in 3 columns take 3 rows.
    const int rows = (count + columns - 1) / columns;
    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, columns * (width + kGap) + kGap,
                                                 rows * (height + kGap) + kGap, 24,
                                                 SDL_PIXELFORMAT_RGB888));
    // Also leaves unused cells of the last row white.
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 255, 255, 255));
    for (int i = 0; i < count; ++i) {
        // Fills row by row: with 3 columns of width 320, shot 4 lands in column 1, row 1, at x =
        // 332.
        SDL_Rect to{kGap + (i % columns) * (width + kGap), kGap + (i / columns) * (height + kGap),
                    width, height};
        if (SDL_SoftStretchLinear(shots[i].get(), nullptr, sheet.get(), &to) != 0) {
            std::fprintf(stderr, "contact_sheet: cannot scale %s: %s\n", argv[i + 4],
                         SDL_GetError());
            return 1;
        }
    }
    // Any other ending gives a PNG; 82 is the JPEG quality out of 100.
    const int saved = endsWith(out, ".jpg") ? IMG_SaveJPG(sheet.get(), out.c_str(), 82)
                                            : IMG_SavePNG(sheet.get(), out.c_str());
    if (saved != 0) {
        std::fprintf(stderr, "contact_sheet: cannot write %s: %s\n", out.c_str(), IMG_GetError());
        return 1;
    }
    return 0;
}
