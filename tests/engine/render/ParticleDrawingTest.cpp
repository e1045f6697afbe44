// Particle systems as the frame shows them: textured or plain squares, turned,
// tinted, and blended as their file says (additive brightens what is below).
#include "engine/core/Layer.h"
#include "engine/core/ParticleSystem.h"
#include "engine/render/RenderFixture.h"

namespace render_test {
namespace {

using engine::Color4B;
using engine::Color4F;
using engine::LayerColor;
using engine::ParticleConfig;
using engine::ParticleSystem;
using engine::Scene;
using engine::Vec2;

constexpr int kOne = 1, kSrcAlpha = 770, kOneMinusSrcAlpha = 771;

// A fountain that fills up quickly and stays put, so a frame is repeatable.
ParticleConfig fountain(const std::string& texture, int blendDestination) {
    ParticleConfig c;
    c.maxParticles = 60;
    c.life = 2;
    c.angle = 90;
    c.angleVariance = 40;
    c.speed = 120;
    c.speedVariance = 30;
    c.gravity = Vec2(0, -60);
    c.startSize = 28;
    c.startSizeVariance = 6;
    c.endSize = 10;
    c.startSpin = 0;
    c.endSpin = 180;
    c.startColor = Color4F{1.0f, 0.5f, 0.2f, 1.0f};
    c.endColor = Color4F{1.0f, 1.0f, 0.3f, 0.4f};
    c.blendSource = kSrcAlpha;
    c.blendDestination = blendDestination;
    c.textureFileName = texture;
    return c;
}

class ParticleDrawingTest : public RenderTest {
  protected:
    Scene* scene(Color4B background) {
        Scene* s = Scene::create();
        s->addChild(LayerColor::create(background));
        harness_.director()->runWithScene(s);
        return s;
    }
    ParticleSystem* add(Scene* s, const ParticleConfig& c, Vec2 at, const char* name) {
        ParticleSystem* p = ParticleSystem::createWithConfig(c, name);
        p->setSeed(7);
        p->setPosition(at);
        s->addChild(p);
        return p;
    }
};

TEST_F(ParticleDrawingTest, DrawsTexturedPlainAndAdditiveSystems) {
    Scene* s = scene(Color4B{40, 40, 70, 255});
    add(s, fountain("disc.png", kOneMinusSrcAlpha), {220, 250}, "normal");
    add(s, fountain("disc.png", kOne), {512, 250}, "additive");
    add(s, fountain("", kOneMinusSrcAlpha), {800, 250}, "plain");
    harness_.advance(1.5);
    for (auto* p : engine::Harness::findAll<ParticleSystem>(s)) ASSERT_GT(p->particleCount(), 30);
    engine::SurfacePtr frame = engine::renderScreenshot();
    expectReference(frame.get(), "particles");
}

// One big particle over a grey: normal blending covers the grey with the
// particle's colour, additive adds the colour to it.
TEST_F(ParticleDrawingTest, BlendModesMixWithWhatIsBelow) {
    struct Row {
        const char* what;
        int destination;
        const char* texture;
        SDL_Color want;
    } rows[] = {
        {"normal, plain square", kOneMinusSrcAlpha, "", rgb(100, 50, 20)},
        {"additive, plain square", kOne, "", rgb(200, 150, 120)},
        {"additive, disc centre", kOne, "disc.png", rgb(200, 150, 120)},
    };
    for (const Row& row : rows) {
        engine::Harness fresh;
        Scene* s = scene(Color4B{100, 100, 100, 255});
        ParticleConfig c;
        c.maxParticles = 1;
        c.life = 1;  // one particle a second: the first is born at 1 s
        c.startSize = c.endSize = 200;
        c.startColor = c.endColor = Color4F{0.4f, 0.2f, 0.08f, 1.0f};
        c.blendSource = kSrcAlpha;
        c.blendDestination = row.destination;
        c.textureFileName = row.texture;
        add(s, c, {512, 384}, row.what);
        fresh.advance(1.5);
        engine::SurfacePtr frame = engine::renderScreenshot();
        EXPECT_TRUE(near(at(frame.get(), 512, 384), row.want)) << row.what;
        EXPECT_TRUE(near(at(frame.get(), 700, 384), rgb(100, 100, 100))) << row.what << " outside";
    }
}

}  // namespace
}  // namespace render_test
