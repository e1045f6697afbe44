// The three washing stages, driven by the finger.
#include <gmock/gmock.h>

#include "DressUpFixture.h"
#include "engine/core/ParticleSystem.h"

using engine::Harness;
using engine::Vec2;

namespace {

constexpr int kCar = 1;

class DressUpWashingTest : public DressUpTest {
  protected:
    void SetUp() override {
        DressUpTest::SetUp();
        screen = open(kCar);
        ASSERT_NE(screen, nullptr);
    }
    engine::Sprite* tool(int slot) const { return screen->toolButton(slot); }
    Vec2 point(int k) const { return layout(kCar).washPoints[k - 1]; }
    int points() const { return static_cast<int>(layout(kCar).washPoints.size()); }
    int soapedCount() const {
        int soaped = 0;
        for (int k = 1; k <= points(); ++k) soaped += screen->bubble(k)->getOpacity() == 254;
        return soaped;
    }

    Dress_up* screen = nullptr;
};

TEST_F(DressUpWashingTest, OnlyTheSoapReactsAtFirst) {
    // Shower and dryer look ready but take no part: the finger drags nothing.
    for (WashTool other : {kShowerTool, kDryerTool}) {
        drag({other.home, point(1) + other.fingerFromSpot, point(2) + other.fingerFromSpot});
        EXPECT_EQ(screen->activeTool(), Dress_up::kNoTool);
    }
    EXPECT_EQ(screen->showerEmitter(), nullptr);
    EXPECT_EQ(screen->dryerEmitter(), nullptr);
    EXPECT_EQ(soapedCount(), 0);
    EXPECT_EQ(tool(Dress_up::kShowerButton)->getScale(), 0.3f);

    // The soap stops pulsing where it is when picked up and works under the finger.
    harness().touchDown(kSoapTool.home);
    EXPECT_EQ(screen->activeTool(), Dress_up::kSoap);
    EXPECT_EQ(tool(Dress_up::kSoapButton)->getNumberOfRunningActions(), 0u);
    harness().touchMove(point(3));
    EXPECT_EQ(tool(Dress_up::kSoapButton)->getPosition(), point(3));
    EXPECT_EQ(screen->hitMark(4)->getPosition(), point(3));
    EXPECT_EQ(screen->bubble(3)->getOpacity(), 254);
    EXPECT_EQ(screen->washCounter(), 1);
    EXPECT_EQ(screen->pointsNeeded(), 24);
    harness().touchUp(point(3));
    advance(1.5);
    EXPECT_FLOAT_EQ(screen->bubble(3)->getScale(), 1.0f);
}

TEST_F(DressUpWashingTest, EachPointCountsOncePerStage) {
    // Rubbing a soaped bubble swells it again but adds nothing.
    drag({kSoapTool.home, point(1), point(2), point(1), point(2), point(1)});
    EXPECT_EQ(screen->washCounter(), 2);
    EXPECT_EQ(soapedCount(), 2);

    // The stage ends exactly on the last unsoaped point, not before.
    std::vector<Vec2> path{kSoapTool.home};
    for (int k = 1; k < points(); ++k) path.push_back(point(k));
    drag(path);
    EXPECT_EQ(screen->washCounter(), points() - 1);
    EXPECT_EQ(tool(Dress_up::kSoapButton)->getOpacity(), 255);
    EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), 0);

    drag({kSoapTool.home, point(points())});
    EXPECT_EQ(screen->washCounter(), 0);
    EXPECT_EQ(tool(Dress_up::kSoapButton)->getOpacity(), 254);
    EXPECT_EQ(tool(Dress_up::kShowerButton)->getOpacity(), 255);
    EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), 1);

    // The shower counts each point once again.
    Vec2 rinse = point(5) + kShowerTool.fingerFromSpot;
    drag({kShowerTool.home, rinse, rinse + Vec2(2, 0), rinse});
    EXPECT_EQ(screen->washCounter(), 1);
    EXPECT_EQ(screen->bubble(5)->getOpacity(), 255);
}

