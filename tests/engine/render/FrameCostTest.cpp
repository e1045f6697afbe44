// What a frame costs as the renderer counts it: the pixels its quads cover
// (overdraw) and the bytes it uploads.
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

}  // namespace
}  // namespace render_test
