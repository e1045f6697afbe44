// The game looks as it did with every picture as drawn: the whole demo played on the written
// content and on the content as drawn (full RGBA pictures) gives screenshots within the
// pictures' own measure, screenshot by screenshot.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/AssetPath.h"
#include "engine/image/Decoder.h"
#include "tests/platform/desktop/DesktopGameRun.h"
#include "tools/assetgen/measure.h"

namespace {

// Each failed step returns `out` with its pixels still empty, so the caller tells an unreadable
// screenshot by an empty `px`.
assetgen::Rgba screenshot(const std::string& path) {
    assetgen::Rgba out;
    std::vector<char> bytes;
    if (!engine::readStream(SDL_RWFromFile(path.c_str(), "rb"), bytes)) return out;
    SDL_Surface* decoded =
        engine::decodePicture(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    if (!decoded) return out;
    // RGBA32 names the byte order in memory, red first and alpha last, whatever the machine's
    // endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a surface of its own, so the decoded one goes before the null check and
    // neither path leaks it.
    SDL_FreeSurface(decoded);
    if (!rgba) return out;
    out.w = rgba->w;
    out.h = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one at a time because the pitch may exceed the width times 4; padding
        // bytes would shift every later row.
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        out.px.insert(out.px.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

class DemoContentTest : public DesktopGameRun {};

TEST_F(DemoContentTest, TheDemoOnTheWrittenContentIsWithinTheMeasureOfTheDrawnContent) {
    const std::vector<std::string> shots = shotsOf(demoScript());
    ASSERT_FALSE(shots.empty());
    const std::string demo = " --demo --draw-only-screenshots --screenshot-dir ";
    ASSERT_EQ(run("--assets '" + std::string(PINWHEEL_ASSET_DIR) + "'" + demo + "'" +
                  path("written") + "'"),
              0)
        << output();
    // Both runs take the same demo arguments and differ only in content and output folder, so
    // screenshots pair up by file name.
    ASSERT_EQ(run("--assets '" + std::string(PINWHEEL_FULL_ASSET_DIR) + "'" + demo + "'" +
                  path("drawn") + "'"),
              0)
        << output();
    for (const std::string& shot : shots) {
        SCOPED_TRACE(shot);
        const assetgen::Rgba written = screenshot(path("written/" + shot));
        const assetgen::Rgba drawn = screenshot(path("drawn/" + shot));
        // An empty picture stops the test here, before two unread files could be compared with
        // each other.
        ASSERT_FALSE(written.px.empty());
        ASSERT_FALSE(drawn.px.empty());
        const assetgen::Difference d = assetgen::differenceOf(drawn, written);
        // Printed for shots that pass as well, so the distance to the limits can be read from the
        // test's output.
        std::printf("%s: pixel %d, 3x3 mean %.2f, mean %.3f levels\n", shot.c_str(), d.largest,
                    d.area, d.mean);
        EXPECT_TRUE(d.within()) << "pixel " << d.largest << ", 3x3 mean " << d.area << ", mean "
                                << d.mean;
    }
}

}  // namespace