TEST_F(DressUpWashingTest, AStageEndingMidDragFreezesTheRestOfTheDrag) {
    std::vector<Vec2> path = sweep(kSoapTool, kCar);
    harness().touchDown(path.front());
    size_t i = 1;
    while (i < path.size() && tool(Dress_up::kSoapButton)->getOpacity() == 255)
        harness().touchMove(path[i++]);
    ASSERT_EQ(tool(Dress_up::kSoapButton)->getOpacity(), 254);
    // The rest of the drag finds the soap disabled and leaves it where the stage ended.
    harness().touchMove({600, 600});
    EXPECT_EQ(tool(Dress_up::kSoapButton)->getPosition(), path[i - 1]);
    EXPECT_EQ(screen->activeTool(), Dress_up::kSoap);
    harness().touchUp({600, 600});
    EXPECT_EQ(tool(Dress_up::kSoapButton)->getPosition(), kSoapTool.home);

    // The shower pulses between 0.3 and 0.4 from now on.
    float high = 0;
    for (int frame = 0; frame < 130; ++frame) {
        high = std::max(high, tool(Dress_up::kShowerButton)->getScale());
        step();
    }
    EXPECT_NEAR(high, 0.4f, 0.01f);
}

TEST_F(DressUpWashingTest, TheShowerWorksUpAndLeftOfTheFingerAndTheDustGoesAtTheFirstRinse) {
    soap(kCar);
    ASSERT_EQ(tool(Dress_up::kShowerButton)->getOpacity(), 255);
    harness().touchDown(kShowerTool.home);
    EXPECT_EQ(screen->activeTool(), Dress_up::kShower);
    engine::ParticleSystem* emitter = screen->showerEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->getFileName(), "shower_particle.plist");
    EXPECT_EQ(emitter->getParent(), screen);
    EXPECT_EQ(emitter->getLocalZOrder(), 15);
    EXPECT_EQ(emitter->getPosition(), kShowerTool.home);

    // Finger on a point: the spot misses it, the dust stays.
    harness().touchMove(point(10));
    EXPECT_EQ(screen->hitMark(5)->getPosition(), point(10) + Vec2(-35, 25));
    EXPECT_EQ(emitter->getPosition(), point(10) + Vec2(-35, 20));
    EXPECT_EQ(tool(Dress_up::kShowerButton)->getPosition(), point(10));
    EXPECT_EQ(screen->washCounter(), 0);
    EXPECT_TRUE(screen->dust(kCar)->isShownOnScreen());

    // Spot on the point: rinsed, a drop grows, the dust is gone at once.
    harness().touchMove(point(10) + kShowerTool.fingerFromSpot);
    EXPECT_EQ(screen->washCounter(), 1);
    EXPECT_EQ(screen->bubble(10)->getOpacity(), 255);
    EXPECT_FALSE(screen->dust(kCar)->isShownOnScreen());
    advance(2.0);
    EXPECT_FLOAT_EQ(screen->waterDrop(10)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(screen->bubble(10)->getScale(), 0.0f);

    // Lifting the finger parks the emitter below the screen.
    harness().touchUp(point(10));
    EXPECT_EQ(emitter->getPosition(), Vec2(100, -2000));
    EXPECT_EQ(tool(Dress_up::kShowerButton)->getPosition(), kShowerTool.home);
    EXPECT_EQ(screen->hitMark(5)->getPosition(), Vec2(21, 584));
}

// Each press on a spraying tool used to add an endless emitter that was only
// moved off screen, so they piled up; a tool has one emitter, and it stops
// emitting while parked.
TEST_F(DressUpWashingTest, EachSprayingToolKeepsOneEmitterThatStopsWhenParked) {
    struct Case {
        const char* name;
        WashTool tool;
        int slot;
        engine::ParticleSystem* (Dress_up::*emitter)() const;
    };
    const Case cases[] = {
        {"shower", kShowerTool, Dress_up::kShowerButton, &Dress_up::showerEmitter},
        {"dryer", kDryerTool, Dress_up::kDryerButton, &Dress_up::dryerEmitter},
    };
    soap(kCar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.slot == Dress_up::kDryerButton) shower(kCar);
        ASSERT_EQ(tool(c.slot)->getOpacity(), 255);
        engine::ParticleSystem* first = nullptr;
        for (int press = 0; press < 4; ++press) {
            harness().touchDown(c.tool.home);
            engine::ParticleSystem* emitter = (screen->*c.emitter)();
            ASSERT_NE(emitter, nullptr);
            if (!first) first = emitter;
            EXPECT_EQ(emitter, first);
            EXPECT_TRUE(emitter->isActive());
            EXPECT_EQ(emitter->getPosition(), c.tool.home);
            harness().touchMove({700, 650});
            step(10);
            EXPECT_GT(emitter->particleCount(), 0);
            harness().touchUp({700, 650});
            EXPECT_EQ(emitter->getPosition(), Vec2(100, -2000));
            EXPECT_FALSE(emitter->isActive());
        }
    }
    EXPECT_EQ(Harness::findAll<engine::ParticleSystem>(screen).size(), 2u);
}

