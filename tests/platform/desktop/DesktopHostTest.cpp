// The desktop's stand-in for the host activity: every call the game makes is
// logged by name, pages come up where a phone would show one and take the
// input until closed, and a closed video gives the reward.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "bridge/AdmobHelper.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/core/Services.h"
#include "engine/render/Screenshot.h"
#include "engine/store/KeyValueStore.h"
#include "platform/desktop/DesktopHost.h"
#include "support/MemoryStoreInstalled.h"

namespace {

struct Call {
    const char* method;
    std::function<void()> call;
    bool page;  // a stand-in page comes up
};

const std::vector<Call>& everyCall() {
    static const std::vector<Call> calls = {
        {"showFullAd", AdmobHelper::showAdFullScreen, true},
        {"AppLovin_FullAd", AdmobHelper::AppLovin_FullAd, true},
        {"displayVideoAds", AdmobHelper::showVideo, true},
        {"shareApp", AdmobHelper::shareApp, true},
        {"rateUs", AdmobHelper::rateUs, true},
        {"moreGames", AdmobHelper::moreGames, true},
        {"Game_1_clicked", AdmobHelper::game1_link, true},
        {"Game_2_clicked", AdmobHelper::game2_link, true},
        {"Game_3_clicked", AdmobHelper::game3_link, true},
        {"Game_4_clicked", AdmobHelper::game4_link, true},
        {"extiDialog", AdmobHelper::exitDialog, false},
    };
    return calls;
}

class DesktopHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::markMainThread();
        store_ = installMemoryStore();
        for (int car = 2; car <= 7; ++car) *freeCarVideo(car) = 0;
    }
    void TearDown() override {
        setHost(nullptr);
        engine::mainThread().drain();
        for (int car = 2; car <= 7; ++car) *freeCarVideo(car) = 0;
        scale_view = 1.0f;
        engine::resetServices();
    }
    // The host as the desktop game installs it.
    DesktopHost& install(bool headless, float factor = 1.0f) {
        host_ = std::make_unique<DesktopHost>(factor, headless);
        setHost(host_.get());
        return *host_;
    }
    bool logged(const std::string& start) const {
        for (const std::string& line : log_.lines())
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }

    engine::LogCapture log_;
    engine::MemoryStore* store_ = nullptr;
    std::unique_ptr<DesktopHost> host_;
};

TEST_F(DesktopHostTest, EveryCallIsLoggedByNameAndHeadlessPagesCloseAtTheNextFrame) {
    DesktopHost& host = install(true);
    for (const Call& c : everyCall()) {
        SCOPED_TRACE(c.method);
        log_.clear();
        c.call();
        const std::string name = std::string("desktop host: ") + c.method + ": ";
        EXPECT_TRUE(logged(name));
        EXPECT_EQ(host.showing(), c.page ? c.method : "");
        engine::mainThread().drain();
        EXPECT_EQ(host.showing(), "");
        if (c.page) {
            ASSERT_FALSE(log_.lines().empty());
            EXPECT_EQ(log_.lines().back().rfind(name, 0), 0u);
            EXPECT_THAT(log_.lines().back(), testing::EndsWith(" closed"));
        }
    }
    EXPECT_FALSE(host.quitRequested());
}

TEST_F(DesktopHostTest, TheScaleLevelIsTheCommandLinesFactorLoggedOnce) {
    install(true, 0.85f);
    for (int frame = 0; frame < 3; ++frame) AdmobHelper::getScale_View();
    EXPECT_FLOAT_EQ(scale_view, 0.85f);
    EXPECT_EQ(log_.count("desktop host: getScaleLevel answers 0.850000 (and will every time)"), 1);
}

// Only the video is a rewarded one: its close calls the game back, which
// writes the unlock of every car whose video was asked for.
TEST_F(DesktopHostTest, ClosingTheVideoGivesTheRewardAndOtherPagesDoNot) {
    DesktopHost& host = install(false);
    *freeCarVideo(4) = 1;
    AdmobHelper::showAdFullScreen();
    host.closeAd();
    EXPECT_FALSE(store_->hasKey(keys::carSelection(4)));
    AdmobHelper::showVideo();
    EXPECT_EQ(host.showing(), "displayVideoAds");
    host.closeAd();
    EXPECT_TRUE(store_->getBoolForKey(keys::carSelection(4), false));
    EXPECT_FALSE(store_->hasKey(keys::carSelection(3)));
}

SDL_Event inputEvent(Uint32 type, int x = 0, int y = 0, SDL_Keycode key = SDLK_SPACE) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
        e.key.keysym.sym = key;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// A finger on the window without a window to measure: the host's stand-in size.
