// What a frame costs as the renderer counts it: the pixels its quads cover
// (overdraw) and the bytes it uploads; uploads spread over frames within a
// budget; pictures drawn only where they show, opaque ones without blending,
// for the very same pixels.
#include <tuple>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/image/Decoder.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SdlRenderer.h"

namespace render_test {
namespace {

using engine::Color4B;
using engine::LayerColor;
using engine::Scene;
using engine::Sprite;
using engine::Transition;

// The fixture's pictures, in bytes.
constexpr size_t kQuadrants = 64 * 48 * 4, kDisc = 32 * 32 * 4, kArrow = 80 * 20 * 4;

class FrameCostTest : public KeptRendererTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(KeptRendererTest::SetUp());
        drawing_->setCountingPixels(true);
    }
    void TearDown() override {
        KeptRendererTest::TearDown();
        if (window_) {
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    // Draws with GLES2 in an offscreen window instead; false where there is
    // none, and under the address sanitizer: Mesa's GL driver leaks a few
    // kilobytes of its own, which the leak check would take for ours.
    bool useGles2() {
#if defined(__SANITIZE_ADDRESS__)
        return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        return false;
#endif
#endif
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        window_ = SDL_CreateWindow("frame cost", 0, 0, 1024, 768, SDL_WINDOW_HIDDEN);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_Renderer* gl = window_ ? SDL_CreateRenderer(window_, -1, 0) : nullptr;
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_RendererInfo info;
        if (!gl || SDL_GetRendererInfo(gl, &info) != 0 || std::string(info.name) != "opengles2") {
            if (gl) SDL_DestroyRenderer(gl);
            return false;
        }
        drawing_.reset();
        SDL_DestroyRenderer(renderer_);
        renderer_ = gl;
        drawing_ = std::make_unique<engine::SdlRenderer>(renderer_);
        drawing_->setCountingPixels(true);
        return true;
    }
    // Where a sprite stands and how it is drawn.
    struct Place {
        float x, y;
        bool flipX, flipY;
        float scaleX, scaleY;
        const char* file;
        float rotation = 0;
        Uint8 opacity = 255;
    };
    // What drawing the places took with what pictures cover known, against
    // drawing them whole: the same pixels, checked.
    struct Saving {
        double pixels = 0;  // fewer drawn
        int quads = 0;      // drawn, copies included
    };
    Saving samePixels(const std::vector<Place>& places);
    double samePixelsForFewer(const std::vector<Place>& places) {
        return samePixels(places).pixels;
    }
    double samePixelsForFewer();
    double turnedSamePixelsForFewer();
    // Hidden sprites: held, never drawn, so only uploading ahead uploads them.
    Scene* heldScene(std::initializer_list<const char*> files) {
        Scene* s = Scene::create();
        for (const char* file : files) {
            Sprite* sprite = Sprite::create(file);
            sprite->setVisible(false);
            s->addChild(sprite);
        }
        return s;
    }
    // A scene of one grey layer over the whole screen.
    static Scene* greyScene() {
        Scene* s = Scene::create();
        s->addChild(LayerColor::create(Color4B{60, 60, 60, 255}));
        return s;
    }
    // The three pictures on top of one another in the middle of the screen.
    static Scene* stackedScene() {
        Scene* s = Scene::create();
        for (const char* file : {"quadrants.png", "disc.png", "arrow.png"}) {
            Sprite* sprite = Sprite::create(file);
            sprite->setPosition(500, 400);
            s->addChild(sprite);
        }
        return s;
    }
    // Waits for the workers' decoding (the frames then never have to).
    static void decodeAll() {
        for (const engine::TextureRef& t : engine::images().held()) engine::images().pixels(*t);
    }
    const engine::SdlRenderer::Stats& draw() {
        harness_.step();
        drawing_->drawFrame();
        return drawing_->lastFrameStats();
    }

    SDL_Window* window_ = nullptr;
};

// The pictures of a cache, with nothing known of what they cover: the
// renderer then draws each whole, and blended.
class CoverUnknown : public engine::ImageSource {
  public:
    explicit CoverUnknown(std::unique_ptr<engine::ImageSource> inner) : inner_(std::move(inner)) {}
    engine::TextureRef find(const std::string& file) override { return inner_->find(file); }
    engine::TextureRef addEncoded(const std::string& name,
                                  const std::vector<unsigned char>& bytes) override {
        return inner_->addEncoded(name, bytes);
    }
    SDL_Surface* pixels(const engine::Texture& t) override { return inner_->pixels(t); }
    bool pixelsReady(const engine::Texture& t) override { return inner_->pixelsReady(t); }
    void uploaded(const engine::Texture& t) override { inner_->uploaded(t); }
    std::vector<engine::TextureRef> held() const override { return inner_->held(); }

  private:
    std::unique_ptr<engine::ImageSource> inner_;
};

// A cache whose workers never seem done: a frame uploads ahead only what it
// waits for, so whether it waited shows in the bytes it uploaded.
class DecodingForEver : public engine::ImageSource {
  public:
    explicit DecodingForEver(const fs::path& folder)
        : inner_(std::vector<std::string>{folder.string()}) {}
    engine::TextureRef find(const std::string& file) override {
        const std::uint64_t before = inner_.loads();
        engine::TextureRef texture = inner_.find(file);
        if (inner_.loads() != before) noteLoad();
        return texture;
    }
    engine::TextureRef addEncoded(const std::string& name,
                                  const std::vector<unsigned char>& bytes) override {
        return inner_.addEncoded(name, bytes);
    }
    SDL_Surface* pixels(const engine::Texture& t) override { return inner_.pixels(t); }
    bool pixelsReady(const engine::Texture&) override { return false; }
    engine::PictureCover cover(const engine::Texture& t) override { return inner_.cover(t); }
    void uploaded(const engine::Texture& t) override { inner_.uploaded(t); }
    std::vector<engine::TextureRef> held() const override { return inner_.held(); }

  private:
    engine::TextureCache inner_;
};

TEST(PictureCoverTest, TheLoaderFindsTheVisibleRectangleAndWhetherAllIsOpaque) {
    struct Case {
        const char* what;
        int alphaInside, alphaOutside;  // inside x 3..8, y 2..4 of 12x7
        bool opaque;
        int x, y, w, h;
    };
    for (const Case& c :
         {Case{"margins", 255, 0, false, 3, 2, 6, 3}, Case{"soft inside", 40, 0, false, 3, 2, 6, 3},
          Case{"opaque", 255, 255, true, 0, 0, 12, 7},
          Case{"all clear", 0, 0, false, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.what);
        engine::SurfacePtr s(
            SDL_CreateRGBSurfaceWithFormat(0, 12, 7, 32, SDL_PIXELFORMAT_ABGR8888));
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 12; ++x) {
                bool inside = x >= 3 && x <= 8 && y >= 2 && y <= 4;
                Uint8 a = static_cast<Uint8>(inside ? c.alphaInside : c.alphaOutside);
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                    SDL_MapRGBA(s->format, 10, 20, 30, a);
            }
        }
        engine::PictureCover cover = engine::coverOf(s.get());
        EXPECT_TRUE(cover.known);
        EXPECT_EQ(cover.opaque, c.opaque);
        EXPECT_EQ(cover.w, c.w);
        EXPECT_EQ(cover.h, c.h);
        if (c.w > 0) {
            EXPECT_EQ(cover.x, c.x);
            EXPECT_EQ(cover.y, c.y);
        }
    }
    engine::SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24));
    EXPECT_TRUE(engine::coverOf(rgb.get()).opaque) << "no alpha channel";
    EXPECT_FALSE(engine::coverOf(nullptr).known);
}

