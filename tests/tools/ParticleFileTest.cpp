// The particle files read with the game's own reader and give the effects the screens want:
// short bursts for the shine and the diamonds, endless streams for the shower and the dryer.
#include <gtest/gtest.h>

#include <string>

#include "engine/particles/ParticleConfig.h"
#include "engine/particles/Plist.h"
#include "support/FileText.h"
#include "tests/tools/ContentImage.h"

namespace {

struct Effect {
    const char* file;
    bool endless;
};
void PrintTo(const Effect& e, std::ostream* out) {
    *out << e.file;
}

class ParticleFile : public ::testing::TestWithParam<Effect> {};

TEST_P(ParticleFile, ReadsAsItsEffect) {
    const Effect& effect = GetParam();
    const std::string text = fileText(content_test::assetPath(effect.file));
    engine::plist::Document doc = engine::plist::parse(text.data(), text.size());
    ASSERT_TRUE(doc.ok()) << doc.error;
    engine::ParticleConfig config;
    ASSERT_TRUE(engine::readParticleConfig(doc.root, effect.file, config));
    EXPECT_GT(config.maxParticles, 0);
    EXPECT_GT(config.life, 0);
    if (effect.endless) {
        EXPECT_LT(config.duration, 0);
    } else {
        // A burst that is over within about a second and a half.
        EXPECT_GT(config.duration, 0);
        EXPECT_LE(config.duration + config.life + config.lifeVariance, 2.0f);
    }
    content_test::Image texture(config.textureFileName);
    EXPECT_TRUE(texture.ok()) << config.textureFileName;
}

INSTANTIATE_TEST_SUITE_P(Effects, ParticleFile,
                         ::testing::Values(Effect{"toolSuccessShine.plist", false},
                                           Effect{"shower_particle.plist", true},
                                           Effect{"Drayer.plist", true},
                                           Effect{"toolSuccessDiamonds.plist", false}),
                         [](const ::testing::TestParamInfo<Effect>& c) {
                             std::string name = c.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