TEST_F(DressUpWashingTest, TheShowerStageEndsOnTheLastRinseAndHandsToTheDryer) {
    soap(kCar);
    harness().touchDown(kShowerTool.home);
    engine::ParticleSystem* emitter = screen->showerEmitter();
    std::vector<Vec2> path = sweep(kShowerTool, kCar);
    for (size_t i = 1; i < path.size(); ++i) harness().touchMove(path[i]);
    // Ended mid-touch: the emitter is parked already, the finger still down.
    EXPECT_EQ(emitter->getPosition(), Vec2(100, -2000));
    EXPECT_EQ(tool(Dress_up::kShowerButton)->getOpacity(), 254);
    EXPECT_EQ(tool(Dress_up::kDryerButton)->getOpacity(), 255);
    EXPECT_EQ(screen->washCounter(), 0);
    EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), 2);
    harness().touchUp(path.back());

    float high = 0;
    for (int frame = 0; frame < 130; ++frame) {
        high = std::max(high, tool(Dress_up::kDryerButton)->getScale());
        step();
    }
    EXPECT_NEAR(high, 0.6f, 0.01f);
}

TEST_F(DressUpWashingTest, TheDryerWorksLeftOfTheFinger) {
    soap(kCar);
    shower(kCar);
    harness().touchDown(kDryerTool.home);
    EXPECT_EQ(screen->activeTool(), Dress_up::kDryer);
    engine::ParticleSystem* emitter = screen->dryerEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->getFileName(), "Drayer.plist");
    EXPECT_EQ(emitter->getLocalZOrder(), 15);
    EXPECT_EQ(emitter->getPosition(), kDryerTool.home);

    harness().touchMove(point(7) + kDryerTool.fingerFromSpot);
    EXPECT_EQ(screen->hitMark(6)->getPosition(), point(7));
    EXPECT_EQ(emitter->getPosition(), point(7) + Vec2(20, -10));
    EXPECT_EQ(screen->waterDrop(7)->getOpacity(), 254);
    EXPECT_GE(screen->washCounter(), 1);
    harness().touchUp(point(7));
    EXPECT_EQ(emitter->getPosition(), Vec2(100, -2000));
    EXPECT_EQ(screen->hitMark(6)->getPosition(), Vec2(0, 431));
    advance(2.0);
    EXPECT_FLOAT_EQ(screen->waterDrop(7)->getScale(), 0.0f);
}

// The bay read a touch's window pixel again at the frame: a window that
// changed size since the touch (a phone turned, a window dragged bigger) put
// the finger elsewhere, so the tool was missed and the lift logged at a
// point the finger never touched.
TEST_F(DressUpWashingTest, AFingerInAWindowThatChangesSizeWorksWhereItTouched) {
    engine::View window("", {2048, 1536});  // twice the canvas, as on a high-density screen
    engine::View* const before = director()->getOpenGLView();
    director()->setOpenGLView(window);
    auto finger = [&](engine::TouchPhase phase, Vec2 design) {
        director()->queueTouch(phase, 0, window.designToView(design));
        window.setFrameSize({1024, 768});  // before the touch's frame
        step();
        window.setFrameSize({2048, 1536});
    };
    const Vec2 far{700, 200};
    finger(engine::TouchPhase::BEGAN, kSoapTool.home);
    EXPECT_EQ(screen->activeTool(), Dress_up::kSoap);
    finger(engine::TouchPhase::MOVED, far);
    EXPECT_EQ(tool(Dress_up::kSoapButton)->getPosition(), far);
    finger(engine::TouchPhase::ENDED, far);
    EXPECT_TRUE(log().contains("X=700 y=200"));
    director()->setOpenGLView(*before);
}