// An opaque block off the grid of cells and a soft one: the shown cells
// hold every pixel that is not clear and leave the rest out, the opaque
// rectangles hold only opaque pixels and take the block's whole cells.
TEST(PictureCoverTest, TheLoaderMarksTheCellsThatShowAndTheLargestOpaqueRectangles) {
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 96, 64, 32, SDL_PIXELFORMAT_ABGR8888));
    auto alphaAt = [](int x, int y) {
        if (x >= 5 && x < 60 && y >= 8 && y < 40) return 255;
        if (x >= 72 && x < 88 && y >= 48 && y < 56) return 100;
        return 0;
    };
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                SDL_MapRGBA(s->format, 10, 20, 30, static_cast<Uint8>(alphaAt(x, y)));
        }
    }
    const engine::PictureCover cover = engine::coverOf(s.get());
    auto inside = [](const engine::PictureRect& r, int x, int y) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    };
    ASSERT_FALSE(cover.shown.empty());
    long shownArea = 0;
    for (const engine::PictureRect& r : cover.shown) shownArea += static_cast<long>(r.w) * r.h;
    EXPECT_LT(shownArea, static_cast<long>(cover.w) * cover.h * 9 / 10);
    ASSERT_FALSE(cover.solid.empty());
    EXPECT_EQ(cover.solid[0].x, 8);
    EXPECT_EQ(cover.solid[0].y, 8);
    EXPECT_EQ(cover.solid[0].w, 48);
    EXPECT_EQ(cover.solid[0].h, 32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            bool shown = false, solid = false;
            for (const engine::PictureRect& r : cover.shown) shown = shown || inside(r, x, y);
            for (const engine::PictureRect& r : cover.solid) solid = solid || inside(r, x, y);
            EXPECT_TRUE(shown || alphaAt(x, y) == 0) << x << "," << y;
            EXPECT_TRUE(!solid || alphaAt(x, y) == 255) << x << "," << y;
        }
    }
}

