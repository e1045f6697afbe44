// What the child sees of car selection, drawn by the software renderer and
// compared with reviewed pictures in tests/data/screens/.
#include <gmock/gmock.h>

#include "LevelScreenFixture.h"
#include "engine/render/Screenshot.h"
#include "support/Golden.h"

namespace {

class LevelScreenScreenshotTest : public LevelScreenTest {
  protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(requireRealContent());
    }
};

TEST_F(LevelScreenScreenshotTest, FirstPageCarTwoUnderItsBadgeAndTheShine) {
    stored(2);
    open();
    step(30);
    EXPECT_TRUE(golden::screenLooksLike("level-first-page"));

    turnTo(1);
    advance(0.5);
    EXPECT_TRUE(golden::screenLooksLike("level-car2-open-locked"));

    turnTo(0);
    tap({512, 284});
    advance(0.5);
    EXPECT_TRUE(golden::screenLooksLike("level-car1-shine"));
}

// The first promoted game's tile in its frame, the level screen's wall and floor round its
// corners (they were the JPEG's white).
TEST_F(LevelScreenScreenshotTest, APromotedGamesTileInItsFrame) {
    stored(1);
    open();
    turnTo(8);
    EXPECT_TRUE(golden::screenLooksLike("level-promoted-tile"));
}

}  // namespace
