#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Services.h"
#include "engine/headless/Harness.h"
#include "engine/image/TextureCache.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderer.h"
#include "support/Golden.h"

namespace render_test {

namespace fs = std::filesystem;

inline SDL_Color rgb(Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255) {
    return SDL_Color{r, g, b, a};
}

// Pictures made by the tests themselves: small, and shaped so that a wrong
// anchor, turn or flip shows.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("pinwheel-render-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        // Quadrants, as the picture is seen: red top left, green top right,
        // blue bottom left, yellow bottom right.
        writeImage("quadrants.png", 64, 48, [](int x, int y) {
            bool right = x >= 32, bottom = y >= 24;
            if (!right && !bottom) return rgb(220, 30, 30);
            if (right && !bottom) return rgb(30, 200, 30);
            if (!right && bottom) return rgb(30, 60, 220);
            return rgb(240, 220, 20);
        });
        // A soft white disc on transparency.
        writeImage("disc.png", 32, 32, [](int x, int y) {
            float dx = x - 15.5f, dy = y - 15.5f;
            float d = std::sqrt(dx * dx + dy * dy) / 16.0f;
            Uint8 a = d >= 1 ? 0 : static_cast<Uint8>(255 * (1 - d * d));
            return rgb(255, 255, 255, a);
        });
        // A long arrow pointing right, to tell turns apart.
        writeImage("arrow.png", 80, 20, [](int x, int y) {
            bool shaft = y >= 7 && y < 13 && x < 60;
            bool head = x >= 60 && std::abs(y - 10) <= (80 - x) / 2;
            return shaft || head ? rgb(250, 250, 250) : rgb(0, 0, 0, 0);
        });
        engine::setImages(
            std::make_unique<engine::TextureCache>(std::vector<std::string>{folder_.string()}));
    }

    void TearDown() override {
        engine::resetServices();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    template <class Paint>
    void writeImage(const std::string& name, int w, int h, Paint paint) {
        engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(s);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x) {
                SDL_Color c = paint(x, y);
                row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            }
        }
        ASSERT_EQ(IMG_SavePNG(s.get(), (folder_ / name).string().c_str()), 0);
    }

    // The colour at a design point (bottom-left origin) of a rendered image.
    static SDL_Color at(SDL_Surface* image, float designX, float designY) {
        const engine::Size design = engine::kDesignSize;
        int x = static_cast<int>(designX * image->w / design.width);
        int y = static_cast<int>((design.height - designY) * image->h / design.height);
        x = std::clamp(x, 0, image->w - 1);
        y = std::clamp(y, 0, image->h - 1);
        Uint32 p =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch)[x];
        SDL_Color c;
        SDL_GetRGBA(p, image->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

    // Compares with the reviewed picture tests/data/render/<name>.png.
    static void expectReference(SDL_Surface* frame, const std::string& name) {
        EXPECT_TRUE(golden::matchesReference(frame, "render", name));
    }

    fs::path folder_;
    engine::Harness harness_;
};

// A renderer kept over the test's frames, as the game keeps its own, drawing
// in software into a picture the size of the design canvas.
class KeptRendererTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        image_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer_ = SDL_CreateSoftwareRenderer(image_.get());
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        drawing_ = std::make_unique<engine::SdlRenderer>(renderer_);
    }
    void TearDown() override {
        drawing_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        RenderTest::TearDown();
    }

    engine::SurfacePtr image_;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::SdlRenderer> drawing_;
};

// EXPECT_NEAR on colours, readable when it fails.
inline ::testing::AssertionResult near(SDL_Color got, SDL_Color want, int tolerance = 12) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
               << int(got.a) << "), want (" << int(want.r) << ", " << int(want.g) << ", "
               << int(want.b) << ", " << int(want.a) << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace render_test