// Sprites over a layer, of a picture with wide transparent margins and soft
// edges and of an opaque one; then the same scene drawn with nothing known of
// what the pictures cover: the very same pixels. Gives how many fewer were
// drawn, and the quads of the first.
FrameCostTest::Saving FrameCostTest::samePixels(const std::vector<Place>& places) {
    writeImage("margins.png", 90, 60, [](int x, int y) {
        bool inside = x >= 20 && x < 70 && y >= 15 && y < 45;
        bool edge = inside && (x == 20 || x == 69 || y == 15 || y == 44);
        return inside
                   ? rgb(static_cast<Uint8>(x * 3), 90, static_cast<Uint8>(y * 4), edge ? 120 : 255)
                   : rgb(0, 0, 0, 0);
    });
    engine::setImages(
        std::make_unique<engine::TextureCache>(std::vector<std::string>{folder_.string()}));
    auto play = [this, &places] {
        Scene* s = greyScene();
        for (const Place& p : places) {
            Sprite* sprite = Sprite::create(p.file);
            sprite->setRotation(p.rotation);
            sprite->setPosition(p.x, p.y);
            sprite->setFlippedX(p.flipX);
            sprite->setFlippedY(p.flipY);
            sprite->setScaleX(p.scaleX);
            sprite->setScaleY(p.scaleY);
            sprite->setOpacity(p.opacity);
            s->addChild(sprite);
        }
        harness_.director()->runWithScene(s);
        const engine::SdlRenderer::Stats stats = draw();
        engine::SurfacePtr frame = engine::readPixels(renderer_);
        harness_.director()->reset();
        drawing_->forgetTextures();
        return std::make_tuple(std::move(frame), stats.pixelsDrawn, stats.quads);
    };
    auto known = play();
    engine::setImages(std::make_unique<CoverUnknown>(
        std::make_unique<engine::TextureCache>(std::vector<std::string>{folder_.string()})));
    auto unknown = play();
    EXPECT_TRUE(std::get<0>(known) && std::get<0>(unknown));
    if (!std::get<0>(known) || !std::get<0>(unknown)) return {};
    engine::ImageComparison same =
        engine::compareImages(std::get<0>(known).get(), std::get<0>(unknown).get(), 0, 0.0);
    EXPECT_TRUE(same) << same.message;
    return {std::get<1>(unknown) - std::get<1>(known), std::get<2>(known)};
}

