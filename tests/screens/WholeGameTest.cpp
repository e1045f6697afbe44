// The whole game as a child first plays it, from launch on an empty store:
// the loading screen, the title with a language chosen in its popup, Play,
// car 1 driven in, washed, dressed and driven off, car 2 opened by an
// advertisement and chosen; then a restart on the same store file.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DressUpFixture.h"
#include "app/GameApp.h"
#include "engine/store/SqliteStore.h"
#include "screens/FirstScene.h"
#include "screens/LanguageSelection.h"
#include "screens/LevelScreen.h"
#include "screens/Loading_Screen.h"
#include "screens/MainScreen.h"
#include "screens/Walk_car.h"
#include "support/SqliteShim.h"

namespace fs = std::filesystem;
using engine::Harness;
using engine::TransitionKind;
using engine::Vec2;

namespace {

constexpr int kFrench = 4;  // the language the child picks

// The store's writes, syncs and truncations still to go before the process is killed.
int untilKill = 0;
int killWhenDue() {
    if (--untilKill == 0) raise(SIGKILL);
    return SQLITE_OK;
}
sqlite_shim::Hooks killingHooks() {
    sqlite_shim::Hooks hooks;
    hooks.beforeWrite = [](int) { return killWhenDue(); };
    hooks.beforeSync = killWhenDue;
    hooks.beforeTruncate = killWhenDue;
    return hooks;
}

class WholeGameTest : public DressUpTest {
  protected:
    void SetUp() override {
        DressUpTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(requireRealContent());
        folder_ = fs::temp_directory_path() / ("pinwheel-whole-game-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
    }
    void TearDown() override {
        DressUpTest::TearDown();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The platform's start: the store file, then the app's launch sequence.
    void launch() {
        auto kv = std::make_unique<engine::SqliteStore>((folder_ / "store.db").string());
        kv_ = kv.get();
        engine::setStore(std::move(kv));
        GameApp::setFirstScene(&createFirstScene);
        app_ = std::make_unique<GameApp>();
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        step();
    }
    // A new process: the scenes and services end, the globals start afresh,
    // and the game launches again on the same file.
    void restart() {
        GameApp::setFirstScene([] { return engine::Scene::create(); });
        DressUpTest::TearDown();
        DressUpTest::SetUp();
        launch();
    }

    template <class T>
    T* shown() const {
        return Harness::find<T>(scene());
    }
    void turnTo(int page) {
        for (int i = 0; i < LevelScreen::kPages && shown<LevelScreen>()->pageIndex() < page; ++i)
            tap(shown<LevelScreen>()->nextArrow()->getPosition());
        advance(0.6);
        ASSERT_EQ(shown<LevelScreen>()->pageIndex(), page);
    }
    static bool covers(engine::Node* over, engine::Node* under) {
        engine::Rect box = under->getBoundingBox();
        Vec2 at = under->getParent()->convertToNodeSpace(onScreen(over));
        return box.containsPoint(at);
    }

    // A first launch on an empty store, in a child process that is killed
    // just before the store's `point`-th write, sync or truncation reaches the
    // disk; true when the launch ended before that point.
    bool firstLaunchKilledAt(int point) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        pid_t child = fork();
        if (child == 0) {
            // Only the launch: the first scene's pictures wait for decoding
            // threads that a forked child does not have.
            GameApp::setFirstScene([] { return engine::Scene::create(); });
            untilKill = point;
            sqlite_shim::Installed shim(killingHooks());
            engine::setStore(
                std::make_unique<engine::SqliteStore>((folder_ / "store.db").string()));
            GameApp app;
            app.applicationDidFinishLaunching();
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        return false;
    }
    // From the loading screen of a launch to car 2 bright at car selection:
    // car 1 chosen, driven in, washed, dressed and driven off.
    void playToTheSecondCar() {
        advance(11.1);
        MainScreen* title = shown<MainScreen>();
        ASSERT_NE(title, nullptr);
        advance(2.0);
        tap(onScreen(title->playButton()));
        advance(1.2);
        LevelScreen* cars = shown<LevelScreen>();
        ASSERT_NE(cars, nullptr);
        ASSERT_EQ(cars->car(1)->getOpacity(), 255) << "car 1 is open";
        tap(onScreen(cars->car(1)));
        advance(2.2 + 12.2);
        Dress_up* bay = this->bay();
        ASSERT_NE(bay, nullptr) << "car 1 was chosen";
        washAndSettle(1);
        EXPECT_EQ(kv_->getIntegerForKey(keys::kCarLevel), 2);
        pick(bay, 1, 3);
        tap(bay->nextButton()->getPosition());
        advance(11.5);
        cars = shown<LevelScreen>();
        ASSERT_NE(cars, nullptr);
        turnTo(1);
        EXPECT_EQ(cars->car(2)->getOpacity(), 255) << "car 2 is open";
    }

    fs::path folder_;
    engine::SqliteStore* kv_ = nullptr;
    std::unique_ptr<GameApp> app_;
};

TEST_F(WholeGameTest, FromLaunchToTheSecondCarAndBackAfterARestart) {
    launch();
    ASSERT_NE(shown<Loading_Screen>(), nullptr);
    EXPECT_EQ(kv_->getIntegerForKey(keys::kCarLevel), 1);
    EXPECT_FALSE(kv_->hasKey(keys::kSetLanguage));

    // The title screen runs from 11 s; the child picks French in the popup.
    advance(11.1);
    MainScreen* title = shown<MainScreen>();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(shown<Loading_Screen>(), nullptr);
    tap(onScreen(title->languageButton()));
    advance(1.1);  // the language buttons show after a second
    auto* popup = Harness::find<LanguageSelection>(scene());
    ASSERT_NE(popup, nullptr);
    tap(onScreen(popup->languageButton(kFrench)));
    step();
    title = shown<MainScreen>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Harness::find<LanguageSelection>(scene()), nullptr) << "a new title screen";
    EXPECT_EQ(kv_->getIntegerForKey(keys::kSetLanguage), kFrench);
    ASSERT_NE(title->title(), nullptr);
    EXPECT_EQ(title->title()->getFileName(), "Language_title_4.png");

    // Play flips to car selection: car 1 open, car 2 dimmed under its badge.
    advance(2.0);
    tap(onScreen(title->playButton()));
    advance(1.2);
    LevelScreen* cars = shown<LevelScreen>();
    ASSERT_NE(cars, nullptr);
    EXPECT_EQ(cars->car(1)->getOpacity(), 255);
    EXPECT_EQ(cars->car(2)->getOpacity(), 150);

    // Car 1: a second of shine, the tile fade, 11 s of drive-in, the cross-fade.
    tap(onScreen(cars->car(1)));
    EXPECT_EQ(car_level, 1);
    advance(2.2);
    Walk_car* driveIn = shown<Walk_car>();
    ASSERT_NE(driveIn, nullptr);
    EXPECT_EQ(driveIn->carBody()->getFileName(), "Level_screen_car_1.png");
    advance(12.2);
    Dress_up* bay = this->bay();
    ASSERT_NE(bay, nullptr);

    // The whole wash, a tyre, a sticker and a paint, and the drive-off.
    washAndSettle(1);
    EXPECT_EQ(kv_->getIntegerForKey(keys::kCarLevel), 2);
    for (auto [category, n] : {std::pair{1, 3}, std::pair{2, 5}, std::pair{3, 7}})
        pick(bay, category, n);
    EXPECT_EQ(bay->tyreLayer()->getTag(), 2);
    tap(bay->nextButton()->getPosition());
    advance(11.5);

    // Back at car selection car 2 is bright under its badge.
    cars = shown<LevelScreen>();
    ASSERT_NE(cars, nullptr);
    turnTo(1);
    EXPECT_EQ(cars->car(2)->getOpacity(), 255);
    EXPECT_TRUE(covers(cars->badge(2), cars->car(2)));
    EXPECT_EQ(cars->car(3)->getOpacity(), 150);

    // The first tap asks the host for an advertisement and opens the car for good.
    const size_t changes = sceneChanges().size();
    tap(onScreen(cars->car(2)));
    EXPECT_GE(host().count("AppLovin_FullAd"), 1);
    EXPECT_TRUE(kv_->getBoolForKey(keys::carSelection(2), false));
    advance(1.5);
    EXPECT_EQ(sceneChanges().size(), changes) << "the unlock tap chooses nothing";
    EXPECT_FALSE(covers(cars->badge(2), cars->car(2)));

    // The second starts the drive-in with car 2.
    tap(onScreen(cars->car(2)));
    EXPECT_EQ(car_level, 2);
    advance(2.2);
    ASSERT_NE(shown<Walk_car>(), nullptr);
    EXPECT_EQ(shown<Walk_car>()->carBody()->getFileName(), "Level_screen_car_2.png");
    EXPECT_THAT(missingImages(), testing::IsEmpty());

    // A restart keeps the progress, the unlock and the language.
    restart();
    EXPECT_EQ(kv_->getIntegerForKey(keys::kCarLevel), 2);
    EXPECT_TRUE(kv_->getBoolForKey(keys::carSelection(2), false));
    EXPECT_EQ(kv_->getIntegerForKey(keys::kSetLanguage), kFrench);
    advance(11.1);
    title = shown<MainScreen>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->title(), nullptr);
    EXPECT_EQ(title->title()->getFileName(), "Language_title_4.png");
    advance(2.0);
    tap(onScreen(title->playButton()));
    advance(1.2);
    cars = shown<LevelScreen>();
    ASSERT_NE(cars, nullptr);
    turnTo(1);
    EXPECT_EQ(cars->car(2)->getOpacity(), 255);
    EXPECT_FALSE(covers(cars->badge(2), cars->car(2))) << "unlocked for good";
    tap(onScreen(cars->car(2)));
    advance(2.2);
    ASSERT_NE(shown<Walk_car>(), nullptr) << "one tap chooses the unlocked car";
    EXPECT_EQ(car_level, 2);
}

// A first launch once stored its first-run marker before the progress, so a
// kill between the two left a store on which no car ever opened again. Killed
// at every write and sync of a first launch, the next launch on the same store
// still leads a child from car 1 to car 2.
TEST_F(WholeGameTest, AFirstLaunchKilledAtAnyWriteOrSyncStillLeadsToTheSecondCar) {
    int point = 1;
    for (; !firstLaunchKilledAt(point) && !HasFailure(); ++point) {
        SCOPED_TRACE("killed before write or sync " + std::to_string(point));
        restart();
        playToTheSecondCar();
    }
    EXPECT_GT(point, 1) << "the first launch wrote nothing";
    RecordProperty("kill_points", point - 1);
}

}  // namespace
