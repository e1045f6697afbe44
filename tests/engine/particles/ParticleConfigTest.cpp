/*
 * Property lists, either files from the test data folder or small ones built in place, go through
 * readParticleConfig(), and the tests check the filled ParticleConfig together with the log. Two
 * kinds of fault are kept apart: a wrong type or range in a setting makes the read fail, while a
 * broken embedded picture costs only the picture. The last test calls inflateGzip() directly to
 * check its limit on output size. LogCapture collects the lines, which are compared whole, so a
 * changed wording or an extra line fails a test.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "ParticleFixtures.h"
#include "engine/base/Log.h"
#include "engine/image/ImageHeader.h"
#include "engine/particles/ParticleConfig.h"

namespace {

using engine::BlendMode;
using engine::EmitterMode;
using engine::ParticleConfig;
using namespace particle_fixtures;

// EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so need a void
// function. After a failed read the caller still gets c and goes on with its own checks.
ParticleConfig load(const std::string& file) {
    ParticleConfig c;
    std::string path = std::string(PINWHEEL_TEST_DATA_DIR) + "/particles/" + file;
    EXPECT_TRUE(engine::readParticleConfig(engine::plist::parseFile(path), file, c));
    return c;
}

TEST(ParticleConfig, ReadsTheGravityEmitterFile) {
    ParticleConfig c = load("gravity.plist");
    EXPECT_EQ(c.mode, EmitterMode::GRAVITY);
    EXPECT_EQ(c.maxParticles, 120);
    EXPECT_EQ(c.duration, -1.0f);
    EXPECT_EQ(c.life, 1.5f);
    EXPECT_EQ(c.lifeVariance, 0.25f);
    // 80 is maxParticles over life, 120 / 1.5; the life variance of 0.25 does not enter. The
    // values compared exactly around it, such as 0.25 and 1.5, have exact binary forms, but a
    // quotient may be rounded, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(c.emissionRate(), 80.0f);
    EXPECT_EQ(c.angle, 90.0f);
    EXPECT_EQ(c.angleVariance, 20.0f);
    EXPECT_EQ(c.startSize, 32.0f);
    EXPECT_EQ(c.startSizeVariance, 4.0f);
    EXPECT_EQ(c.endSize, 8.0f);
    EXPECT_EQ(c.endSizeVariance, 2.0f);
    EXPECT_EQ(c.startSpinVariance, 10.0f);
    EXPECT_EQ(c.endSpin, 180.0f);
    EXPECT_EQ(c.endSpinVariance, 30.0f);
    EXPECT_EQ(c.startColor.r, 0.25f);
    EXPECT_EQ(c.startColor.g, 0.5f);
    EXPECT_EQ(c.startColor.b, 1.0f);
    EXPECT_EQ(c.startColor.a, 0.75f);
    EXPECT_EQ(c.startColorVariance.r, 0.125f);
    EXPECT_EQ(c.startColorVariance.a, 0.25f);
    EXPECT_EQ(c.endColor.g, 1.0f);
    EXPECT_EQ(c.endColor.a, 0.0f);
    EXPECT_EQ(c.sourcePosition, engine::Vec2(160, 240));
    EXPECT_EQ(c.sourcePositionVariance, engine::Vec2(12, 6));
    EXPECT_EQ(c.gravity, engine::Vec2(10, -300));
    EXPECT_EQ(c.speed, 150.0f);
    EXPECT_EQ(c.speedVariance, 30.0f);
    EXPECT_EQ(c.radialAccel, -5.0f);
    EXPECT_EQ(c.radialAccelVariance, 1.0f);
    EXPECT_EQ(c.tangentialAccel, 7.0f);
    EXPECT_EQ(c.tangentialAccelVariance, 2.0f);
    EXPECT_EQ(c.blendMode(), BlendMode::ADDITIVE);
    EXPECT_EQ(c.textureFileName, "drop.png");
    EXPECT_TRUE(c.textureImage.empty());
}

TEST(ParticleConfig, ReadsTheRadiusEmitterFile) {
    ParticleConfig c = load("radius.plist");
    EXPECT_EQ(c.mode, EmitterMode::RADIUS);
    EXPECT_EQ(c.duration, 0.5f);
    EXPECT_EQ(c.startRadius, 100.0f);
    EXPECT_EQ(c.startRadiusVariance, 10.0f);
    EXPECT_EQ(c.endRadius, 5.0f);
    EXPECT_EQ(c.endRadiusVariance, 1.0f);
    EXPECT_EQ(c.rotatePerSecond, 90.0f);
    EXPECT_EQ(c.rotatePerSecondVariance, 15.0f);
    EXPECT_EQ(c.blendMode(), BlendMode::NORMAL);
    EXPECT_EQ(c.textureFileName, "spark.png");
}

TEST(ParticleConfig, AbsentKeysTakeTheirDefaults) {
    ParticleConfig c;
    ASSERT_TRUE(engine::readParticleConfig(dict(""), "bare", c));
    EXPECT_EQ(c.maxParticles, 0);
    EXPECT_EQ(c.duration, -1.0f);  // endless
    // With no particles the rate must be a plain zero. A NaN from 0 / 0 would fail here, since NaN
    // equals nothing.
    EXPECT_EQ(c.emissionRate(), 0.0f);
    EXPECT_EQ(c.blendMode(), BlendMode::NORMAL);
}

TEST(ParticleConfig, NamesTheBlendModeOfEachPairOfFunctions) {
    struct Case {
        int source, destination;
        BlendMode mode;
    };
    // Destination 1 is additive with either source listed. With destination 771 the source
    // decides: 1 gives PREMULTIPLIED and 770 gives NORMAL. The pair 0/0 also comes out as NORMAL.
    for (Case c : {Case{770, 1, BlendMode::ADDITIVE}, Case{1, 1, BlendMode::ADDITIVE},
                   Case{1, 771, BlendMode::PREMULTIPLIED}, Case{770, 771, BlendMode::NORMAL},
                   Case{0, 0, BlendMode::NORMAL}}) {
        ParticleConfig config;
        config.blendSource = c.source;
        config.blendDestination = c.destination;
        EXPECT_EQ(config.blendMode(), c.mode) << c.source << "/" << c.destination;
    }
}

TEST(ParticleConfig, RefusesWrongTypesAndRangesWithOneLineNamingTheKey) {
    struct Case {
        std::string body;
        const char* line;
    };
    // Each body holds a single key, so the line logged can only be about that one. 5000000 fits an
    // int and is still refused, so the range is narrower than the type. -1e300 is a finite double
    // but far beyond what a float can hold.
    const Case cases[] = {
        {key("maxParticles") + "<string>many</string>",
         "particles \"bad.plist\": key \"maxParticles\" should be a number"},
        {key("maxParticles") + "<integer>5000000</integer>",
         "particles \"bad.plist\": key \"maxParticles\" is out of range"},
        {key("emitterType") + "<integer>2</integer>",
         "particles \"bad.plist\": key \"emitterType\" is out of range"},
        {key("speed") + "<true/>", "particles \"bad.plist\": key \"speed\" should be a number"},
        {key("gravityy") + "<real>-1e300</real>",
         "particles \"bad.plist\": key \"gravityy\" is out of range"},
        {key("textureFileName") + "<integer>3</integer>",
         "particles \"bad.plist\": key \"textureFileName\" should be a string"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the lines of earlier cases out of the comparison.
        engine::LogCapture log;
        ParticleConfig config;
        EXPECT_FALSE(engine::readParticleConfig(dict(c.body), "bad.plist", config));
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }

    // The root itself can be wrong in two ways, and each has its own message: a value with nothing
    // in it, and a value of another kind, here an array. One capture takes both lines, so their
    // order is checked too.
    engine::LogCapture log;
    ParticleConfig config;
    EXPECT_FALSE(engine::readParticleConfig(engine::plist::Value(), "empty.plist", config));
    EXPECT_FALSE(
        engine::readParticleConfig(engine::plist::Value::makeArray(), "list.plist", config));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "particles \"empty.plist\": no settings could be read",
                               "particles \"list.plist\": the settings are not a dictionary"}));
}

TEST(ParticleConfig, UnpacksAnEmbeddedGzipPicture) {
    std::vector<unsigned char> png = tinyPng(3, 2);
    // In zlib's numbering 15 is the largest window with a zlib wrapper, and adding 16 asks for a
    // gzip wrapper, which makes 31. The reader is not told which one it gets, and both must unpack
    // to the same bytes.
    for (int windowBits : {31, 15}) {  // gzip, and zlib as some tools write
        ParticleConfig c;
        auto root = dict(key("textureImageData") + "<string>" + base64(deflated(png, windowBits)) +
                         "</string>");
        ASSERT_TRUE(engine::readParticleConfig(root, "embedded.plist", c));
        EXPECT_EQ(c.textureImage, png);
        int w = 0, h = 0;
        EXPECT_TRUE(engine::pngSize(c.textureImage, w, h));
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
    }
}

TEST(ParticleConfig, ABrokenEmbeddedPictureIsDroppedButTheSettingsStay) {
    struct Case {
        std::string data;
        const char* line;
    };
    std::vector<unsigned char> png = tinyPng(3, 2);
    std::string packed = base64(deflated(png, 31));
    // The cases fail at different stages. The first has characters outside the base64 alphabet.
    // The second decodes, but to a bare PNG that was never compressed. The third starts as a sound
    // gzip stream and stops halfway, so output from an unfinished stream must not be kept as a
    // picture.
    const Case cases[] = {
        {"not base64!",
         "particles \"p.plist\": textureImageData is not base64; no embedded picture"},
        {base64(png),
         "particles \"p.plist\": textureImageData does not unpack; no embedded picture"},
        {packed.substr(0, packed.size() / 2),
         "particles \"p.plist\": textureImageData does not unpack; no embedded picture"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        ParticleConfig config;
        // maxParticles is there to show that the other settings survive: the read still returns
        // true and the 9 arrives, with only textureImage left empty.
        auto root = dict(key("maxParticles") + "<integer>9</integer>" + key("textureImageData") +
                         "<string>" + c.data + "</string>");
        EXPECT_TRUE(engine::readParticleConfig(root, "p.plist", config));
        EXPECT_EQ(config.maxParticles, 9);
        EXPECT_TRUE(config.textureImage.empty());
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

TEST(ParticleConfig, RefusesToInflatePastTheLimit) {
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::vector<unsigned char> out;
    // The limit applies to the unpacked size. A mebibyte of zeros packs into a few kilobytes at
    // most, well below 64 KiB, so checking the input's length would let it through. A refusal must
    // also leave nothing in out, not the part unpacked so far.
    EXPECT_FALSE(engine::inflateGzip(deflated(zeros, 31), 64 * 1024, out));
    EXPECT_TRUE(out.empty());
    // The same data passes once the limit, now 2 MiB, is above its size of 1 MiB.
    EXPECT_TRUE(engine::inflateGzip(deflated(zeros, 31), 2 << 20, out));
    EXPECT_EQ(out.size(), zeros.size());
}

}  // namespace
