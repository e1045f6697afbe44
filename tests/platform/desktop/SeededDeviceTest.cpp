// The desktop's repeatable random source.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/SeededDevice.h"

namespace {

std::vector<unsigned> draws(std::uint32_t seed, int count) {
    SeededDevice device("", seed);
    std::vector<unsigned> out;
    for (int i = 0; i < count; ++i) out.push_back(device.random());
    return out;
}

TEST(SeededDevice, TheSameSeedGivesTheSameDrawsAndAnotherSeedOthers) {
    EXPECT_EQ(draws(7, 50), draws(7, 50));
    EXPECT_NE(draws(7, 50), draws(8, 50));
}

// A replay made on one machine must pick the same on another: the sequence is
// the one the standard fixes (its 10000th draw from seed 5489).
TEST(SeededDevice, DrawsTheStandardSequence) {
    EXPECT_EQ(draws(5489, 10000).back(), 4123659995u);
}

TEST(SeededDevice, KeepsTheLanguageOverride) {
    SeededDevice device("fr_FR.UTF-8", 1);
    EXPECT_EQ(device.currentLanguage(), engine::LanguageType::FRENCH);
}

}  // namespace