// Unturned at a pixel a texel, mirrored every way, scaled, partly off the
// output and over each other.
double FrameCostTest::samePixelsForFewer() {
    return samePixelsForFewer({Place{200, 300, false, false, 1, 1, "margins.png"},
                               Place{330.5f, 300, true, false, 1, 1, "margins.png"},
                               Place{460, 300, false, true, 1, 1, "margins.png"},
                               Place{590, 300, false, false, -1, -1, "margins.png"},
                               Place{620, 320, false, false, 1, 1, "quadrants.png"},
                               Place{20, 300, false, false, 1, 1, "margins.png"},
                               Place{300, 500, false, false, 1.5f, 1, "margins.png"}});
}

TEST_F(FrameCostTest, PicturesDrawnWhereTheyShowGiveTheSamePixelsForFewerInSoftware) {
    // Only the unmirrored copy a pixel a texel is drawn as its 52x32 middle
    // (the visible 50x30 and a texel round it) instead of 90x60.
    EXPECT_NEAR(samePixelsForFewer(), 90 * 60 - 52 * 32, 1);
}

TEST_F(FrameCostTest, PicturesDrawnWhereTheyShowGiveTheSamePixelsForFewerOnGles2) {
    if (!useGles2()) GTEST_SKIP() << "no GLES2 renderer here";
    // Every margins picture is clipped to its visible part and a pixel or
    // two round it (whole pixels): each of the six saves well over 3000.
    EXPECT_GT(samePixelsForFewer(), 6 * 3000);
}

// A turned picture is clipped to its visible part; one at a pixel a texel is
// left out where a turned opaque picture drawn later lies over it whole.
double FrameCostTest::turnedSamePixelsForFewer() {
    return samePixelsForFewer({Place{200, 300, false, false, 1, 1, "margins.png", 25},
                               Place{500, 300, false, false, 1, 1, "margins.png"},
                               Place{500, 300, true, false, 2, 2, "quadrants.png", 10}});
}

// The hidden 90x60 is not drawn at all, and the turned one's clip saves well
// over 3000 on either renderer.
TEST_F(FrameCostTest, TurnedPicturesAreClippedAndHideWhatIsUnderThemInSoftware) {
    EXPECT_GT(turnedSamePixelsForFewer(), 90 * 60 + 3000);
}

TEST_F(FrameCostTest, TurnedPicturesAreClippedAndHideWhatIsUnderThemOnGles2) {
    if (!useGles2()) GTEST_SKIP() << "no GLES2 renderer here";
    EXPECT_GT(turnedSamePixelsForFewer(), 90 * 60 + 3000);
}

// An opaque picture faded, if only to 254 (a dimmed button), lets what is
// under it show through: taken as a cover, it left the picture under it out
// and showed the layer under both instead.
TEST_F(FrameCostTest, AFadedOpaquePictureHidesNothingUnderIt) {
    for (Uint8 opacity : {254, 150, 1}) {
        SCOPED_TRACE(static_cast<int>(opacity));
        samePixels({Place{500, 300, false, false, 1, 1, "margins.png"},
                    Place{500, 300, false, false, 2, 2, "quadrants.png", 0, opacity}});
    }
}

// A wall, opaque, a texel a pixel, under opaque tiles 40 texels a side
// (each hiding the 36 pixels a side inside it): the wall is drawn as what
// the tiles leave, on GLES2 in as few pieces as that shape takes.
struct TilesOverAWall {
    const char* name;
    std::vector<std::pair<float, float>> tiles;  // centres
    int wallPieces;
};