TEST_F(DressUpWashingTest, ToolsSnapHomeWhenATouchEnds) {
    const Vec2 far{700, 200};
    drag({kSoapTool.home, far});
    EXPECT_EQ(tool(Dress_up::kSoapButton)->getPosition(), kSoapTool.home);
    EXPECT_EQ(screen->hitMark(4)->getPosition(), Vec2(48, 650));
    EXPECT_TRUE(log().contains("X=700 y=200"));

    // Also after a touch that began on nothing at all.
    soap(kCar);
    harness().touchDown(kShowerTool.home);
    harness().touchMove(far);
    EXPECT_EQ(tool(Dress_up::kShowerButton)->getPosition(), far);
    harness().touchUp(far);
    EXPECT_EQ(tool(Dress_up::kShowerButton)->getPosition(), kShowerTool.home);
    EXPECT_EQ(tool(Dress_up::kSoapButton)->getPosition(), kSoapTool.home);
    EXPECT_EQ(tool(Dress_up::kDryerButton)->getPosition(), kDryerTool.home);
    EXPECT_EQ(screen->hitMark(5)->getPosition(), Vec2(21, 584));
}

// A cancelled touch used to only log, leaving the tool off its stand and its
// emitter spraying; a cancel now ends the touch as a lift does.
TEST_F(DressUpWashingTest, ACancelledTouchPutsTheToolBackAndStopsItsSpray) {
    struct Case {
        const char* name;
        WashTool tool;
        int slot;
        Vec2 hitMarkHome;
        engine::ParticleSystem* (Dress_up::*emitter)() const;  // null: the soap sprays nothing
    };
    const Case cases[] = {
        {"soap", kSoapTool, Dress_up::kSoapButton, {48, 650}, nullptr},
        {"shower", kShowerTool, Dress_up::kShowerButton, {21, 584}, &Dress_up::showerEmitter},
        {"dryer", kDryerTool, Dress_up::kDryerButton, {0, 431}, &Dress_up::dryerEmitter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.slot == Dress_up::kShowerButton) soap(kCar);
        if (c.slot == Dress_up::kDryerButton) shower(kCar);
        ASSERT_EQ(tool(c.slot)->getOpacity(), 255);
        log().clear();
        const Vec2 at{700, 650};  // over no wash point
        harness().touchDown(c.tool.home);
        harness().touchMove(at);
        ASSERT_EQ(tool(c.slot)->getPosition(), at);
        harness().touchCancel(at);
        EXPECT_TRUE(log().contains("touch cancelled"));
        EXPECT_EQ(tool(c.slot)->getPosition(), c.tool.home);
        EXPECT_EQ(screen->hitMark(c.slot)->getPosition(), c.hitMarkHome);
        if (c.emitter) {
            engine::ParticleSystem* emitter = (screen->*c.emitter)();
            ASSERT_NE(emitter, nullptr);
            EXPECT_EQ(emitter->getPosition(), Vec2(100, -2000));
            EXPECT_FALSE(emitter->isActive());
        }
    }
}

TEST_F(DressUpWashingTest, ADragBegunOffTheToolTakesUpTheLastPickedTool) {
    // Nothing picked yet: a drag over the car does nothing.
    drag({{600, 600}, point(1), point(2)});
    EXPECT_EQ(soapedCount(), 0);
    EXPECT_EQ(tool(Dress_up::kSoapButton)->getPosition(), kSoapTool.home);

    tap(kSoapTool.home);
    drag({{600, 600}, point(1), point(2)});
    EXPECT_EQ(soapedCount(), 2);

    // Once the soap stage is over, such a drag does nothing until the shower is picked.
    soap(kCar);
    drag({{600, 600}, point(3) + kShowerTool.fingerFromSpot});
    EXPECT_EQ(screen->activeTool(), Dress_up::kSoap);
    EXPECT_EQ(screen->bubble(3)->getOpacity(), 254);
    EXPECT_EQ(tool(Dress_up::kSoapButton)->getPosition(), kSoapTool.home);
}

