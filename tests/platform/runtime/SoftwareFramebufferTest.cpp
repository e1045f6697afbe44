// Where the software renderer is chosen it draws into a plain window surface:
// SDL otherwise shows that surface through a GL renderer of its own, a hidden
// GL pass (llvmpipe's threads and tens of megabytes on a machine without a GPU).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/runtime/Runtime.h"
#include "tests/platform/runtime/HeadlessGame.h"

namespace {

class FewFrames : public runtime::RuntimeHooks {
  public:
    bool keepRunning(long frames, double) override { return frames < 3; }
};

class SoftwareFramebufferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_Quit();
        unsetenv("SDL_RENDER_DRIVER");
        SDL_ResetHints();
    }
};

TEST_F(SoftwareFramebufferTest, TheSoftwareRendererShowsItsFramesWithoutAGlRenderer) {
    FewFrames hooks;
    playHeadlessOnFixedClock(hooks, [](runtime::Runtime& game, long frames) {
        EXPECT_EQ(frames, 3);
        EXPECT_EQ(game.rendererName(), "software");
        // SDL keeps the renderer of an accelerated window surface under this name.
        EXPECT_EQ(SDL_GetWindowData(game.window(), "_SDL_WindowTextureData"), nullptr);
    });
}

}  // namespace
