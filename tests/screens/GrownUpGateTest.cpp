// The grown-ups' gate before every way out of the game: where it stands, how
// a grown-up passes it and what it shows on the way, and everything else a
// child might do, which fails and closes it with the way out not taken.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "bridge/NativeMethods.h"
#include "engine/base/MainThread.h"
#include "screens/Dress_up.h"
#include "screens/GrownUpGate.h"
#include "screens/LevelScreen.h"
#include "screens/MainScreen.h"
#include "support/ScreenFixture.h"

using engine::Harness;
using engine::Vec2;

namespace {

// Gears of the three panels on the canvas, and their folded-out buttons.
constexpr Vec2 kTitleGear{920, 680};         // folds down by 140
constexpr Vec2 kCarSelectionGear{900, 720};  // folds left by 120
constexpr Vec2 kWashBayGear{800, 650};       // folds left by 120
constexpr Vec2 kNextArrow{930, 406};
constexpr Vec2 kTileOnItsPage{512, 300};
constexpr Vec2 kCarOne{512, 284};

Vec2 down(Vec2 gear, int tag) {
    return {gear.x, gear.y - 140.0f * static_cast<float>(tag - 1)};
}
Vec2 left(Vec2 gear, int tag) {
    return {gear.x - 120.0f * static_cast<float>(tag - 1), gear.y};
}

enum class Screen { TITLE, CAR_SELECTION, WASH_BAY };

// One way out: the taps that lead to its button (the last one is the
// button), the host method behind it and the log line that goes with it.
struct WayOut {
    const char* name;
    Screen screen;
    std::vector<Vec2> taps;
    const char* hostMethod;
    const char* logLine;  // "" for none
};

void PrintTo(const WayOut& way, std::ostream* out) {
    *out << way.name;
}

std::vector<Vec2> toTile(int k) {
    std::vector<Vec2> taps(static_cast<size_t>(7 + k), kNextArrow);
    taps.push_back(kTileOnItsPage);
    return taps;
}

const WayOut kWaysOut[] = {
    {"TitleRateUs", Screen::TITLE, {kTitleGear, down(kTitleGear, 2)}, "rateUs", "RATE US"},
    {"TitleMoreGames", Screen::TITLE, {kTitleGear, down(kTitleGear, 4)}, "moreGames", "More_games"},
    {"TitleShare", Screen::TITLE, {kTitleGear, down(kTitleGear, 5)}, "shareApp", ""},
    {"CarSelectionMoreGames",
     Screen::CAR_SELECTION,
     {kCarSelectionGear, left(kCarSelectionGear, 4)},
     "moreGames",
     "More_games"},
    {"CarSelectionShare",
     Screen::CAR_SELECTION,
     {kCarSelectionGear, left(kCarSelectionGear, 5)},
     "shareApp",
     "SHARE IT"},
    {"WashBayMoreGames",
     Screen::WASH_BAY,
     {kWashBayGear, left(kWashBayGear, 4)},
     "moreGames",
     "More_games"},
    {"WashBayShare",
     Screen::WASH_BAY,
     {kWashBayGear, left(kWashBayGear, 5)},
     "shareApp",
     "SHARE IT"},
    {"PromotedGame1", Screen::CAR_SELECTION, toTile(1), "Game_1_clicked", ""},
    {"PromotedGame2", Screen::CAR_SELECTION, toTile(2), "Game_2_clicked", ""},
    {"PromotedGame3", Screen::CAR_SELECTION, toTile(3), "Game_3_clicked", ""},
    {"PromotedGame4", Screen::CAR_SELECTION, toTile(4), "Game_4_clicked", ""},
};

class GateTest : public ScreenFixture {
  public:
    // The hands of a grown-up or a child, for the gestures below.
    using ScreenFixture::harness;
    using ScreenFixture::step;
    using ScreenFixture::tap;
    GrownUpGate* gate() const { return Harness::find<GrownUpGate>(scene()); }
    Vec2 spot() const { return gate()->convertToWorldSpace(gate()->spotAt()); }
    void pressSpot(int finger = 0) { harness().touchDown(spot(), finger); }
    // Keeps the finger on the spot, a frame at a time, for at most `frames`
    // frames or until the gate has gone.
    void follow(int frames, int finger = 0) {
        for (int i = 0; i < frames && gate(); ++i) harness().touchMove(spot(), finger);
    }

