// Car selection as it stands when it is built: what is open, what wears a
// badge, and where everything is.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "LevelScreenFixture.h"
#include "screens/Setting_Playarea.h"
#include "support/Placement.h"

using engine::Node;
using engine::Vec2;
using testing::ElementsAre;

namespace {

std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

Vec2 carCentre(int n) {
    return {512.0f + 1024.0f * static_cast<float>(n - 1), 384};
}

TEST_F(LevelScreenTest, FirstRunOpensCarOneAloneAndBadgesTheOthers) {
    stored(1);
    LevelScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_THAT(hostMethods(), ElementsAre("showFullAd"));
    EXPECT_TRUE(audio().effects().empty());

    engine::LayerColor* strip = screen->strip();
    EXPECT_EQ(strip->getParent(), screen);
    expectAt(strip, {0, -100});
    EXPECT_EQ(strip->getContentSize(), engine::Size(11264, 786));
    EXPECT_EQ(strip->getLocalZOrder(), 10);
    EXPECT_EQ(strip->getOpacity(), 0);

    for (int n = 1; n <= LevelScreen::kCars; ++n) {
        SCOPED_TRACE(n);
        engine::Sprite* car = screen->car(n);
        engine::Sprite* dust = screen->dust(n);
        engine::Sprite* badge = screen->badge(n);
        EXPECT_EQ(car->getFileName(), numbered("Level_screen_car_%d.png", n));
        EXPECT_EQ(car->getParent(), strip);
        expectAt(car, carCentre(n));
        EXPECT_EQ(car->getOpacity(), n == 1 ? 255 : 150);
        // The overlay lies over its car.
        EXPECT_EQ(dust->getFileName(), numbered("dust_car_%d.png", n));
        expectAt(dust, carCentre(n));
        EXPECT_EQ(dust->getOpacity(), 150);
        EXPECT_EQ(dust->getLocalZOrder(), car->getLocalZOrder());
        EXPECT_GT(dust->getOrderOfArrival(), car->getOrderOfArrival());
        // Car 1's badge waits left of the first page, out of sight.
        EXPECT_EQ(badge->getFileName(), "Getfree.png");
        EXPECT_EQ(badge->getLocalZOrder(), 100);
        expectAt(badge, n == 1 ? Vec2(-512, 384) : carCentre(n));
        EXPECT_TRUE(badge->isShownOnScreen());
        EXPECT_FLOAT_EQ(onScreen(car).x, 512.0f + 1024.0f * static_cast<float>(n - 1));
    }
    EXPECT_LT(onScreen(screen->badge(1)).x, 0.0f);
    for (int k = 1; k <= LevelScreen::kTiles; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(screen->tile(k)->getFileName(), numbered("Game_%d.jpg", k));
        EXPECT_EQ(screen->tile(k)->getParent(), strip);
        expectAt(screen->tile(k), {512.0f + 1024.0f * static_cast<float>(7 + k), 400});
        EXPECT_EQ(screen->tile(k)->getLocalZOrder(), 0);
    }
    // Each tile under its frame, which rounds the picture's square corners.
    std::vector<Node*> frames = engine::Harness::findByImage(strip, "Game_frame.png");
    ASSERT_EQ(frames.size(), static_cast<size_t>(LevelScreen::kTiles));
    for (int k = 1; k <= LevelScreen::kTiles; ++k) {
        SCOPED_TRACE(k);
        Node* frame = frames[static_cast<size_t>(k - 1)];
        EXPECT_EQ(frame->getParent(), strip);
        expectAt(frame, screen->tile(k)->getPosition());
        EXPECT_EQ(frame->getLocalZOrder(), screen->tile(k)->getLocalZOrder());
        EXPECT_GT(frame->getOrderOfArrival(), screen->tile(k)->getOrderOfArrival());
    }

    EXPECT_EQ(screen->pageIndex(), 0);
    expectAt(screen->previousArrow(), {90, 406});
    EXPECT_EQ(screen->previousArrow()->getOpacity(), 150);
    expectAt(screen->nextArrow(), {930, 406});
    EXPECT_EQ(screen->nextArrow()->getOpacity(), 255);
    expectAt(screen->homeButton(), {85, 695});
    for (Node* button :
         {static_cast<Node*>(screen->previousArrow()), static_cast<Node*>(screen->nextArrow()),
          static_cast<Node*>(screen->homeButton())})
        EXPECT_EQ(button->getLocalZOrder(), 100);
    EXPECT_EQ(screen->background()->getFileName(), "level_screen_bg.jpg");
    expectAt(screen->background(), {512, 384});
    EXPECT_EQ(screen->background()->getScale(), 1.3f);
    EXPECT_EQ(screen->background()->getLocalZOrder(), 0);

    ASSERT_NE(Setting_panel, nullptr);
    EXPECT_EQ(Setting_panel->getParent(), screen);
    expectAt(Setting_panel, {800, 620});
    EXPECT_EQ(Setting_panel->getLocalZOrder(), 100);
    EXPECT_EQ(setting_panel_open_mode, 4);
    EXPECT_FALSE(Setting_panel->isOpen());

    EXPECT_EQ(screen->shine(), nullptr);
    EXPECT_TRUE(store().journal().empty()) << "building the screen writes nothing";
    EXPECT_THAT(missingImages(), testing::IsEmpty());
}

TEST_F(LevelScreenTest, TheHomeButtonPulses) {
    stored(1);
    LevelScreen* screen = open();
    advance(0.7);
    EXPECT_NEAR(screen->homeButton()->getScale(), 1.1f, 0.01f);
    advance(0.7);
    EXPECT_NEAR(screen->homeButton()->getScale(), 1.0f, 0.01f);
    advance(0.7);
    EXPECT_NEAR(screen->homeButton()->getScale(), 1.1f, 0.01f);
}

// Progress opens cars; a stored unlock takes the badge away before the first
// frame, whether or not the car is open yet; car 8's badge never goes. Each
// case is a new visit.
TEST_F(LevelScreenTest, OpenCarsAndBadgesFollowTheStore) {
    struct Case {
        int carLevel;
        std::initializer_list<int> unlocked;
    };
    const Case cases[] = {
        {0, {}}, {2, {}}, {3, {2}}, {5, {4, 6}}, {8, {2, 3, 4, 5, 6, 7}}, {12, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "car_level " << c.carLevel);
        stored(c.carLevel, c.unlocked);
        LevelScreen* screen = open();
        ASSERT_NE(screen, nullptr);
        for (int n = 1; n <= LevelScreen::kCars; ++n) {
            SCOPED_TRACE(n);
            bool unlocked = std::find(c.unlocked.begin(), c.unlocked.end(), n) != c.unlocked.end();
            EXPECT_EQ(screen->car(n)->getOpacity(), n <= c.carLevel ? 255 : 150);
            EXPECT_EQ(screen->badge(n)->isShownOnScreen(), !unlocked);
            if (unlocked) expectAt(screen->badge(n), {2000, 2000});
        }
        step(3);
        for (int n : c.unlocked) EXPECT_FALSE(screen->badge(n)->isShownOnScreen()) << n;
        EXPECT_TRUE(screen->badge(8)->isShownOnScreen());
    }
}

// Every visit asks for a full-screen advertisement, once, as it is built.
TEST_F(LevelScreenTest, EachVisitAsksForOneFullScreenAdvertisement) {
    stored(1);
    open();
    for (int visit = 2; visit <= 3; ++visit) {
        director()->replaceScene(&LevelScreen::createScene, engine::Transition::fade(1.0f));
        advance(1.5);
        EXPECT_EQ(hostMethods(), std::vector<std::string>(visit, "showFullAd"));
    }
    advance(5.0);
    EXPECT_EQ(hostMethods().size(), 3u);
}

// A height factor an earlier screen received squeezes this one on its first
// frames, top edge fixed, without asking the host; taps land on what they show.
TEST_F(LevelScreenTest, AKnownHeightFactorSqueezesTheScreenAndTapsFollowIt) {
    stored(1);
    scale_view = 0.9f;
    LevelScreen* screen = open();
    step(2);
    EXPECT_FLOAT_EQ(screen->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.9f);
    EXPECT_THAT(host().lookups(), testing::Not(testing::Contains("getScaleLevel()F")));
    EXPECT_NEAR(onScreen(screen->homeButton()).y, 768.0f - 0.9f * (768.0f - 695.0f), 0.01f);

    // Just inside the squeezed car's top edge: above the car as it stood unsqueezed.
    engine::Sprite* car = screen->car(1);
    const Vec2 nearTop = onScreen(car) + Vec2(0, 0.9f * car->getContentSize().height / 2 - 4);
    ASSERT_GT(nearTop.y, car->getBoundingBox().getMaxY() - 100.0f) << "the strip stands at y -100";
    tap(nearTop);
    EXPECT_EQ(car_level, 1);
}

}  // namespace