TEST_F(DressUpWashingTest, WashingCompleteSwapsToolsForDecorationButtons) {
    soap(kCar);
    shower(kCar);
    sweepUntilDone(kDryerTool, Dress_up::kDryerButton, kCar);
    EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), 3);
    EXPECT_EQ(tool(Dress_up::kDryerButton)->getOpacity(), 254);
    EXPECT_EQ(screen->dryerEmitter()->getPosition(), Vec2(100, -2000));

    engine::ParticleSystem* success = screen->successEmitter();
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->getFileName(), "toolSuccessDiamonds.plist");
    EXPECT_EQ(success->getPosition(), Vec2(512, 384));
    EXPECT_EQ(success->getLocalZOrder(), 250);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(tool(j)->getOpacity(), 255);
    EXPECT_EQ(screen->nextButton()->getOpacity(), 255);

    // Buttons wait 2 s, grow in 1 s; the stickers button then settles at 0.8.
    auto scales = [&] {
        return std::vector<float>{tool(1)->getScale(), tool(2)->getScale(),
                                  tool(3)->getScale(), screen->stand(1)->getScale(),
                                  tool(4)->getScale(), screen->stand(6)->getScale()};
    };
    advance(1.95);
    EXPECT_THAT(scales(), ::testing::ElementsAre(0, 0, 0, 0, ::testing::Gt(0.4f), 1.0f));
    advance(1.1);
    EXPECT_NEAR(tool(1)->getScale(), 1.0f, 0.001f);
    EXPECT_NEAR(tool(3)->getScale(), 1.0f, 0.001f);
    EXPECT_NEAR(screen->stand(2)->getScale(), 1.0f, 0.001f);
    EXPECT_NEAR(tool(2)->getScale(), 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(tool(4)->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(screen->stand(5)->getScale(), 0.0f);
    advance(1.0);
    EXPECT_FLOAT_EQ(tool(2)->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(tool(1)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(screen->stand(2)->getScale(), 1.0f);

    // Next pulses between 0.9 and 1.0 after a 1 s pause each round.
    float low = 1, high = 0;
    for (int frame = 0; frame < 200; ++frame) {
        low = std::min(low, screen->nextButton()->getScale());
        high = std::max(high, screen->nextButton()->getScale());
        step();
    }
    EXPECT_NEAR(low, 0.9f, 0.01f);
    EXPECT_NEAR(high, 1.0f, 0.01f);
}

// The dryer did not reset the wash counter at the end of washing, so every
// further drop under it in the same move completed the wash again: twice the
// sound, the diamonds, the button animations and the store write.
TEST_F(DressUpWashingTest, WashingCompletesOnceWhenTheLastDropHasDriedOnesBeyondIt) {
    ASSERT_TRUE(realContent()) << "the overlap below is worked out for the generated content";
    // Points 23 and 24 of car 1 lie 50 apart: a spot between them covers both.
    const int last = 23, beyond = 24;
    soap(kCar);
    shower(kCar);
    advance(1.0);  // every drop has grown
    harness().touchDown(kDryerTool.home);
    for (int k = 1; k <= points(); ++k) {
        if (k == last) continue;
        // Point 24 is dried from its right so that point 23 stays wet.
        Vec2 spot = k == beyond ? point(k) + Vec2(-20, 0) : point(k);
        harness().touchMove(spot + kDryerTool.fingerFromSpot);
    }
    for (int k = 1; k <= points(); ++k)
        ASSERT_EQ(screen->waterDrop(k)->getOpacity(), k == last ? 255 : 254) << k;
    store().clearJournal();
    int soundsBefore = audio().effectCount("Particle_sound.mp3");

    Vec2 between = (point(last) + point(beyond)) * 0.5f;
    harness().touchMove(between + kDryerTool.fingerFromSpot);
    harness().touchUp(between + kDryerTool.fingerFromSpot);
    EXPECT_EQ(audio().effectCount("Particle_sound.mp3"), soundsBefore + 1);
    EXPECT_THAT(store().journal(), ::testing::ElementsAre("car_level=2", "flush"));
    // The shower's, the dryer's and one success emitter.
    EXPECT_EQ(Harness::findAll<engine::ParticleSystem>(screen).size(), 3u);
    EXPECT_EQ(screen->nextButton()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(tool(Dress_up::kTyres)->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(screen->stand(Dress_up::kDryerButton)->getNumberOfRunningActions(), 1u);
}

// The shower's picture once reached over the dryer's at their pulse peaks, and the shower is
// tried first, so a press on the dryer's fan picked the disabled shower and did nothing. Every
// shown tool button keeps clear of the others and on the canvas through the whole wash.
TEST_F(DressUpWashingTest, ToolButtonsStayApartAndOnTheCanvasAtEveryPulse) {
    ASSERT_TRUE(realContent()) << "the boxes come from the generated pictures";
    auto expectApart = [&](const char* stage, int frames) {
        SCOPED_TRACE(stage);
        for (int frame = 0; frame < frames; ++frame, step()) {
            for (int i = Dress_up::kTyres; i <= Dress_up::kDryerButton; ++i) {
                if (tool(i)->getScale() == 0) continue;
                const engine::Rect box = tool(i)->getBoundingBox();
                ASSERT_TRUE(box.getMinX() >= 0 && box.getMinY() >= 0 && box.getMaxX() <= 1024 &&
                            box.getMaxY() <= 768)
                    << "tool " << i << " leaves the canvas at frame " << frame;
                for (int j = i + 1; j <= Dress_up::kDryerButton; ++j)
                    ASSERT_TRUE(tool(j)->getScale() == 0 ||
                                !box.intersectsRect(tool(j)->getBoundingBox()))
                        << "tools " << i << " and " << j << " overlap at frame " << frame;
            }
        }
    };
    expectApart("soap pulsing", 130);
    soap(kCar);
    expectApart("shower pulsing", 130);
    shower(kCar);
    expectApart("dryer pulsing", 130);

    // At the dryer's peak a press on the top of its fan picks the dryer.
    while (tool(Dress_up::kDryerButton)->getScale() < 0.595f) step();
    const engine::Rect dryer = tool(Dress_up::kDryerButton)->getBoundingBox();
    const Vec2 fan(dryer.getMidX(), dryer.getMaxY() - 3);
    harness().touchDown(fan);
    EXPECT_EQ(screen->activeTool(), Dress_up::kDryer);
    harness().touchUp(fan);

    dry(kCar);
    expectApart("category buttons growing", 300);
}

TEST_F(DressUpWashingTest, CategoryButtonsCannotBeHitUntilTheyGrow) {
    washAll(kCar);
    tap(tool(Dress_up::kTyres)->getPosition() + Vec2(10, 10));
    EXPECT_EQ(screen->decorationCategory(), 0);
    advance(3.5);
    tap(tool(Dress_up::kTyres)->getPosition() + Vec2(10, 10));
    EXPECT_EQ(screen->decorationCategory(), 1);
}

// Progress only ever grows: a replay of an earlier car must not close cars
// opened since.
TEST_F(DressUpTest, WashingCompleteStoresTheNextCarWithoutLosingProgress) {
    struct Case {
        int car;
        int storedBefore;  // -1: nothing stored
        int expected;
    };
    const Case cases[] = {
        {1, 1, 2}, {3, -1, 4}, {8, 8, 9}, {1, 6, 6}, {3, 9, 9}, {5, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "car " << c.car << " stored " << c.storedBefore);
        if (c.storedBefore >= 0) store().setIntegerForKey("car_level", c.storedBefore);
        store().clearJournal();
        open(c.car);
        soap(c.car);
        shower(c.car);
        EXPECT_TRUE(store().journal().empty());
        dry(c.car);
        EXPECT_EQ(store().getIntegerForKey("car_level"), c.expected);
        EXPECT_THAT(store().journal(),
                    ::testing::ElementsAre("car_level=" + std::to_string(c.expected), "flush"));
    }
}

TEST_F(DressUpTest, LeavingBeforeTheWashIsDoneStoresNothing) {
    store().setIntegerForKey("car_level", 3);
    store().clearJournal();
    open(3);
    soap(3);
    shower(3);
    keyRelease();
    advance(1.5);
    EXPECT_TRUE(store().journal().empty());
    EXPECT_EQ(store().getIntegerForKey("car_level"), 3);
}

// The shower's and the dryer's working spots and sprays were placed from the
// finger on the canvas while the drops live in the squeezed screen, so with a
// banner's factor they worked far from the tool and rinsed nothing under it.
TEST_F(DressUpTest, TheShowerAndTheDryerWorkOffTheFingerAtAnyScreenFit) {
    struct Case {
        float factor;  // what the host answers for the screen height
    };
    const Case cases[] = {{1.0f}, {0.85f}};
    constexpr int car = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor);
        scale_view = 1.0f;
        host().setScaleLevel(c.factor);
        store().setIntegerForKey("car_level", car);
        Dress_up* screen = open(car);
        step(3);
        ASSERT_FLOAT_EQ(screen->getScaleY(), c.factor);

        // The finger on the canvas for a point in the screen, as the child sees it.
        auto seen = [&](std::vector<Vec2> path) {
            for (Vec2& p : path) p = screen->convertToWorldSpace(p);
            return path;
        };
        auto expectNear = [](Vec2 actual, Vec2 expected) {
            EXPECT_NEAR(actual.x, expected.x, 0.01f);
            EXPECT_NEAR(actual.y, expected.y, 0.01f);
        };
        const Vec2 point = layout(car).washPoints[9];  // low on the car

        drag(seen(sweep(kSoapTool, car)));
        ASSERT_EQ(screen->toolButton(Dress_up::kShowerButton)->getOpacity(), 255);

        // One rinse under the shower, its spot and spray off the finger in the screen.
        harness().touchDown(seen({kShowerTool.home})[0]);
        Vec2 finger = point + kShowerTool.fingerFromSpot;
        harness().touchMove(seen({finger})[0]);
        expectNear(screen->toolButton(Dress_up::kShowerButton)->getPosition(), finger);
        expectNear(screen->hitMark(5)->getPosition(), finger + Vec2(-35, 25));
        expectNear(screen->showerEmitter()->getPosition(), finger + Vec2(-35, 20));
        EXPECT_EQ(screen->bubble(10)->getOpacity(), 255);
        EXPECT_EQ(screen->washCounter(), 1);
        harness().touchUp(seen({finger})[0]);
        EXPECT_EQ(screen->showerEmitter()->getPosition(), Vec2(100, -2000));
        EXPECT_EQ(screen->hitMark(5)->getPosition(), Vec2(21, 584));

        // The whole sweep rinses every point: a drop grows at each.
        drag(seen(sweep(kShowerTool, car)));
        ASSERT_EQ(screen->toolButton(Dress_up::kDryerButton)->getOpacity(), 255);
        advance(1.0);
        for (int k = 1; k <= screen->pointsNeeded(); ++k) {
            EXPECT_EQ(screen->bubble(k)->getOpacity(), 255) << k;
            EXPECT_FLOAT_EQ(screen->waterDrop(k)->getScale(), 1.0f) << k;
        }

        // One drop dried under the dryer, then the rest.
        harness().touchDown(seen({kDryerTool.home})[0]);
        finger = point + kDryerTool.fingerFromSpot;
        harness().touchMove(seen({finger})[0]);
        expectNear(screen->toolButton(Dress_up::kDryerButton)->getPosition(), finger);
        expectNear(screen->hitMark(6)->getPosition(), finger + Vec2(-75, 0));
        expectNear(screen->dryerEmitter()->getPosition(), finger + Vec2(-55, -10));
        EXPECT_EQ(screen->waterDrop(10)->getOpacity(), 254);
        harness().touchUp(seen({finger})[0]);
        EXPECT_EQ(screen->dryerEmitter()->getPosition(), Vec2(100, -2000));
        EXPECT_EQ(screen->hitMark(6)->getPosition(), Vec2(0, 431));

        drag(seen(sweep(kDryerTool, car)));
        for (int k = 1; k <= screen->pointsNeeded(); ++k)
            EXPECT_EQ(screen->waterDrop(k)->getOpacity(), 254) << k;
        EXPECT_EQ(screen->toolButton(Dress_up::kDryerButton)->getOpacity(), 254);
        EXPECT_EQ(store().getIntegerForKey("car_level"), car + 1);
    }
}

TEST_F(DressUpTest, EveryCarsWashPointsCanEachBeReachedAlone) {
    // A finger exactly on one point must not soap another: otherwise the
    // content's sizes merge two points into one touch.
    for (int car = 1; car <= 8; ++car) {
        SCOPED_TRACE(car);
        Dress_up* screen = open(car);
        const auto& points = layout(car).washPoints;
        harness().touchDown(kSoapTool.home);
        for (size_t k = 0; k < points.size(); ++k) {
            SCOPED_TRACE(k + 1);
            harness().touchMove(points[k]);
            EXPECT_EQ(screen->washCounter(),
                      static_cast<int>(k + 1) % static_cast<int>(points.size()));
            EXPECT_EQ(screen->bubble(static_cast<int>(k + 1))->getOpacity(), 254);
        }
        harness().touchUp(points.back());
        EXPECT_EQ(screen->toolButton(Dress_up::kShowerButton)->getOpacity(), 255);
    }
}

}  // namespace