SDL_Event fingerEvent(Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 4;
    e.tfinger.x = static_cast<float>(at.x) / 1024;
    e.tfinger.y = static_cast<float>(at.y) / 768;
    return e;
}

// A page stays up until a press that began on it ends, or its time is up: the
// release of the click that opened it (or of a key held from before) leaves
// it up, so the player sees it.
TEST_F(DesktopHostTest, APageTakesTheInputUntilAPressOnItEndsOrItsTimeIsUp) {
    DesktopHost& host = install(false);
    const SDL_Event down = inputEvent(SDL_MOUSEBUTTONDOWN), up = inputEvent(SDL_MOUSEBUTTONUP),
                    keyDown = inputEvent(SDL_KEYDOWN), keyUp = inputEvent(SDL_KEYUP);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(host.handleEvent(up)) << "no page: the game gets the click";

    AdmobHelper::shareApp();
    engine::mainThread().drain();
    EXPECT_EQ(host.showing(), "shareApp") << "with a window a page stays up";
    EXPECT_TRUE(host.handleEvent(up));
    EXPECT_TRUE(host.handleEvent(keyUp));
    EXPECT_EQ(host.showing(), "shareApp") << "the releases of presses from before the page";
    EXPECT_TRUE(host.handleEvent(down));
    EXPECT_FALSE(host.handleEvent(quit)) << "quitting still reaches the game";
    AdmobHelper::rateUs();
    EXPECT_EQ(host.showing(), "shareApp") << "one page at a time";
    EXPECT_TRUE(logged("desktop host: rateUs: the share sheet is still showing"));
    EXPECT_TRUE(host.handleEvent(up));
    EXPECT_EQ(host.showing(), "");

    AdmobHelper::moreGames();
    EXPECT_TRUE(host.handleEvent(keyDown));
    EXPECT_EQ(host.showing(), "moreGames");
    EXPECT_TRUE(host.handleEvent(keyUp));
    EXPECT_EQ(host.showing(), "");

    AdmobHelper::rateUs();
    EXPECT_TRUE(host.handleEvent(fingerEvent(SDL_FINGERDOWN, {100, 700})));
    EXPECT_TRUE(host.handleEvent(fingerEvent(SDL_FINGERMOTION, {120, 700})));
    EXPECT_EQ(host.showing(), "rateUs");
    EXPECT_TRUE(host.handleEvent(fingerEvent(SDL_FINGERUP, {120, 700})));
    EXPECT_EQ(host.showing(), "") << "a finger closes a page as a click does";

    AdmobHelper::game3_link();
    host.update(4.9);
    EXPECT_EQ(host.showing(), "Game_3_clicked");
    host.update(0.2);
    EXPECT_EQ(host.showing(), "");
    EXPECT_FALSE(host.quitRequested());
}

// The exit question is a page in the game's window (never a second process)
// with no time limit: Enter or its door quits, the back keys or its play sign
// go back to the game (clicked or touched), a press beside them does nothing.
TEST_F(DesktopHostTest, TheExitQuestionIsAnsweredByItsKeysAndButtons) {
    const SDL_FRect quitBox = DesktopHost::answerButton(true, 1024, 768);
    const SDL_FRect keepBox = DesktopHost::answerButton(false, 1024, 768);
    auto centre = [](const SDL_FRect& b) {
        return SDL_Point{static_cast<int>(b.x + b.w / 2), static_cast<int>(b.y + b.h / 2)};
    };
    struct Press {
        const char* what;
        std::vector<SDL_Event> events;
        bool answered;
        bool quits;
    };
    auto key = [](SDL_Keycode k) {
        return std::vector<SDL_Event>{inputEvent(SDL_KEYDOWN, 0, 0, k),
                                      inputEvent(SDL_KEYUP, 0, 0, k)};
    };
    auto click = [](SDL_Point at) {
        return std::vector<SDL_Event>{inputEvent(SDL_MOUSEBUTTONDOWN, at.x, at.y),
                                      inputEvent(SDL_MOUSEBUTTONUP, at.x, at.y)};
    };
    // A touch screen: fingers come in fractions of the window's width and height.
    auto touch = [](SDL_Point at) {
        return std::vector<SDL_Event>{fingerEvent(SDL_FINGERDOWN, at),
                                      fingerEvent(SDL_FINGERUP, at)};
    };
    const Press presses[] = {
        {"Enter", key(SDLK_RETURN), true, true},
        {"keypad Enter", key(SDLK_KP_ENTER), true, true},
        {"Escape", key(SDLK_ESCAPE), true, false},
        {"Backspace", key(SDLK_BACKSPACE), true, false},
        {"another key", key(SDLK_SPACE), false, false},
        {"a click on the door", click(centre(quitBox)), true, true},
        {"a click on the play sign", click(centre(keepBox)), true, false},
        {"a click beside the buttons", click({512, 200}), false, false},
        {"a finger on the door", touch(centre(quitBox)), true, true},
        {"a finger on the play sign", touch(centre(keepBox)), true, false},
        {"a finger beside the buttons", touch({512, 200}), false, false},
        {"the release of the key that asked",
         {inputEvent(SDL_KEYUP, 0, 0, SDLK_ESCAPE)},
         false,
         false},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        DesktopHost& host = install(false);
        AdmobHelper::exitDialog();
        EXPECT_EQ(host.showing(), "extiDialog");
        host.update(60);
        EXPECT_EQ(host.showing(), "extiDialog") << "the question waits for its answer";
        for (const SDL_Event& e : p.events) EXPECT_TRUE(host.handleEvent(e));
        EXPECT_EQ(host.showing(), p.answered ? "" : "extiDialog");
        EXPECT_EQ(host.quitRequested(), p.quits);
        if (p.answered) {
            EXPECT_TRUE(logged(std::string("desktop host: extiDialog: ") +
                               (p.quits ? "quit" : "keep playing")));
        }
    }
}