  protected:
    void switchGate(bool on) {
        setGrownUpGate(on);
        engine::mainThread().drain();  // no game runs yet: the write waits for a frame
        store().clearJournal();
    }
    void open(Screen screen) {
        if (screen == Screen::TITLE) start<MainScreen>();
        if (screen == Screen::CAR_SELECTION) start<LevelScreen>();
        if (screen == Screen::WASH_BAY) {
            car_level = 1;
            start<Dress_up>();
        }
    }
    // The taps up to the way out's button, each given time to settle (the
    // panels' lock and fold, the strip's slide); the button's tap is last.
    void tapUpTo(const WayOut& way) {
        for (size_t i = 0; i < way.taps.size(); ++i) {
            tap(way.taps[i]);
            if (i + 1 < way.taps.size()) advance(1.5);
        }
    }
    void passGate() {
        pressSpot();
        follow(4 * 60);
        harness().touchUp({0, 0});
    }
    // A failed gate shows why before it closes.
    void waitForItToClose() {
        for (int i = 0; i < 2 * 60 && gate(); ++i) step();
    }
    engine::Vec2 inScreen(const engine::Node* part) const {
        return gate()->convertToWorldSpace(gate()->inGate(part));
    }
    int dismissed(const char* why) {
        return log().count(std::string("grown-up gate: dismissed, ") + why);
    }
    int scenesReplaced() const { return director()->getScenesReplaced(); }
    int linesStartingWith(const std::string& head) {
        const std::vector<std::string>& lines = log().lines();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
    }
};

class GateWayOut : public GateTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(GateWayOut, AGrownUpWhoFollowsTheSpotForThreeSecondsPassesIt) {
    const WayOut& way = GetParam();
    switchGate(true);
    open(way.screen);
    tapUpTo(way);
    step();
    ASSERT_NE(gate(), nullptr) << "the button asks the gate first";
    EXPECT_EQ(host().count(way.hostMethod), 0);
    EXPECT_EQ(log().count("grown-up gate: asked"), 1);

