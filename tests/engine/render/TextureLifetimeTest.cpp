// Textures live while a node uses them: a scene change releases the rest,
// on the CPU and on the GPU; a picture loaded again is drawn from its new
// pixels; after a lost GPU context every texture is made again.
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SdlRenderer.h"

namespace render_test {
namespace {

using engine::Scene;
using engine::Sprite;
using engine::Transition;

class TextureLifetimeTest : public KeptRendererTest {
  protected:
    SDL_Surface* draw() {
        drawing_->drawFrame();
        SDL_RenderFlush(renderer_);
        return image_.get();
    }
    static Scene* sceneOf(std::initializer_list<const char*> files) {
        Scene* scene = Scene::create();
        float x = 150;
        for (const char* file : files) {
            Sprite* sprite = Sprite::create(file);
            sprite->setPosition(x, 400);
            scene->addChild(sprite);
            x += 200;
        }
        return scene;
    }
    static size_t bytesOf(std::initializer_list<const char*> files) {
        size_t bytes = 0;
        for (const char* file : files) bytes += engine::images().find(file)->bytes();
        return bytes;
    }
    std::vector<std::string> loaded() const {
        std::vector<std::string> out;
        for (const engine::TextureRef& t : engine::images().live()) out.push_back(t->file);
        return out;
    }
};

TEST_F(TextureLifetimeTest, ASceneChangeReleasesTheTexturesNoNodeUses) {
    using Files = std::vector<std::string>;
    for (Transition transition : {Transition::none(), Transition::crossFade(1.0f)}) {
        SCOPED_TRACE(engine::transitionName(transition.kind));
        harness_.director()->reset();
        engine::images().releaseUnused();
        harness_.director()->runWithScene(sceneOf({"quadrants.png", "disc.png"}));
        harness_.step();
        draw();
        EXPECT_EQ(engine::images().pixelBytes(), 0u) << "decoded pixels go once uploaded";
        EXPECT_EQ(drawing_->textureBytes(), bytesOf({"quadrants.png", "disc.png"}));

        harness_.director()->replaceScene(sceneOf({"arrow.png", "quadrants.png"}), transition);
        harness_.step();
        draw();
        if (transition.duration > 0) {
            // Both scenes are drawn while the change runs (the new one from
            // its second frame, when it starts to show): nothing goes yet.
            harness_.step();
            draw();
            EXPECT_EQ(loaded(), (Files{"arrow.png", "disc.png", "quadrants.png"}));
            EXPECT_GE(drawing_->textureBytes(),
                      bytesOf({"quadrants.png", "disc.png", "arrow.png"}));
            harness_.advance(1.0);
        }
        EXPECT_EQ(loaded(), (Files{"arrow.png", "quadrants.png"}));
        draw();
        EXPECT_EQ(drawing_->textureBytes(), bytesOf({"arrow.png", "quadrants.png"}));
        EXPECT_EQ(engine::images().pixelBytes(), 0u);
    }
}

// The renderer once knew its uploads by the texture's address, file and
// size: a picture released and loaded again at the same place and size was
// drawn from the old upload.
TEST_F(TextureLifetimeTest, APictureReleasedAndLoadedAgainIsDrawnFromItsNewPixels) {
    harness_.director()->runWithScene(sceneOf({"quadrants.png"}));
    harness_.step();
    EXPECT_TRUE(near(at(draw(), 150 - 16, 400 + 12), rgb(220, 30, 30)));  // red top left

    harness_.director()->replaceScene(sceneOf({"disc.png"}));
    harness_.step();
    draw();
    // A new picture under the old name, of the same size: all magenta.
    writeImage("quadrants.png", 64, 48, [](int, int) { return rgb(200, 0, 200); });
    harness_.director()->replaceScene(sceneOf({"quadrants.png"}));
    harness_.step();
    SDL_Surface* frame = draw();
    for (float dx : {-16.0f, 16.0f}) {
        for (float dy : {-12.0f, 12.0f})
            EXPECT_TRUE(near(at(frame, 150 + dx, 400 + dy), rgb(200, 0, 200)));
    }
}

// After the GPU context is lost (Android) the renderer makes every texture
// again from its file, though the decoded pixels were dropped long before.
TEST_F(TextureLifetimeTest, RecreatedTexturesDrawTheSameFrame) {
    harness_.director()->runWithScene(sceneOf({"quadrants.png", "disc.png", "arrow.png"}));
    harness_.step();
    engine::SurfacePtr before(SDL_DuplicateSurface(draw()));
    const size_t bytes = drawing_->textureBytes();
    ASSERT_EQ(engine::images().pixelBytes(), 0u);

    drawing_->recreateTextures();
    EXPECT_EQ(drawing_->textureBytes(), bytes) << "every texture is back before the next frame";
    EXPECT_EQ(engine::images().pixelBytes(), 0u);
    engine::ImageComparison same = engine::compareImages(before.get(), draw(), 0, 0.0);
    EXPECT_TRUE(same) << same.message;
}

}  // namespace
}  // namespace render_test
