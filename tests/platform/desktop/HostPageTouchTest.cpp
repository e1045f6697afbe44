// The game's touch stream stays whole when a host page comes up: a page that
// opens over a pressed mouse cancels the game's touch, the page keeps the
// release, and the next tap after the page reaches the game whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bridge/AdmobHelper.h"
#include "engine/base/AssetPath.h"
#include "engine/core/Services.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/runtime/Runtime.h"
#include "tests/platform/runtime/HeadlessGame.h"

namespace {

using engine::TouchPhase;

// The desktop loop's part in the input (DesktopLoop in main.cpp): the host
// page takes the events and covers the game; the SDL events of each frame
// are pushed before it, and what the game was given is written down.
class PageRun : public runtime::RuntimeHooks {
  public:
    PageRun(DesktopHost& host, std::map<long, std::vector<Uint32>> pushes,
            std::map<long, std::function<void()>> calls, long last)
        : host_(host), pushes_(std::move(pushes)), calls_(std::move(calls)), last_(last) {}

    bool takeEvent(const SDL_Event& event) override { return host_.handleEvent(event); }
    bool coversGame() override { return host_.adShowing(); }
    void touchGiven(TouchPhase phase, engine::Vec2, double) override {
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        given.push_back(names[static_cast<int>(phase)]);
    }
    void beforeFrame(long frame, double, double dt) override {
        host_.update(dt);
        if (calls_.count(frame)) calls_[frame]();
        for (Uint32 type : pushes_[frame]) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 500;
            e.button.y = 400;
            SDL_PushEvent(&e);
        }
        showing[frame] = host_.showing();
    }
    bool drawsFrame(long, double) override { return false; }
    bool keepRunning(long frames, double) override { return frames < last_; }

    std::vector<std::string> given;
    std::map<long, std::string> showing;

  private:
    DesktopHost& host_;
    std::map<long, std::vector<Uint32>> pushes_;
    std::map<long, std::function<void()>> calls_;
    long last_;
};

class HostPageTouchTest : public HeadlessSdlTest {
  protected:
    void TearDown() override {
        setHost(nullptr);
        engine::resetServices();
        engine::setAssetSources({});
        HeadlessSdlTest::TearDown();
    }

    static void play(PageRun& run) { playHeadlessOnFixedClock(run); }
};

TEST_F(HostPageTouchTest, APageOverAPressCancelsItsTouchAndTheNextTapIsWhole) {
    DesktopHost host(1.0f, false);
    setHost(&host);
    // Pushed at frame n, the events reach the game at frame n + 1.
    PageRun run(host,
                {{1, {SDL_MOUSEBUTTONDOWN}},
                 {5, {SDL_MOUSEBUTTONUP}},  // the release of the press the page opened over
                 {8, {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}},  // a new click closes it
                 {10, {SDL_MOUSEBUTTONDOWN}},
                 {11, {SDL_MOUSEBUTTONUP}}},
                {{3, [] { AdmobHelper::shareApp(); }}}, 14);
    play(run);
    EXPECT_EQ(run.given, (std::vector<std::string>{"began", "cancelled", "began", "ended"}));
    EXPECT_EQ(run.showing[7], "shareApp") << "the first click's release left the page up";
    EXPECT_EQ(run.showing[10], "") << "the new click closed it";
}

}  // namespace
