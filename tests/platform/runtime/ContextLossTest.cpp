// A lost GPU context is survived: after SDL's device reset every live texture
// is made again from its source by name, after its targets reset the
// transition's render targets are made again, and the next frame is the
// picture it would have been without the loss, in a scene and mid-transition.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Screenshot.h"
#include "platform/runtime/Runtime.h"
#include "tests/platform/runtime/HeadlessGame.h"

namespace {

// The first frames of the game on SDL's software renderer, with both resets
// pushed after the frames in lossAfter, and the frames in grab kept.
class LossRun : public runtime::RuntimeHooks {
  public:
    LossRun(std::set<long> lossAfter, std::set<long> grab, long last)
        : lossAfter_(std::move(lossAfter)), grab_(std::move(grab)), last_(last) {}

    void afterDraw(SDL_Renderer* renderer, long frames, double) override {
        if (grab_.count(frames)) {
            shots[frames] = engine::readPixels(renderer);
            inTransition[frames] = engine::Director::getInstance()->isInTransition();
        }
        if (lossAfter_.count(frames)) {
            for (Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
                SDL_Event event{};
                event.type = type;
                SDL_PushEvent(&event);
            }
        }
    }
    bool keepRunning(long frames, double) override { return frames < last_; }

    std::map<long, engine::SurfacePtr> shots;
    std::map<long, bool> inTransition;

  private:
    std::set<long> lossAfter_, grab_;
    long last_;
};

class ContextLossTest : public HeadlessSdlTest {
  protected:
    // One run of the game from launch; the frames asked for in `run`.
    static void play(LossRun& run) { playHeadlessOnFixedClock(run); }
};

TEST_F(ContextLossTest, TheNextFrameIsThePictureItWouldHaveBeen) {
    // The loading screen hands over to the title with a 1 s fade at 10 s.
    const long inScene = 120, inFade = 630;
    LossRun reference({}, {inScene + 1, inFade + 1}, inFade + 2);
    play(reference);
    LossRun lost({inScene, inFade}, {inScene + 1, inFade + 1}, inFade + 2);
    engine::LogCapture log;
    play(lost);
    EXPECT_TRUE(log.contains("runtime: the GPU context was lost, textures are made again"));
    EXPECT_FALSE(lost.inTransition[inScene + 1]);
    EXPECT_TRUE(lost.inTransition[inFade + 1]) << "the second loss is mid-transition";
    for (long frame : {inScene + 1, inFade + 1}) {
        ASSERT_TRUE(reference.shots[frame] && lost.shots[frame]) << frame;
        engine::ImageComparison same =
            engine::compareImages(reference.shots[frame].get(), lost.shots[frame].get(), 0, 0.0);
        EXPECT_TRUE(same) << "frame " << frame << ": " << same.message;
    }
}

}  // namespace
