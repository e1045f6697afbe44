// What the child sees of the title screen, drawn by the software renderer and
// compared with reviewed pictures in tests/data/screens/.
#include <gmock/gmock.h>

#include "engine/render/Screenshot.h"
#include "screens/MainScreen.h"
#include "support/Golden.h"
#include "support/ScreenFixture.h"

using engine::Vec2;

namespace {

// Half the design canvas, as the wash-bay pictures.
constexpr int kWidth = 512, kHeight = 384;

class FrontScreenshotTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_TRUE(realContent()) << "the generated content is missing from " << contentDir();
        device().setLanguage(engine::LanguageType::ENGLISH);
        device().setRandom(2);  // car 3
        run(MainScreen::createScene());
        step();
    }
    void expectLooksLike(const std::string& name) {
        engine::SurfacePtr frame = engine::renderScreenshot(kWidth, kHeight);
        EXPECT_TRUE(golden::matchesReference(frame.get(), "screens", name, {12, 0.002}));
    }
};

TEST_F(FrontScreenshotTest, TheTitleScreenOnceTheCarHasArrived) {
    advance(2.5);
    expectLooksLike("title-screen");
}

TEST_F(FrontScreenshotTest, TheLanguagePopupWithEveryButtonShown) {
    advance(2.5);
    tap(Vec2(60, 90));
    advance(2.5);
    expectLooksLike("title-language-popup");
}

TEST_F(FrontScreenshotTest, TheGearPanelFoldedOut) {
    advance(2.5);
    tap(Vec2(920, 680));
    advance(1.5);
    expectLooksLike("title-gear-panel-open");
}

}  // namespace
