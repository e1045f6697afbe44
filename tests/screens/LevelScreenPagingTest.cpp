// The strip of twelve pages behind the two arrows.
#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "LevelScreenFixture.h"

using engine::Vec2;

namespace {

class LevelScreenPagingTest : public LevelScreenTest {
  protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        stored(8, {2, 3, 4, 5, 6, 7});  // every car starts at a tap
        open();
    }
    float stripX() const { return level()->strip()->getPositionX(); }
};

// Settled after each tap: one page, one 1024 slide, the arrow at the end
// dimmed and deaf, the other bright; the index never leaves 0 to 11.
TEST_F(LevelScreenPagingTest, ArrowsTurnOnePageAtATimeAndStopAtTheEnds) {
    LevelScreen* screen = level();
    tapPrevious();  // dimmed at the first page
    advance(0.6);
    EXPECT_EQ(screen->pageIndex(), 0);
    EXPECT_EQ(stripX(), 0.0f);
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 0);

    float furthest = 0;
    for (int page = 1; page <= 11; ++page) {
        SCOPED_TRACE(page);
        tapNext();
        for (int frame = 0; frame < 36; ++frame) {
            step();
            furthest = std::min(furthest, stripX());
        }
        EXPECT_EQ(screen->pageIndex(), page);
        EXPECT_EQ(stripX(), -1024.0f * static_cast<float>(page));
        EXPECT_EQ(screen->strip()->getPositionY(), -100.0f);
        EXPECT_EQ(screen->previousArrow()->getOpacity(), 255);
        EXPECT_EQ(screen->nextArrow()->getOpacity(), page == 11 ? 150 : 255);
    }
    // The back-out easing overshoots a little before it settles.
    EXPECT_LT(furthest, -11264.0f);
    EXPECT_GT(furthest, -11264.0f - 200.0f);
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 11);

    tapNext();  // dimmed at the last page
    advance(0.6);
    EXPECT_EQ(screen->pageIndex(), 11);
    EXPECT_EQ(stripX(), -11264.0f);
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 11);

    for (int page = 10; page >= 0; --page) {
        SCOPED_TRACE(page);
        tapPrevious();
        advance(0.6);
        EXPECT_EQ(screen->pageIndex(), page);
        EXPECT_EQ(stripX(), -1024.0f * static_cast<float>(page));
        EXPECT_EQ(screen->nextArrow()->getOpacity(), 255);
        EXPECT_EQ(screen->previousArrow()->getOpacity(), page == 0 ? 150 : 255);
    }
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 22);
    EXPECT_THAT(hostMethods(), testing::ElementsAre("showFullAd"));
    EXPECT_TRUE(sceneChanges().empty());
}

TEST_F(LevelScreenPagingTest, TheTappedArrowSwellsAndComesBack) {
    LevelScreen* screen = level();
    tapNext();
    advance(0.48);
    EXPECT_NEAR(screen->nextArrow()->getScale(), 1.1f, 0.01f);
    EXPECT_EQ(screen->previousArrow()->getScale(), 1.0f);
    advance(0.6);
    EXPECT_FLOAT_EQ(screen->nextArrow()->getScale(), 1.0f);
}

struct QuickTaps {
    const char* taps;  // n: next arrow, p: previous arrow
    int page;
    friend std::ostream& operator<<(std::ostream& out, const QuickTaps& c) {
        return out << c.taps << " to page " << c.page;
    }
};

class LevelScreenQuickTapsTest : public LevelScreenPagingTest,
                                 public testing::WithParamInterface<QuickTaps> {};

// Taps two frames apart, each starting its slide over the ones still running:
// the strip ends exactly on the page the index names, and a tap in the
// middle then picks what that page shows.
TEST_P(LevelScreenQuickTapsTest, EndExactlyOnThePageTheIndexNames) {
    const QuickTaps& c = GetParam();
    for (const char* t = c.taps; *t; ++t) *t == 'n' ? tapNext() : tapPrevious();
    EXPECT_EQ(level()->pageIndex(), c.page);
    advance(1.0);
    EXPECT_EQ(stripX(), -1024.0f * static_cast<float>(c.page));
    EXPECT_EQ(level()->strip()->getPositionY(), -100.0f);

    tap({512, 284});
    if (c.page < LevelScreen::kCars) {
        EXPECT_EQ(car_level, c.page + 1);
    } else {
        EXPECT_EQ(car_level, 0);
        EXPECT_EQ(hostMethods().back(), "Game_" + std::to_string(c.page - 7) + "_clicked");
    }
}

INSTANTIATE_TEST_SUITE_P(Taps, LevelScreenQuickTapsTest,
                         testing::Values(QuickTaps{"nnn", 3}, QuickTaps{"nnnnnpp", 3},
                                         QuickTaps{"npnpn", 1}, QuickTaps{"nnnnnnnn", 8},
                                         QuickTaps{"nnnnnnnnnnnnnn", 11}, QuickTaps{"ppn", 1}),
                         [](const testing::TestParamInfo<QuickTaps>& c) {
                             return std::string(c.param.taps);
                         });

// A tap while the strip slides hits what is under the finger at that moment,
// not what will be there once the slide settles.
TEST_F(LevelScreenPagingTest, ATapDuringASlideHitsTheCarUnderTheFinger) {
    tapNext();
    Vec2 carOne = onScreen(level()->car(1));
    ASSERT_LT(carOne.x, 512.0f - 100.0f) << "the slide has begun";
    ASSERT_GT(carOne.x, -300.0f) << "car 1 is still in view";
    tap(carOne);
    EXPECT_EQ(car_level, 1);
}

}  // namespace
