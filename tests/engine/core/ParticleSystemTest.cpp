/*
 * Runs particle systems frame by frame in a headless scene and compares counts, positions, sizes
 * and colours with values worked out by hand. Most tests start from steady(), change a few
 * settings, put the system on the scene with addToScene() and advance the clock. The file tests
 * call ParticleSystem::create() instead, with plists from the test data folder or ones written to
 * a temporary folder. The particle cache, the asset search path and the services outlive a single
 * test, so the fixture sets them up and puts them back around each one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/base/AssetPath.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Services.h"
#include "engine/core/Tween.h"
#include "engine/headless/Harness.h"
#include "engine/image/TextureCache.h"
#include "engine/particles/ParticleFixtures.h"

namespace {

namespace fs = std::filesystem;
using engine::ParticleConfig;
using engine::ParticleSystem;
using engine::Vec2;
using namespace particle_fixtures;

constexpr double kFrame = 1.0 / 60;

// Steady, predictable settings: no variance anywhere unless a test adds it.
ParticleConfig steady(int maxParticles, float life) {
    // Speed, gravity and duration keep their defaults, which gives particles that stand still and
    // emission without end. The rate follows from the two arguments: 100 particles with a life of
    // 2 s make 50 a second.
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.life = life;
    c.startSize = 10;
    c.endSize = 10;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 1, 1, 1};
    return c;
}

class ParticleSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fixes the frame length, since several tolerances below are worked out from kFrame.
        harness.director()->setAnimationInterval(kFrame);
        scene = engine::Scene::create();
        harness.director()->runWithScene(scene);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::path(::testing::TempDir()) / ("pinwheel-particles-" + std::to_string(getpid()));
        fs::create_directories(dir);
        // With both folders on the path, tests name a file without its folder, whether it is a
        // stored one or one they have just written.
        engine::setAssetSearchPath(
            {(fs::path(PINWHEEL_TEST_DATA_DIR) / "particles").string(), dir.string()});
        // Settings cached under a file name would otherwise hide a file of the same name in this
        // test's folder.
        ParticleSystem::clearCache();
    }
    void TearDown() override {
        ParticleSystem::clearCache();
        engine::setAssetSearchPath({PINWHEEL_ASSET_DIR});
        engine::resetServices();
        fs::remove_all(dir);
    }

    ParticleSystem* addToScene(const ParticleConfig& config, int z = 15) {
        ParticleSystem* ps = ParticleSystem::createWithConfig(config);
        scene->addChild(ps, z);
        return ps;
    }

    void write(const std::string& name, const std::string& text) {
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // caller goes on to load it.
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    engine::Harness harness;
    engine::Scene* scene = nullptr;
    fs::path dir;
};

TEST_F(ParticleSystemTest, LoadsAFileWithItsPictureBlendAndPlace) {
    auto images = std::make_unique<engine::StaticImageSource>();
    // Only a name and a size are registered, so the width of 16 checked below can come from
    // nowhere but this entry.
    images->add("drop.png", 16, 24);
    engine::setImages(std::move(images));

    ParticleSystem* ps = ParticleSystem::create("gravity.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getFileName(), "gravity.plist");
    EXPECT_EQ(ps->config().maxParticles, 120);
    EXPECT_EQ(ps->getPosition(), Vec2(160, 240));  // the file's source position
    EXPECT_EQ(ps->blendMode(), engine::BlendMode::ADDITIVE);
    ASSERT_NE(ps->texture(), nullptr);
    EXPECT_EQ(ps->texture()->width, 16);
    EXPECT_TRUE(ps->embeddedImage().empty());
    EXPECT_TRUE(harness.log().lines().empty());
}

TEST_F(ParticleSystemTest, EmitsMaxOverLifeParticlesPerSecondUntilFull) {
    ParticleSystem* ps = addToScene(steady(100, 2.0f));  // 50 a second
    struct Case {
        double seconds;  // since the start
        int count;
    };
    double now = 0;
    // At 50 a second, 1.9 s gives 95 particles. The hundredth comes at 2 s, just as the first ones
    // die, so the count stays at the limit from then on.
    for (Case c : {Case{0.5, 25}, Case{1.0, 50}, Case{1.9, 95}, Case{2.5, 100}, Case{4.0, 100}}) {
        // The cases count from the start while advance() takes a step, hence the difference: 0.5,
        // 0.5, 0.9, 0.6 and 1.5 s.
        harness.advance(c.seconds - now);
        now = c.seconds;
        EXPECT_NEAR(ps->particleCount(), c.count, 1) << "after " << c.seconds << " s";
        EXPECT_LE(ps->particleCount(), 100);
    }
    EXPECT_TRUE(ps->isActive());  // duration -1: endless
}

TEST_F(ParticleSystemTest, ParticlesDieAfterTheirLife) {
    // 30 particles over 0.5 s are 60 a second, one each frame. After 1 s the system is full and
    // the ages are spread evenly from 0 to 0.5 s.
    ParticleSystem* ps = addToScene(steady(30, 0.5f));
    harness.advance(1.0);
    ASSERT_GT(ps->particleCount(), 25);
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    harness.advance(0.25);
    int halfway = ps->particleCount();
    EXPECT_NEAR(halfway, 15, 2);  // the older half is gone
    // The youngest particle was born just before the stop and lives 0.5 s from there; the extra
    // frame takes up rounding.
    harness.advance(0.25 + kFrame);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    harness.advance(0.5);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    ps->resetSystem();
    // Checked without a step in between, so the reset itself has to empty the quads rather than
    // the next update.
    EXPECT_TRUE(ps->quads().empty()) << "a reset system must not draw its old particles";
}

TEST_F(ParticleSystemTest, AOneShotSystemEndsAfterItsDuration) {
    for (bool autoRemove : {false, true}) {
        SCOPED_TRACE(autoRemove ? "removes itself" : "stays");
        ParticleConfig c = steady(40, 0.5f);  // 80 a second
        c.duration = 0.25f;
        ParticleSystem* ps = addToScene(c);
        ps->setAutoRemoveOnFinish(autoRemove);
        // With auto-removal the system may be freed during advance(), which leaves ps dangling.
        // That branch therefore asks only the weak reference.
        engine::WeakRef<ParticleSystem> weak(ps);

        harness.advance(0.2);
        EXPECT_TRUE(ps->isActive());
        harness.advance(0.1);
        EXPECT_FALSE(ps->isActive());
        // 80 a second for 0.25 s makes 20. At 0.3 s none has reached its life of 0.5 s, so all of
        // them still count.
        EXPECT_NEAR(ps->particleCount(), 20, 1);  // 0.25 s of emission
        // Now at 0.8 s: the last particle was born by about 0.25 s and died by about 0.75 s, so
        // the system has nothing left.
        harness.advance(0.5);
        if (autoRemove) {
            EXPECT_EQ(weak.get(), nullptr);  // removed and released by the pool
        } else {
            ASSERT_NE(weak.get(), nullptr);
            EXPECT_EQ(ps->getParent(), scene);
            EXPECT_EQ(ps->particleCount(), 0);
        }
        scene->removeAllChildren();
    }
}

TEST_F(ParticleSystemTest, StoppingTheNodesActionsDoesNotStopEmission) {
    ParticleSystem* ps = addToScene(steady(100, 2.0f));
    // Gives stopAllActions() a real action to stop, so the test doesn't pass merely because the
    // node had none.
    ps->runAction(engine::MoveBy::create(5.0f, Vec2(100, 0)));
    harness.advance(0.5);
    ps->stopAllActions();
    int before = ps->particleCount();
    harness.advance(0.5);
    // Half a second at 50 a second adds about 25; asking for more than 20 leaves room for frame
    // rounding.
    EXPECT_GT(ps->particleCount(), before + 20);
    EXPECT_TRUE(ps->isActive());
}

TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereBornRelativeOnesFollow) {
    using Type = ParticleSystem::PositionType;
    for (Type type : {Type::FREE, Type::RELATIVE}) {
        // The first particle comes at 1 s and the second at 2 s, so at 1.5 s there is exactly one
        // to follow.
        ParticleSystem* ps = addToScene(steady(10, 10.0f));  // one a second, still
        ps->setPositionType(type);
        ps->setPosition(100, 100);
        harness.advance(1.5);
        ASSERT_EQ(ps->particleCount(), 1);
        ps->setPosition(300, 50);  // the finger drags the shower on
        // The positions are read after an update at the new place. A free particle then has to lie
        // at (-200, 50) from the emitter to remain at (100, 100) in the world.
        harness.step();
        Vec2 world = ps->convertToWorldSpace(ps->particles()[0].position);
        Vec2 expected = type == Type::FREE ? Vec2(100, 100) : Vec2(300, 50);
        EXPECT_NEAR(world.x, expected.x, 1e-3);
        EXPECT_NEAR(world.y, expected.y, 1e-3);
        scene->removeAllChildren();
    }
}

TEST_F(ParticleSystemTest, GravityModeMovesChangesAndSpinsEachParticle) {
    ParticleConfig c = steady(1, 2.0f);
    c.speed = 100;
    c.angle = 0;  // to the right
    c.gravity = {0, -100};
    c.startSize = 30;
    c.endSize = 10;
    c.startColor = {1, 0, 0, 1};
    c.endColor = {0, 0, 1, 0};
    c.startSpin = 0;
    c.endSpin = 90;
    ParticleSystem* ps = addToScene(c);
    harness.advance(3.0);  // the one particle is born after 1 / rate = 2 s
    ASSERT_EQ(ps->particleCount(), 1);
    // This refers into the system's own particles, so the clock must not move again while p is in
    // use.
    const engine::Particle& p = ps->particles()[0];
    // Age is taken from the particle, not from the clock, so the checks don't depend on the exact
    // frame of its birth. At an age of 1 s they expect x 100, y about -50, size 20 and a rotation
    // of 45.
    float age = c.life - p.timeToLive;
    ASSERT_NEAR(age, 1.0, 2 * kFrame);
    EXPECT_NEAR(p.position.x, 100 * age, 0.01);
    EXPECT_NEAR(p.position.y, -50 * age * age, 1.0);  // stepped, so not quite the parabola
    EXPECT_NEAR(p.size, 30 - 10 * age, 0.01);
    EXPECT_NEAR(p.color.r, 1 - age / 2, 0.001);
    EXPECT_NEAR(p.color.b, age / 2, 0.001);
    EXPECT_NEAR(p.color.a, 1 - age / 2, 0.001);
    EXPECT_NEAR(p.rotation, 45 * age, 0.01);

    // What the renderer draws is this particle as of the update.
    ASSERT_EQ(ps->quads().size(), 1u);
    const engine::ParticleQuad& q = ps->quads()[0];
    // Compared exactly, since the quad has to be a copy of the particle's position and not a
    // second calculation.
    EXPECT_EQ(q.centre.x, p.position.x);
    EXPECT_EQ(q.centre.y, p.position.y);
    float turn = p.rotation * static_cast<float>(M_PI) / 180;
    // half is half the size, turned by the rotation. At size 20 and 45 degrees that is about
    // (7.07, -7.07); y is negative because a positive rotation turns clockwise while y points up.
    EXPECT_NEAR(q.half.x, p.size / 2 * std::cos(turn), 1e-4);
    EXPECT_NEAR(q.half.y, -p.size / 2 * std::sin(turn), 1e-4);  // clockwise
    // Red and blue are rounded to whole steps of 255, while alpha is passed on as a fraction.
    EXPECT_EQ(q.r, std::lround(p.color.r * 255));
    EXPECT_EQ(q.b, std::lround(p.color.b * 255));
    EXPECT_EQ(q.alpha, p.color.a);
}

TEST_F(ParticleSystemTest, RadiusModeCirclesFromTheStartToTheEndRadius) {
    ParticleConfig c = steady(1, 2.0f);
    c.mode = engine::EmitterMode::RADIUS;
    c.startRadius = 100;
    c.endRadius = 0;
    c.angle = 90;
    c.rotatePerSecond = 90;
    ParticleSystem* ps = addToScene(c);
    // The extra frame makes sure the particle exists. It may have moved a little by then, which
    // the tolerance of 1 on the radius allows for.
    harness.advance(2.0 + kFrame);  // first particle born at 2 s
    ASSERT_EQ(ps->particleCount(), 1);
    Vec2 start = ps->particles()[0].position;
    EXPECT_NEAR(std::hypot(start.x, start.y), 100, 1);
    harness.advance(1.0);
    Vec2 later = ps->particles()[0].position;
    // The radius falls from 100 to 0 over a life of 2 s, so one second takes off half.
    EXPECT_NEAR(std::hypot(later.x, later.y), 50, 1.5);
    // A quarter turn counter-clockwise in one second.
    float turned = std::atan2(later.y, later.x) - std::atan2(start.y, start.x);
    // atan2 jumps from 180 to -180 degrees. A turn from 135 to -135 would subtract to -270, and
    // remainder() folds that back to the quarter turn of 90.
    EXPECT_NEAR(std::remainder(turned, 2 * M_PI), M_PI / 2, 0.05);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    ParticleConfig c = steady(50, 1.0f);
    c.speed = 80;
    c.speedVariance = 40;
    c.angleVariance = 180;
    c.startSizeVariance = 5;
    auto run = [&](std::uint32_t seed) {
        ParticleSystem* ps = addToScene(c);
        // Set before the first frame, so that every particle of the run draws its variances from
        // this seed.
        ps->setSeed(seed);
        harness.advance(1.0);
        std::vector<float> xs;
        // Folds position and size into one number, so a difference in either one shows when the
        // lists are compared.
        for (const auto& p : ps->particles()) xs.push_back(p.position.x + 1000 * p.size);
        ps->removeFromParent();
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(ParticleSystemTest, EmitsAgainAfterBeingTakenOffAndPutBack) {
    ParticleSystem* ps = addToScene(steady(100, 2.0f));
    // Keeps the system alive between the two parents; the scene holds it again before release().
    ps->retain();
    ps->removeFromParent();
    scene->addChild(ps, 15);
    ps->release();
    harness.advance(0.5);
    // 0.5 s at 50 a second gives 25, the same as for a system that was never taken off.
    EXPECT_NEAR(ps->particleCount(), 25, 1);
}

TEST_F(ParticleSystemTest, AMissingOrMalformedFileGivesAnEmptySystemAndOneLine) {
    std::string deep;
    // 40 levels are well past the limit of 32 that the expected message names.
    for (int i = 0; i < 40; ++i) deep += "<array>";
    for (int i = 0; i < 40; ++i) deep += "</array>";
    // Cutting the text after 60 characters leaves elements open, which makes the XML not
    // well-formed.
    write("truncated.plist",
          plistText(key("maxParticles") + "<integer>50</integer>").substr(0, 60));
    write("wrongtype.plist", plistText(key("maxParticles") + "<string>50</string>" +
                                       key("particleLifespan") + "<real>1</real>"));
    write("deep.plist", plistText(key("maxParticles") + "<integer>50</integer>" + key("x") + deep));
    write("notadict.plist", "<plist><array/></plist>");

    struct Case {
        const char* file;
        const char* reason;
    };
    for (Case c :
         {Case{"missing.plist", "file not found"}, Case{"truncated.plist", "not well-formed"},
          Case{"wrongtype.plist", "key \"maxParticles\" should be a number"},
          Case{"deep.plist", "nested deeper than 32 levels"},
          Case{"notadict.plist", "the settings are not a dictionary"}}) {
        SCOPED_TRACE(c.file);
        // Each case counts its own lines, so those of the previous one must go first.
        harness.log().clear();
        // Both rounds must still give a system that can be added to a scene and run. Only the log
        // differs: one line for the two of them.
        for (int i = 0; i < 2; ++i) {  // the second one is quiet
            ParticleSystem* ps = ParticleSystem::create(c.file);
            ASSERT_NE(ps, nullptr);
            scene->addChild(ps);
            harness.advance(0.5);
            EXPECT_FALSE(ps->isActive());
            EXPECT_EQ(ps->particleCount(), 0);
            EXPECT_EQ(ps->texture(), nullptr);
        }
        // Asserted rather than expected, because the next line reads the first entry.
        ASSERT_EQ(harness.log().lines().size(), 1u);
        const std::string& line = harness.log().lines()[0];
        EXPECT_NE(line.find(c.file), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        scene->removeAllChildren();
    }
}

TEST_F(ParticleSystemTest, AnEmbeddedPictureIsUsedWithoutLookingUpTheFileName) {
    std::vector<unsigned char> png = tinyPng(6, 4);
    // The picture is compressed and then base64-encoded into the plist. The texture name beside it
    // belongs to no registered picture, so a lookup by that name would find nothing.
    write(
        "embedded.plist",
        plistText(key("maxParticles") + "<integer>5</integer>" + key("particleLifespan") +
                  "<real>1</real>" + key("textureFileName") + "<string>not-shipped.png</string>" +
                  key("textureImageData") + "<string>" + base64(deflated(png, 31)) + "</string>"));
    ParticleSystem* ps = ParticleSystem::create("embedded.plist");
    ASSERT_NE(ps->texture(), nullptr);
    EXPECT_EQ(ps->texture()->width, 6);
    EXPECT_EQ(ps->texture()->height, 4);
    EXPECT_EQ(ps->embeddedImage(), png);
    // The message reads the first log line, which is only evaluated when the check fails, that is
    // when there is one.
    EXPECT_TRUE(harness.log().lines().empty()) << harness.log().lines()[0];

    // Decoded by the image service, once, under a name of the file's own.
    EXPECT_EQ(engine::images().addEncoded(ps->texture()->file, {}), ps->textureRef());
    // Joining the plist's name to the picture's keeps two files apart that embed different
    // pictures under the same name.
    EXPECT_EQ(ps->texture()->file, "embedded.plist#not-shipped.png");

    // Systems from the same file share the settings and the picture.
    EXPECT_EQ(ParticleSystem::create("embedded.plist")->texture(), ps->texture());
}

}  // namespace