TEST_F(FrameCostTest, AWallUnderTilesIsDrawnAsWhatShowsInTheFewestPiecesOnGles2) {
    writeImage("wall.png", 320, 240, [](int x, int y) {
        return rgb(static_cast<Uint8>(x), static_cast<Uint8>(y), static_cast<Uint8>(x ^ y));
    });
    writeImage("tile.png", 40, 40, [](int x, int y) {
        return rgb(static_cast<Uint8>(200 - x), 40, static_cast<Uint8>(5 * y));
    });
    const std::vector<TilesOverAWall> cases = {
        // Left and right of the column, above, below and between its tiles.
        {"a column", {{512, 300}, {512, 350}, {512, 400}, {512, 450}}, 2 + 5},
        {"a row", {{420, 384}, {480, 384}, {540, 384}, {600, 384}}, 2 + 5},
        // Above and below the pair, left, between and right.
        {"two side by side", {{450, 384}, {560, 384}}, 2 + 3},
    };
    for (bool gles2 : {false, true}) {
        if (gles2 && !useGles2()) break;
        for (const TilesOverAWall& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (gles2 ? " on GLES2" : " in software"));
            Place wall{512, 384, false, false, 1, 1, "wall.png"};
            std::vector<Place> places{wall};
            for (const auto& at : c.tiles)
                places.push_back(Place{at.first, at.second, false, false, 1, 1, "tile.png"});
            const Saving saving = samePixels(places);
            EXPECT_NEAR(saving.pixels, 36.0 * 36 * static_cast<double>(c.tiles.size()), 1);
            // The grey layer, the wall and the tiles; the software renderer
            // cuts in rows, whatever the tiles.
            if (gles2) {
                EXPECT_EQ(saving.quads, 1 + c.wallPieces + static_cast<int>(c.tiles.size()));
            }
        }
    }
}

// A wide soft oval: its shown cells are some thirty thin runs, one a row of
// cells. GLES2 draws them joined into a few quads (a run crosses as many of
// llvmpipe's tiles as the whole), the software renderer copies the runs; the
// same pixels, and never more than the visible rectangle on either.
TEST_F(FrameCostTest, AnOvalsThinRunsOfCellsAreJoinedOnGles2AndCopiedInSoftware) {
    writeImage("oval.png", 480, 240, [](int x, int y) {
        const float dx = (x - 240) / 236.0f, dy = (y - 120) / 116.0f;
        const float r = dx * dx + dy * dy;
        return r < 1 ? rgb(255, static_cast<Uint8>(y), 80, static_cast<Uint8>(r < 0.8f ? 255 : 128))
                     : rgb(0, 0, 0, 0);
    });
    engine::PictureCover cover;
    {
        const engine::TextureRef oval = engine::images().find("oval.png");
        ASSERT_TRUE(oval && engine::images().pixels(*oval));
        cover = engine::images().cover(*oval);
    }
    ASSERT_GE(cover.shown.size(), 20u);
    long shown = 0;
    for (const engine::PictureRect& r : cover.shown) shown += static_cast<long>(r.w) * r.h;
    const double whole = 480.0 * 240, visible = (cover.w + 2.0) * (cover.h + 2);
    const Place place{512, 384, false, false, 1, 1, "oval.png"};
    const Saving copied = samePixels({place});
    EXPECT_NEAR(copied.pixels, whole - static_cast<double>(shown), 1);
    EXPECT_EQ(copied.quads, 1 + static_cast<int>(cover.shown.size()));
    if (!useGles2()) GTEST_SKIP() << "no GLES2 renderer here";
    const Saving joined = samePixels({place});
    EXPECT_LE(joined.quads, 1 + static_cast<int>(cover.shown.size()) / 2);
    EXPECT_GE(joined.pixels, whole - visible);
    EXPECT_LT(joined.pixels, copied.pixels);
}

TEST_F(FrameCostTest, OverdrawCountsThePixelsOfEachQuadThatLieOnTheScreen) {
    // A full-screen layer, a 64x48 picture wholly on screen, one half off the
    // left edge, one twice as large, one wholly off and one hidden.
    Scene* s = greyScene();
    auto add = [s](float x, float y, float scale) {
        Sprite* sprite = Sprite::create("quadrants.png");
        sprite->setPosition(x, y);
        sprite->setScale(scale);
        s->addChild(sprite);
        return sprite;
    };
    add(300, 300, 1);
    add(0, 300, 1);
    add(600, 300, 2);
    add(-500, 300, 1);
    add(700, 100, 1)->setVisible(false);
    harness_.director()->runWithScene(s);
    const double screen = 1024.0 * 768;
    const double want = screen + 64 * 48 + 32 * 48 + 128 * 96;
    EXPECT_NEAR(draw().overdraw(), want / screen, 1e-6);
    EXPECT_NEAR(drawing_->lastFrameStats().pixelsDrawn, want, 1);
}