// The exit question has no words, only its two answers: each drawn where a
// press answers it, in its own colour, with a white picture inside.
TEST_F(DesktopHostTest, TheExitQuestionsAnswersAreDrawnWhereTheyAreHit) {
    install(false);
    AdmobHelper::exitDialog();
    const int w = 800, h = 480;
    engine::SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.get());
    host_->drawOverlay(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    auto pixel = [&](float x, float y) {
        Uint8 r, g, b;
        SDL_GetRGB(
            static_cast<const Uint32*>(
                frame->pixels)[static_cast<int>(y) * (frame->pitch / 4) + static_cast<int>(x)],
            frame->format, &r, &g, &b);
        return SDL_Color{r, g, b, 255};
    };
    auto isWhite = [](SDL_Color c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    for (bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "keep playing");
        const SDL_FRect box = DesktopHost::answerButton(quit, w, h);
        const SDL_Color own = quit ? SDL_Color{210, 70, 60, 255} : SDL_Color{60, 170, 90, 255};
        int white = 0;
        for (float fx : {0.02f, 0.98f}) {
            for (float fy : {0.02f, 0.98f}) {
                SDL_Color c = pixel(box.x + box.w * fx, box.y + box.h * fy);
                EXPECT_TRUE(c.r == own.r && c.g == own.g && c.b == own.b) << fx << "," << fy;
            }
        }
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j)
                white += isWhite(
                    pixel(box.x + box.w * (0.2f + 0.03f * i), box.y + box.h * (0.2f + 0.03f * j)));
        EXPECT_GT(white, 40) << "a picture stands on the button";
        const SDL_Color outside = pixel(box.x - 3, box.y + box.h / 2);
        EXPECT_FALSE(outside.r == own.r && outside.g == own.g && outside.b == own.b);
    }
}

// Each kind of page looks its own: a person can tell what the game asked for.
TEST_F(DesktopHostTest, EachPageHasItsOwnPicture) {
    DesktopHost& host = install(false);
    auto draw = [&](const Call& c) {
        engine::SurfacePtr frame(
            SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.get());
        SDL_SetRenderDrawColor(renderer, 90, 160, 90, 255);
        SDL_RenderClear(renderer);
        c.call();
        host.drawOverlay(renderer);
        host.closeAd();
        SDL_RenderPresent(renderer);
        SDL_DestroyRenderer(renderer);
        return frame;
    };
    std::vector<engine::SurfacePtr> pictures;
    std::vector<const char*> methods;
    // With a window the exit question is a page too.
    for (const Call& c : everyCall()) {
        pictures.push_back(draw(c));
        methods.push_back(c.method);
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (size_t j = i + 1; j < pictures.size(); ++j) {
            // The two full-screen advertisements are the same page.
            bool same = std::string(methods[i]) == "showFullAd" &&
                        std::string(methods[j]) == "AppLovin_FullAd";
            EXPECT_EQ(bool(engine::compareImages(pictures[i].get(), pictures[j].get(), 8, 0.0)),
                      same)
                << methods[i] << " and " << methods[j];
        }
    }
}

}  // namespace