    pressSpot();
    follow(2 * 60);
    EXPECT_NE(gate(), nullptr) << "two seconds are not enough";
    EXPECT_EQ(host().count(way.hostMethod), 0);
    follow(2 * 60);
    harness().touchUp({0, 0});
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(host().count(way.hostMethod), 1);
    EXPECT_EQ(log().count("grown-up gate: passed"), 1);
    if (*way.logLine) {
        EXPECT_EQ(log().count(way.logLine), 1);
    }
    EXPECT_THAT(store().journal(), testing::ElementsAre("grown_up_gate_passed=true", "flush"))
        << "the gate stores only that it was passed";
    EXPECT_THAT(missingImages(), testing::IsEmpty());
}

TEST_P(GateWayOut, WithTheGateOffTheButtonLeavesAtOnce) {
    const WayOut& way = GetParam();
    open(way.screen);
    tapUpTo(way);
    EXPECT_EQ(host().count(way.hostMethod), 1);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(log().count("grown-up gate: asked"), 0);
    if (*way.logLine) {
        EXPECT_EQ(log().count(way.logLine), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Gate, GateWayOut, ::testing::ValuesIn(kWaysOut),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(GateTest, TheHostSwitchingItOffAgainTakesTheGateAway) {
    switchGate(true);
    switchGate(false);
    open(Screen::CAR_SELECTION);
    tapUpTo(kWaysOut[4]);
    EXPECT_EQ(host().count("shareApp"), 1);
    EXPECT_EQ(gate(), nullptr);
}

// Everything but following the spot to the end closes the gate.
struct Miss {
    const char* name;
    std::function<void(GateTest&)> gesture;
    const char* why;
};

void PrintTo(const Miss& miss, std::ostream* out) {
    *out << miss.name;
}

class GateMiss : public GateTest, public ::testing::WithParamInterface<Miss> {};

const Miss kMisses[] = {
    {"ATapBesideTheSpot",
     [](GateTest& t) {
         t.tap({300, 600});
     },
     "touched beside the spot"},
    {"ATapOnTheSpot", [](GateTest& g) { g.tap(g.spot()); }, "let go too soon"},
    {"HoldingTheSpotWithoutFollowingIt",
     [](GateTest& g) {
         Vec2 at = g.spot();
         g.harness().touchDown(at);
         for (int i = 0; i < 4 * 60 && g.gate() && !g.gate()->isFailing(); ++i) g.step();
         g.harness().touchUp(at);
     },
     "lost the spot"},
    {"LettingGoAfterTwoAndAHalfSeconds",
     [](GateTest& g) {
         g.pressSpot();
         g.follow(150);
         g.harness().touchUp(g.spot());
     },
     "let go too soon"},
    {"SlidingOffTheSpot",
     [](GateTest& g) {
         g.pressSpot();
         g.follow(60);
         g.harness().touchMove(g.spot() + Vec2(0, 120));
         g.harness().touchUp({0, 0});
     },
     "lost the spot"},
    {"ASecondFingerWhileHolding",
     [](GateTest& g) {
         g.pressSpot();
         g.follow(60);
         g.harness().touchDown(g.spot(), 1);
         g.harness().touchUp({0, 0}, 1);
         g.harness().touchUp({0, 0});
     },
     "a second finger"},
    {"ACancelledHold",
     [](GateTest& g) {
         g.pressSpot();
         g.follow(60);
         g.harness().touchCancel(g.spot());
     },
     "touch cancelled"},
};

TEST_P(GateMiss, ClosesTheGateWithTheWayOutNotTaken) {
    switchGate(true);
    open(Screen::CAR_SELECTION);
    tapUpTo(kWaysOut[4]);  // the car selection's share
    step();
    ASSERT_NE(gate(), nullptr);
    GetParam().gesture(*this);
    EXPECT_EQ(dismissed(GetParam().why), 1);
    ASSERT_NE(gate(), nullptr) << "it shows the failure first";
    EXPECT_TRUE(gate()->isFailing());
    advance(GrownUpGate::kFailSeconds);
    EXPECT_EQ(gate(), nullptr);
    advance(4.0);
    EXPECT_EQ(host().count("shareApp"), 0);
    EXPECT_EQ(log().count("SHARE IT"), 0);
    EXPECT_THAT(store().journal(), testing::IsEmpty());
    EXPECT_EQ(scenesReplaced(), 0);
}

INSTANTIATE_TEST_SUITE_P(Gate, GateMiss, ::testing::ValuesIn(kMisses),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(GateTest, TheCloseButtonClosesItAndNothingBelowSeesTheTouch) {
    switchGate(true);
    open(Screen::TITLE);
    tapUpTo(kWaysOut[0]);
    step();
    Vec2 close = gate()->convertToWorldSpace(gate()->closeButton()->getPosition());
    char ended[32];
    std::snprintf(ended, sizeof ended, "X=%3.0f y=%3.0f", close.x, close.y);
    tap(close);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(dismissed("closed"), 1);
    EXPECT_EQ(log().count(ended), 0) << "the title screen below saw the touch";
    EXPECT_EQ(host().count("rateUs"), 0);
}

// The button lies under the open gate: a second tap on it closes the gate
// and reaches neither the button nor a second gate.
TEST_F(GateTest, ASecondTapOnTheButtonWhileItIsOpenClosesIt) {
    switchGate(true);
    open(Screen::TITLE);
    tapUpTo(kWaysOut[0]);
    step();
    ASSERT_NE(gate(), nullptr);
    tap(down(kTitleGear, 2));
    EXPECT_EQ(dismissed("touched beside the spot"), 1);
    waitForItToClose();
    EXPECT_EQ(gate(), nullptr);
    advance(2.0);
    EXPECT_EQ(log().count("grown-up gate: asked"), 1);
    EXPECT_EQ(host().count("rateUs"), 0);
    EXPECT_EQ(log().count("RATE US"), 0);

    // The panel is itself again: its button asks anew.
    tap(down(kTitleGear, 2));
    EXPECT_NE(gate(), nullptr);
}

TEST_F(GateTest, TheBackKeyClosesTheGateAndNotTheScreen) {
    switchGate(true);
    open(Screen::CAR_SELECTION);
    tapUpTo(kWaysOut[3]);
    step();
    pressSpot();
    follow(30);
    keyRelease();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(dismissed("the back key"), 1);
    advance(2.0);
    EXPECT_EQ(scenesReplaced(), 0) << "the car selection stays";
    EXPECT_EQ(host().count("moreGames"), 0);

    keyRelease();
    EXPECT_EQ(scenesReplaced(), 1) << "with the gate gone the back key leaves as before";
}

TEST_F(GateTest, OnTheTitleTheBackKeyClosesTheGateWithoutTheExitDialog) {
    switchGate(true);
    open(Screen::TITLE);
    tapUpTo(kWaysOut[2]);
    step();
    keyRelease();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(host().count("extiDialog"), 0);
    keyRelease();
    EXPECT_EQ(host().count("extiDialog"), 1);
}

// The car chosen just before: its drive-in starts a second later, while the
// grown-up is holding the spot. The hold ends with input; the gate goes with
// its scene.
TEST_F(GateTest, ASceneChangeWhileItIsHeldEndsIt) {
    store().setIntegerForKey(keys::kCarLevel, 1);
    switchGate(true);
    open(Screen::CAR_SELECTION);
    tap(kCarSelectionGear);
    advance(1.5);
    tap(kCarOne);
    tap(left(kCarSelectionGear, 4));
    step();
    ASSERT_NE(gate(), nullptr);
    engine::WeakRef<GrownUpGate> held(gate());
    pressSpot();
    for (int i = 0; i < 4 * 60 && held.get(); ++i)
        harness().touchMove(held.get()->convertToWorldSpace(held.get()->spotAt()));
    harness().touchUp({0, 0});
    ASSERT_EQ(scenesReplaced(), 1);
    EXPECT_EQ(dismissed("input went off"), 1);
    advance(2.0);
    EXPECT_EQ(held.get(), nullptr) << "released with the car selection";
    EXPECT_EQ(host().count("moreGames"), 0);
    EXPECT_EQ(log().count("grown-up gate: passed"), 0);
}

TEST_F(GateTest, AWayOutWhoseButtonIsGoneIsNotTaken) {
    switchGate(true);
    open(Screen::CAR_SELECTION);
    int taken = 0;
    engine::Node* requester = engine::Node::create();
    scene()->getChildren().front()->addChild(requester);
    GrownUpGate::ask(requester, [&] { ++taken; });
    requester->removeFromParent();
    step();
    passGate();
    EXPECT_EQ(log().count("grown-up gate: passed"), 1);
    EXPECT_EQ(taken, 0);
}

// What a grown-up is shown: the path ahead of the spot, and until the first
// pass a hand going along it.

// A hold from the press to the pass, a frame at a time: where the spot was
// and how many stars were lit after each frame.
struct Hold {
    std::vector<Vec2> spot;
    std::vector<int> stars;
    bool passed = false;
};

class GateShows : public GateTest {
  protected:
    void SetUp() override {
        GateTest::SetUp();
        switchGate(true);
        open(Screen::CAR_SELECTION);
    }
    // A gate over the car selection, its spot's start and way round drawn from `draw`.
    GrownUpGate* ask(unsigned draw = 0) {
        device().setRandom(draw);
        GrownUpGate::ask(scene()->getChildren().front(), [] {});
        step();
        return gate();
    }
    // The gate is kept to the end, so its last frame can be looked at too.
    Hold holdToTheEnd() {
        Hold hold;
        engine::RefPtr<GrownUpGate> held(gate());
        auto note = [&] {
            hold.spot.push_back(held.get()->convertToWorldSpace(held.get()->spotAt()));
            hold.stars.push_back(held.get()->litStars());
        };
        pressSpot();  // its frame is the hold's first
        note();
        for (int i = 0; i < 4 * 60 && gate(); ++i) {
            harness().touchMove(spot());
            note();
        }
        hold.passed = log().count("grown-up gate: passed") == 1;
        harness().touchUp({0, 0});
        return hold;
    }
};

TEST_F(GateShows, ThePathTheSpotWillTakeAndItsDotsGoAsTheSpotPassesThem) {
    for (unsigned draw : {0u, 3u, 9u, 14u}) {
        SCOPED_TRACE(draw);
        GrownUpGate* shown = ask(draw);
        ASSERT_NE(shown, nullptr);
        std::vector<Vec2> dots;
        for (int k = 0; k < GrownUpGate::kTrailDots; ++k) {
            EXPECT_TRUE(shown->trailDot(k)->isVisible());
            dots.push_back(inScreen(shown->trailDot(k)));
        }
        const Vec2 goal = inScreen(shown->goal());
        EXPECT_TRUE(shown->goal()->isVisible());
        engine::RefPtr<GrownUpGate> held(shown);
        pressSpot();
        std::vector<Vec2> path;
        int dotsLeft = GrownUpGate::kTrailDots;
        while (gate()) {
            harness().touchMove(spot());
            path.push_back(held.get()->convertToWorldSpace(held.get()->spotAt()));
            int visible = 0;
            for (int k = 0; k < GrownUpGate::kTrailDots; ++k)
                visible += held.get()->trailDot(k)->isVisible();
            EXPECT_LE(visible, dotsLeft) << "a dot came back";
            dotsLeft = visible;
        }
        harness().touchUp({0, 0});
        ASSERT_EQ(log().count("grown-up gate: passed"), 1);
        log().clear();
        EXPECT_EQ(dotsLeft, 0) << "the spot passed them all";
        // Every dot lies on the way the spot went, and it came to rest in the ring.
        for (const Vec2& dot : dots) {
            float nearest = 1e9f;
            for (const Vec2& p : path) nearest = std::min(nearest, p.distance(dot));
            EXPECT_LT(nearest, 3.0f) << "dot at " << dot.x << ", " << dot.y;
        }
        EXPECT_LT(path.back().distance(goal), 0.5f);
        EXPECT_GT(path.front().distance(goal), 250.0f) << "the ring is at the far end";
    }
}

TEST_F(GateShows, UntilTheFirstPassAHandFollowsThePathAsTheSpotWill) {
    GrownUpGate* shown = ask();
    const Vec2 start = spot(), goal = inScreen(shown->goal());
    std::vector<Vec2> ring = {start};
    for (int k = 0; k < GrownUpGate::kTrailDots; ++k) ring.push_back(inScreen(shown->trailDot(k)));
    ring.push_back(goal);
    float nearestStart = 1e9f, nearestGoal = 1e9f;
    int framesShown = 0;
    for (int i = 0; i < 5 * 60; ++i) {
        step();
        if (!shown->hand()->isVisible() || shown->hand()->getOpacity() == 0) continue;
        ++framesShown;
        const Vec2 tip = inScreen(shown->hand());
        nearestStart = std::min(nearestStart, tip.distance(start));
        nearestGoal = std::min(nearestGoal, tip.distance(goal));
        // On the path: never further from its dots than half the space between two.
        float nearest = 1e9f;
        for (const Vec2& p : ring) nearest = std::min(nearest, p.distance(tip));
        EXPECT_LT(nearest, 0.5f * ring[1].distance(ring[2]) + 1.0f) << "frame " << i;
    }
    EXPECT_GT(framesShown, 3 * 60);
    EXPECT_LT(nearestStart, 1.0f) << "it starts on the spot";
    EXPECT_LT(nearestGoal, 1.0f) << "and goes all the way";

    // A grown-up's finger takes its place.
    pressSpot();
    EXPECT_FALSE(gate()->hand()->isVisible());
    follow(4 * 60);
    harness().touchUp({0, 0});
    ASSERT_EQ(log().count("grown-up gate: passed"), 1);
    EXPECT_TRUE(store().getBoolForKey(keys::kGrownUpGatePassed));

    // From then on the gate shows only the path, and passing again stores nothing.
    store().clearJournal();
    shown = ask(5);
    for (int i = 0; i < 5 * 60; ++i) {
        step();
        ASSERT_FALSE(shown->hand()->isVisible()) << "frame " << i;
    }
    passGate();
    EXPECT_EQ(log().count("grown-up gate: passed"), 2);
    EXPECT_THAT(store().journal(), testing::IsEmpty());
}

// A parent who lets go sees why the gate closes: the panel shakes, the lit
// stars go out one by one, and only then does it close.
TEST_F(GateShows, AFailureShakesThePanelAndEmptiesTheStarsBeforeItCloses) {
    GrownUpGate* shown = ask();
    pressSpot();
    follow(130);  // two stars lit
    ASSERT_EQ(shown->litStars(), 2);
    harness().touchUp(spot());
    ASSERT_EQ(dismissed("let go too soon"), 1);
    engine::RefPtr<GrownUpGate> held(shown);
    std::vector<int> stars = {2};
    float furthest = 0;
    int frames = 0;
    while (gate()) {
        // Taps while it shows its failure reach nothing and change nothing.
        if (frames == 10 || frames == 20) {
            tap(frames == 10 ? spot() : inScreen(held.get()->closeButton()));
            frames += 2;
        } else {
            step();
            ++frames;
        }
        furthest = std::max(furthest, std::fabs(held.get()->panel()->getPositionX()));
        if (held.get()->litStars() != stars.back()) stars.push_back(held.get()->litStars());
    }
    EXPECT_NEAR(frames / 60.0, GrownUpGate::kFailSeconds, 3.0 / 60);
    EXPECT_GT(furthest, 10.0f) << "the panel shook";
    EXPECT_FLOAT_EQ(held.get()->panel()->getPositionX(), 0.0f) << "and came to rest";
    EXPECT_EQ(stars, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(linesStartingWith("grown-up gate: dismissed"), 1);
    EXPECT_EQ(linesStartingWith("X="), 0) << "the car selection saw a touch";
    EXPECT_EQ(host().count("shareApp"), 0);
}

// The back key while a miss is shown closes the gate at once, and only the gate.
TEST_F(GateShows, TheBackKeyDuringAFailureClosesItAtOnce) {
    ask();
    tap({300, 650});
    ASSERT_TRUE(gate()->isFailing());
    keyRelease();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(linesStartingWith("grown-up gate: dismissed"), 1) << "its failure was told once";
    advance(2.0);
    EXPECT_EQ(scenesReplaced(), 0) << "the car selection stays";
}

// Lit a second early, a grown-up lets go at the third star, which must mean
// the gate has opened.
TEST_F(GateShows, AStarLightsAtEachWholeSecondOfTheHoldAndTheThirdAsItOpens) {
    ask();
    const Hold hold = holdToTheEnd();
    ASSERT_TRUE(hold.passed);
    ASSERT_EQ(hold.stars.size(), static_cast<size_t>(3 * 60));
    for (size_t frame = 0; frame < hold.stars.size(); ++frame)
        EXPECT_EQ(hold.stars[frame], static_cast<int>((frame + 1) / 60))
            << "after " << frame + 1 << " frames of the hold";
}

// A spot that starts at full speed is harder to follow.
TEST_F(GateShows, TheSpotEasesInAndOutAlongItsPath) {
    for (unsigned draw : {0u, 11u}) {
        SCOPED_TRACE(draw);
        ask(draw);
        const Hold hold = holdToTheEnd();
        ASSERT_TRUE(hold.passed);
        log().clear();
        std::vector<float> steps;
        for (size_t i = 1; i < hold.spot.size(); ++i)
            steps.push_back(hold.spot[i].distance(hold.spot[i - 1]));
        const auto fastest = std::max_element(steps.begin(), steps.end());
        const float third = static_cast<float>(steps.size()) / 3;
        EXPECT_GT(static_cast<float>(fastest - steps.begin()), third) << "fastest in the middle";
        EXPECT_LT(static_cast<float>(fastest - steps.begin()), 2 * third);
        EXPECT_LT(steps.front(), 0.1f * *fastest) << "it starts slowly";
        EXPECT_LT(steps.back(), 0.1f * *fastest) << "and comes to rest slowly";
        for (size_t i = 1; i < steps.size(); ++i) {
            if (i <= static_cast<size_t>(fastest - steps.begin()))
                EXPECT_GE(steps[i] + 1e-3f, steps[i - 1]) << "speeding up, step " << i;
            else
                EXPECT_LE(steps[i], steps[i - 1] + 1e-3f) << "slowing down, step " << i;
        }
    }
}

// Two fingers on two gated buttons: the second lifts on its button after the
// first opened the gate. One gate opens, and only its way out is taken.
TEST_F(GateTest, ASecondGatedButtonWhileAGateIsOpenOpensNoSecondGate) {
    switchGate(true);
    open(Screen::CAR_SELECTION);
    const std::vector<Vec2> toTileOne = toTile(1);
    for (size_t i = 0; i + 1 < toTileOne.size(); ++i) {
        tap(toTileOne[i]);
        advance(0.6);
    }
    tap(kCarSelectionGear);
    advance(1.5);
    harness().touchDown(left(kCarSelectionGear, 4), 0);  // more games, held
    harness().tap(kTileOnItsPage, 1);                    // the tile opens the gate
    ASSERT_NE(gate(), nullptr);
    harness().touchUp(left(kCarSelectionGear, 4), 0);
    step();
    EXPECT_EQ(engine::Harness::findAll<GrownUpGate>(scene()).size(), 1u);
    EXPECT_EQ(log().count("grown-up gate: asked"), 1);

    passGate();
    EXPECT_EQ(gate(), nullptr);
    advance(2.0);
    EXPECT_EQ(host().count("Game_1_clicked"), 1);
    EXPECT_EQ(host().count("moreGames"), 0);
    EXPECT_EQ(log().count("More_games"), 0);
}

// A small child's hands on the open gate: taps anywhere and on the spot,
// presses, drags and sweeps from the spot with a shaky finger. None passes.
TEST_F(GateTest, AChildsRandomTouchesNeverPassIt) {
    switchGate(true);
    open(Screen::CAR_SELECTION);
    std::mt19937 draws(2024);
    auto within = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(draws);
    };
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(draws); };
    engine::Node* screen = scene()->getChildren().front();
    int passed = 0, opened = 0;
    for (int round = 0; round < 300; ++round) {
        device().setRandom(static_cast<unsigned>(round));
        GrownUpGate::ask(screen, [&] { ++passed; });
        ++opened;
        const Vec2 start = below(3) == 0 ? Vec2(within(0, 1024), within(0, 768)) : spot();
        harness().touchDown(start);
        Vec2 finger = start;
        const int frames = below(4) == 0 ? 1 + below(12) : 30 + below(300);
        const float shake = within(2, 30);
        for (int f = 0; f < frames && gate(); ++f) {
            finger = finger + Vec2(within(-shake, shake), within(-shake, shake));
            harness().touchMove(finger);
        }
        harness().touchUp(finger);
        waitForItToClose();
        ASSERT_EQ(gate(), nullptr) << "round " << round;
    }
    EXPECT_EQ(passed, 0) << "over " << opened << " gates";
}

}  // namespace
