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
        ASSERT_TRUE(realContent()) << "the generated content is missing from " << contentDir();
    }
    // Half the design canvas, as the wash-bay pictures.
    void expectLooksLike(const std::string& name) {
        engine::SurfacePtr frame = engine::renderScreenshot(512, 384);
        EXPECT_TRUE(golden::matchesReference(frame.get(), "screens", name, {12, 0.002}));
    }
};

// At 1 s the title still waits above the canvas and the boy walks in; at 6 s
// the title, the girl and the full-size bar have arrived.
TEST_F(LoadingScreenshotTest, EarlyAndOnceEverythingHasArrived) {
    run(Loading_Screen::createScene());
    advance(1.0);
    expectLooksLike("loading-1s");
    advance(5.0);
    expectLooksLike("loading-6s");
}

}  // namespace