TEST_F(FrameCostTest, AFrameCountsTheBytesItUploadsOnce) {
    Scene* s = Scene::create();
    for (int i = 0; i < 3; ++i) {
        Sprite* sprite = Sprite::create("quadrants.png");
        sprite->setPosition(100.0f + 100 * i, 300);
        s->addChild(sprite);
    }
    harness_.director()->runWithScene(s);
    EXPECT_EQ(draw().uploadBytes, 64u * 48 * 4);
    EXPECT_EQ(draw().uploadBytes, 0u);
}

TEST_F(FrameCostTest, HeldPicturesAreUploadedAheadWithinTheBudgetOldestFirst) {
    drawing_->setUploadBudget(kQuadrants + kDisc);
    harness_.director()->runWithScene(heldScene({"quadrants.png", "disc.png", "arrow.png"}));
    decodeAll();
    EXPECT_EQ(draw().uploadBytes, kQuadrants + kDisc);
    EXPECT_EQ(draw().uploadBytes, kArrow);
    EXPECT_EQ(draw().uploadBytes, 0u);
    EXPECT_EQ(drawing_->textureBytes(), kQuadrants + kDisc + kArrow);
}

TEST_F(FrameCostTest, APictureLargerThanTheBudgetGoesUpInBandsAndADrawnOneCannotWait) {
    drawing_->setUploadBudget(kDisc);
    Scene* s = heldScene({"quadrants.png", "disc.png"});
    Sprite* arrow = Sprite::create("arrow.png");
    arrow->setPosition(500, 300);
    s->addChild(arrow);
    harness_.director()->runWithScene(s);
    decodeAll();
    // The drawn arrow first, over the budget; nothing more that frame.
    EXPECT_EQ(draw().uploadBytes, kArrow);
    // The quadrants, three budgets' worth, in bands of rows: a texture only
    // once all of it is there; then the disc.
    for (int band = 0; band < 3; ++band) {
        EXPECT_EQ(drawing_->textureBytes(), kArrow) << "band " << band;
        EXPECT_EQ(draw().uploadBytes, kDisc) << "band " << band;
    }
    EXPECT_EQ(drawing_->textureBytes(), kArrow + kQuadrants);
    EXPECT_EQ(draw().uploadBytes, kDisc);
    EXPECT_EQ(drawing_->bytesToUpload(), 0u);
}

// A picture that went up in bands must show what one uploaded whole shows;
// one drawn while its bands go up takes the rest in that frame.
TEST_F(FrameCostTest, APictureUploadedInBandsShowsAsOneUploadedWhole) {
    Scene* s = heldScene({"quadrants.png"});
    Sprite* shown = Sprite::create("quadrants.png");
    shown->setPosition(300, 300);
    shown->setScale(3);
    shown->setVisible(false);
    s->addChild(shown);
    harness_.director()->runWithScene(s);
    decodeAll();
    drawing_->setUploadBudget(kQuadrants / 3);
    EXPECT_EQ(draw().uploadBytes, kQuadrants / 3);
    shown->setVisible(true);
    EXPECT_EQ(draw().uploadBytes, kQuadrants - kQuadrants / 3);
    SDL_RenderFlush(renderer_);
    engine::SurfacePtr banded(SDL_DuplicateSurface(image_.get()));
    drawing_->forgetTextures();
    drawing_->drawFrame();
    SDL_RenderFlush(renderer_);
    engine::ImageComparison same = engine::compareImages(banded.get(), image_.get(), 0, 0);
    EXPECT_TRUE(same) << same.message;
}

