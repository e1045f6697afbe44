// A finger's window pixel becomes a design point once, when the runtime
// queues it, and that point is what the game plays and a recording keeps,
// whatever the window's size and whenever it changes: the title's Play button
// reads a press where the finger was when it pressed, even when the window
// shrinks before the press's frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/store/KeyValueStore.h"
#include "platform/runtime/Runtime.h"
#include "screens/MainScreen.h"
#include "tests/platform/runtime/HeadlessGame.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;

void pushResize(int width, int height) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    SDL_PushEvent(&e);
}

void pushButton(Uint32 type, Vec2 pixel) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(pixel.x);
    e.button.y = static_cast<Sint32>(pixel.y);
    SDL_PushEvent(&e);
}

void pushMotion(Vec2 pixel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(pixel.x);
    e.motion.y = static_cast<Sint32>(pixel.y);
    SDL_PushEvent(&e);
}

bool titleShows() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene || director->isInTransition()) return false;
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<MainScreen*>(child)) return true;
    return false;
}

// Once the title shows: the window grows to twice the canvas (a high-density
// screen), the Play button is pressed (and the finger moves on it) and the
// window shrinks back in the same events, then the finger lifts in the shrunk
// window. Events pushed before a frame reach the game in the next.
class PlayInAChangingWindow : public runtime::RuntimeHooks {
  public:
    void touchGiven(TouchPhase phase, Vec2 design, double) override {
        given.push_back({phase, design});
    }
    void beforeFrame(long frame, double, double) override {
        if (shown_ < 0) {
            if (titleShows()) shown_ = frame;
            return;
        }
        const long since = frame - shown_;
        if (since == 1) pushResize(2048, 1536);
        if (since == 2) {
            pushButton(SDL_MOUSEBUTTONDOWN, kPlayIn2x);
            pushMotion(kPlayIn2x);
            pushResize(1024, 768);
        }
        if (since == 3) pushButton(SDL_MOUSEBUTTONUP, kPlayIn1x);
        if (since == 5)
            left = engine::Director::getInstance()->isSceneChangePending() ||
                   engine::Director::getInstance()->isInTransition();
    }
    bool drawsFrame(long, double) override { return false; }
    bool keepRunning(long frames, double) override {
        return frames < 1200 && (shown_ < 0 || frames < shown_ + 6);
    }

    struct Given {
        TouchPhase phase;
        Vec2 at;
    };
    // The Play button's centre on the canvas, in the window's pixels at each size.
    static constexpr Vec2 kPlay{510, 220};
    static constexpr Vec2 kPlayIn2x{1020, 1096};
    static constexpr Vec2 kPlayIn1x{510, 548};

    std::vector<Given> given;
    bool left = false;

  private:
    long shown_ = -1;
};

class RuntimeTouchTest : public HeadlessSdlTest {};

}  // namespace

TEST_F(RuntimeTouchTest, APressIsPlayedAndRecordedWhereItWasInAWindowThatChangesSize) {
    engine::LogCapture log;
    engine::setStore(std::make_unique<engine::MemoryStore>());
    PlayInAChangingWindow run;
    playHeadlessOnFixedClock(run);

    const TouchPhase phases[] = {TouchPhase::BEGAN, TouchPhase::MOVED, TouchPhase::ENDED};
    ASSERT_EQ(run.given.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(run.given[i].phase, phases[i]);
        EXPECT_EQ(run.given[i].at, PlayInAChangingWindow::kPlay) << "as recorded, touch " << i;
    }
    EXPECT_TRUE(run.left) << "the press opened car selection";
    // The lift came as the flip to car selection began: the move alone was read.
    std::vector<std::string> read;
    for (const std::string& line : log.lines())
        if (line.rfind("X=", 0) == 0) read.push_back(line);
    EXPECT_EQ(read, std::vector<std::string>{"X=510 y=220"}) << "where the title read the move";
}
