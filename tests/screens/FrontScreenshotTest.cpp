// What the child sees of the title screen, drawn by the software renderer and
// compared with reviewed pictures in tests/data/screens/.
#include <gmock/gmock.h>

#include "engine/render/Screenshot.h"
#include "screens/MainScreen.h"
#include "support/Golden.h"
#include "support/ScreenFixture.h"

using engine::Vec2;

namespace {

class FrontScreenshotTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(requireRealContent());
        device().setLanguage(engine::LanguageType::ENGLISH);
        device().setRandom(2);  // car 3
        start<MainScreen>();
    }
};

TEST_F(FrontScreenshotTest, TheTitleScreenOnceTheCarHasArrived) {
    advance(2.5);
    EXPECT_TRUE(golden::screenLooksLike("title-screen"));
}

TEST_F(FrontScreenshotTest, TheLanguagePopupWithEveryButtonShown) {
    advance(2.5);
    tap(Vec2(60, 90));
    advance(2.5);
    EXPECT_TRUE(golden::screenLooksLike("title-language-popup"));
}

TEST_F(FrontScreenshotTest, TheGearPanelFoldedOut) {
    advance(2.5);
    tap(Vec2(920, 680));
    advance(1.5);
    EXPECT_TRUE(golden::screenLooksLike("title-gear-panel-open"));
}

// The Arabic title as large as the others: its font's tall lines once left a gap between
// its two lines that shrank it.
class ArabicTitleScreenshotTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(requireRealContent());
        device().setLanguage(engine::LanguageType::ARABIC);
        device().setRandom(2);  // car 3
        start<MainScreen>();
    }
};

TEST_F(ArabicTitleScreenshotTest, TheTitleScreen) {
    advance(2.5);
    EXPECT_TRUE(golden::screenLooksLike("title-screen-arabic"));
}

}  // namespace