// Uploading takes time: a frame of 1/120 s has half the bytes of one of
// 1/60 s, and a picture that one frame of 1/60 s takes whole goes up in two.
TEST_F(FrameCostTest, TheUploadBudgetIsAShareOfTheFrameInterval) {
    drawing_->setUploadBudget(kQuadrants + kDisc);
    harness_.director()->setAnimationInterval(1.0 / 120);
    EXPECT_EQ(drawing_->uploadBudget(), (kQuadrants + kDisc) / 2);
    harness_.director()->runWithScene(heldScene({"quadrants.png"}));
    decodeAll();
    EXPECT_EQ(draw().uploadBytes, (kQuadrants + kDisc) / 2);
    EXPECT_EQ(draw().uploadBytes, kQuadrants - (kQuadrants + kDisc) / 2);
    EXPECT_EQ(drawing_->textureBytes(), kQuadrants);
    harness_.director()->setAnimationInterval(1.0 / 60);
    EXPECT_EQ(drawing_->uploadBudget(), kQuadrants + kDisc);
}

TEST_F(FrameCostTest, AFlipUploadsTheIncomingSceneBeforeItsHalfShowsIt) {
    // The old scene alone shows for the first half: by the time the new one
    // turns in, its pictures are uploaded and no frame went over the budget.
    drawing_->setUploadBudget(kQuadrants);
    harness_.director()->runWithScene(greyScene());
    draw();
    Scene* incoming = stackedScene();
    harness_.director()->replaceScene(incoming, Transition::flipX(1.0f));
    decodeAll();
    size_t most = 0;
    while (harness_.director()->isInTransition() ||
           harness_.director()->getRunningScene() != incoming) {
        const auto& stats = draw();
        most = std::max(most, stats.uploadBytes);
        if (harness_.director()->getTransitionState().progress >= 0.5f) {
            EXPECT_EQ(stats.uploadBytes, 0u);
        }
    }
    EXPECT_LE(most, kQuadrants);
    EXPECT_EQ(drawing_->textureBytes(), kQuadrants + kDisc + kArrow);
}

// Those first-half frames also draw the old scene into a target: the new
// scene's pictures, wanted only half way, are spread over them (one a frame
// here, though the budget holds all three) and all there by half way.
TEST_F(FrameCostTest, TransitionsSpreadUploadsOverTheFramesBeforeTheNewSceneShows) {
    struct Case {
        const char* what;
        Transition transition;
    };
    for (const Case& c : {Case{"flip", Transition::flipX(1.0f)},
                          Case{"angular flip", Transition::flipAngular(1.0f)},
                          Case{"fade", Transition::fade(1.0f)}}) {
        SCOPED_TRACE(c.what);
        // A cache of its own: the pictures load anew.
        engine::setImages(
            std::make_unique<engine::TextureCache>(std::vector<std::string>{folder_.string()}));
        drawing_->setUploadBudget(kQuadrants + kDisc + kArrow);
        harness_.director()->runWithScene(greyScene());
        draw();
        Scene* incoming = Scene::create();
        harness_.director()->replaceScene(incoming, c.transition);
        harness_.step();  // the change starts
        drawing_->drawFrame();
        // Its pictures come once the transition's pace is known.
        for (const char* file : {"quadrants.png", "disc.png", "arrow.png"}) {
            Sprite* sprite = Sprite::create(file);
            sprite->setPosition(500, 400);
            incoming->addChild(sprite);
        }
        decodeAll();
        int uploading = 0;
        for (;;) {
            harness_.step();
            ASSERT_TRUE(harness_.director()->isInTransition());
            const bool shows = harness_.director()->getTransitionState().progress >= 0.5f;
            drawing_->drawFrame();
            const size_t bytes = drawing_->lastFrameStats().uploadBytes;
            if (shows) {
                EXPECT_EQ(bytes, 0u) << "left for the frame that shows the new scene";
                break;
            }
            if (bytes > 0) ++uploading;
        }
        EXPECT_EQ(uploading, 3);
        EXPECT_EQ(drawing_->textureBytes(), kQuadrants + kDisc + kArrow);
        harness_.director()->reset();
        drawing_->forgetTextures();
    }
}

