// What a frame costs as the renderer counts it: the pixels its quads cover
// (overdraw) and the bytes it uploads, and uploads spread over frames within
// a budget.
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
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

class FrameCostTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        image_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer_ = SDL_CreateSoftwareRenderer(image_.get());
        ASSERT_NE(renderer_, nullptr);
        drawing_ = std::make_unique<engine::SdlRenderer>(renderer_);
    }
    void TearDown() override {
        drawing_.reset();
        SDL_DestroyRenderer(renderer_);
        RenderTest::TearDown();
    }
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
    // Waits for the workers' decoding (the frames then never have to).
    static void decodeAll() {
        for (const engine::TextureRef& t : engine::images().held()) engine::images().pixels(*t);
    }
    const engine::SdlRenderer::Stats& draw() {
        harness_.step();
        drawing_->drawFrame();
        return drawing_->lastFrameStats();
    }

    engine::SurfacePtr image_;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::SdlRenderer> drawing_;
};

TEST_F(FrameCostTest, OverdrawCountsThePixelsOfEachQuadThatLieOnTheScreen) {
    // A full-screen layer, a 64x48 picture wholly on screen, one half off the
    // left edge, one twice as large, one wholly off and one hidden.
    Scene* s = Scene::create();
    s->addChild(LayerColor::create(Color4B{60, 60, 60, 255}));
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

TEST_F(FrameCostTest, APictureLargerThanTheBudgetGoesAloneAndADrawnOneCannotWait) {
    drawing_->setUploadBudget(kDisc);
    Scene* s = heldScene({"quadrants.png", "disc.png"});
    Sprite* arrow = Sprite::create("arrow.png");
    arrow->setPosition(500, 300);
    s->addChild(arrow);
    harness_.director()->runWithScene(s);
    decodeAll();
    // The drawn arrow first, over the budget; nothing more that frame.
    EXPECT_EQ(draw().uploadBytes, kArrow);
    EXPECT_EQ(draw().uploadBytes, kQuadrants);
    EXPECT_EQ(draw().uploadBytes, kDisc);
}

TEST_F(FrameCostTest, AFlipUploadsTheIncomingSceneBeforeItsHalfShowsIt) {
    // The old scene alone shows for the first half: by the time the new one
    // turns in, its pictures are uploaded and no frame went over the budget.
    drawing_->setUploadBudget(kQuadrants);
    Scene* old = Scene::create();
    old->addChild(LayerColor::create(Color4B{60, 60, 60, 255}));
    harness_.director()->runWithScene(old);
    draw();
    Scene* incoming = Scene::create();
    for (const char* file : {"quadrants.png", "disc.png", "arrow.png"}) {
        Sprite* sprite = Sprite::create(file);
        sprite->setPosition(500, 400);
        incoming->addChild(sprite);
    }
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

}  // namespace
}  // namespace render_test
