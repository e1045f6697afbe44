// A run's session ends the run in one order on every way out: the host it
// installed and the services (with their worker threads) while SDL is still
// up, then SDL. What it did not start or install it leaves alone.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <vector>

#include "bridge/HostLookup.h"
#include "engine/base/AssetPath.h"
#include "engine/core/Services.h"
#include "platform/runtime/Session.h"

namespace {

// Whether SDL was still up when the store went.
class WatchedStore : public engine::MemoryStore {
  public:
    explicit WatchedStore(bool& sdlUpAtEnd) : sdlUpAtEnd_(sdlUpAtEnd) {}
    ~WatchedStore() override { sdlUpAtEnd_ = SDL_WasInit(SDL_INIT_VIDEO) != 0; }

  private:
    bool& sdlUpAtEnd_;
};

class CountingHost : public HostLookup {
  public:
    bool callStaticVoid(const char*, const char*) override {
        ++calls;
        return true;
    }
    bool callStaticFloat(const char*, const char*, float*) override { return false; }
    int calls = 0;
};

bool hostAnswers() {
    return currentHost().callStaticVoid("Host", "method");
}

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { setHost(nullptr); }
};

TEST_F(SessionTest, EndsItsHostAndServicesBeforeSdl) {
    CountingHost host;
    bool sdlUpAtEnd = false;
    {
        runtime::Session session;
        ASSERT_TRUE(session.startSdl()) << SDL_GetError();
        runtime::Services services;
        services.assets = {engine::folderSource(PINWHEEL_ASSET_DIR)};
        services.store = std::make_unique<WatchedStore>(sdlUpAtEnd);
        services.host = &host;
        session.install(std::move(services));
        EXPECT_TRUE(hostAnswers());
        std::vector<char> bytes;
        EXPECT_TRUE(engine::readAsset("Bird-1.png", bytes));
    }
    EXPECT_TRUE(sdlUpAtEnd) << "the store outlived SDL";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "SDL was left running";
    EXPECT_FALSE(hostAnswers()) << "the run's host is still installed after it";
    EXPECT_EQ(host.calls, 1);
    std::vector<char> bytes;
    EXPECT_FALSE(engine::readAsset("Bird-1.png", bytes)) << "the run's content is still read";
}

// Android's host is the load hook's, for the process; a platform that started
// SDL itself ends it itself.
TEST_F(SessionTest, LeavesWhatItWasNotGiven) {
    CountingHost host;
    setHost(&host);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        runtime::Session session;
        session.install(runtime::Services{});
    }
    EXPECT_TRUE(hostAnswers());
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    SDL_Quit();
}

}  // namespace
