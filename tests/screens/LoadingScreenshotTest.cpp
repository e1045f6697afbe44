// What the child sees first, drawn by the software renderer and compared with
// reviewed pictures in tests/data/screens/.
#include <gtest/gtest.h>

#include "engine/render/Screenshot.h"
#include "screens/Loading_Screen.h"
#include "support/Golden.h"
#include "support/ScreenFixture.h"

namespace {

class LoadingScreenshotTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(requireRealContent());
    }
};

// At 1 s the title still waits above the canvas and the boy walks in; at 6 s
// the title, the girl and the full-size bar have arrived.
TEST_F(LoadingScreenshotTest, EarlyAndOnceEverythingHasArrived) {
    run(Loading_Screen::createScene());
    advance(1.0);
    EXPECT_TRUE(golden::screenLooksLike("loading-1s"));
    advance(5.0);
    EXPECT_TRUE(golden::screenLooksLike("loading-6s"));
}

}  // namespace