// A start whose first scene holds more than the budget shows held frames
// first: the clear colour alone, each uploading a budget's worth, waiting for
// the decoding it needs; the first frame that shows the scene uploads the rest.
TEST_F(FrameCostTest, AHeldFrameShowsTheClearColourAndWaitsForDecodingToFillItsBudget) {
    engine::setImages(std::make_unique<DecodingForEver>(folder_));
    drawing_->setUploadBudget(kQuadrants + kDisc);
    harness_.director()->runWithScene(stackedScene());
    EXPECT_EQ(drawing_->bytesToUpload(), kQuadrants + kDisc + kArrow);

    drawing_->holdNextFrame();
    const auto& held = draw();
    EXPECT_TRUE(held.held);
    EXPECT_EQ(held.uploadBytes, kQuadrants + kDisc);
    EXPECT_EQ(held.pixelsDrawn, 0);
    engine::SurfacePtr frame = engine::readPixels(renderer_);
    ASSERT_TRUE(frame);
    engine::SurfacePtr black(
        SDL_CreateRGBSurfaceWithFormat(0, frame->w, frame->h, 32, frame->format->format));
    SDL_FillRect(black.get(), nullptr, SDL_MapRGBA(black->format, 0, 0, 0, 255));
    engine::ImageComparison clear = engine::compareImages(frame.get(), black.get(), 0, 0.0);
    EXPECT_TRUE(clear) << clear.message;
    EXPECT_EQ(drawing_->bytesToUpload(), kArrow);

    const auto& shown = draw();
    EXPECT_FALSE(shown.held) << "a hold is for one frame";
    EXPECT_EQ(shown.uploadBytes, kArrow);
    EXPECT_GT(shown.pixelsDrawn, 0);
    EXPECT_EQ(drawing_->bytesToUpload(), 0u);
}

TEST_F(FrameCostTest, AHeldFrameLearnsWhichPicturesAreBrokenAndLeavesNothingToHoldFor) {
    // Sizes without pixels: every upload fails, and is tried once.
    auto sizesOnly = std::make_unique<engine::StaticImageSource>();
    for (const char* file : {"a.png", "b.png", "c.png"}) sizesOnly->add(file, 1024, 768);
    engine::setImages(std::move(sizesOnly));
    Scene* s = Scene::create();
    for (const char* file : {"a.png", "b.png", "c.png"}) s->addChild(Sprite::create(file));
    harness_.director()->runWithScene(s);
    EXPECT_EQ(drawing_->bytesToUpload(), 3u * 1024 * 768 * 4);
    drawing_->holdNextFrame();
    EXPECT_EQ(draw().uploadBytes, 0u);
    EXPECT_EQ(drawing_->bytesToUpload(), 0u);
}

// A cross-fade or a wipe shows the new scene from its second frame: its first
// waits for decoding to upload a budget's worth, so that the second need not
// upload the rest of what it shows at once. A fade or a flip shows it from
// half way and has frames enough: its frames never wait.
TEST_F(FrameCostTest, ATransitionThatShowsTheNewSceneAtOnceWaitsForDecodingToFillItsBudget) {
    struct Case {
        const char* what;
        Transition transition;
        bool waits;
    };
    for (const Case& c : {Case{"cross-fade", Transition::crossFade(0.25f), true},
                          Case{"tile fade", Transition::fadeDown(0.25f), true},
                          Case{"radial wipe", Transition::radialCW(0.25f), true},
                          Case{"fade", Transition::fade(0.25f), false},
                          Case{"flip", Transition::flipX(0.25f), false},
                          Case{"angular flip", Transition::flipAngular(0.25f), false}}) {
        SCOPED_TRACE(c.what);
        harness_.director()->reset();
        drawing_->forgetTextures();
        engine::setImages(std::make_unique<DecodingForEver>(folder_));
        drawing_->setUploadBudget(kQuadrants + kDisc);
        harness_.director()->runWithScene(greyScene());
        draw();
        harness_.director()->replaceScene(stackedScene(), c.transition);
        EXPECT_EQ(draw().uploadBytes, c.waits ? kQuadrants + kDisc : 0u) << "the first frame";
        if (!c.waits) continue;
        size_t most = 0;
        while (harness_.director()->isInTransition()) most = std::max(most, draw().uploadBytes);
        EXPECT_EQ(most, kArrow);
        EXPECT_EQ(drawing_->bytesToUpload(), 0u);
    }
}

}  // namespace
}  // namespace render_test
