// The wash bay as it stands when the play area is built.
#include <gmock/gmock.h>

#include "DressUpFixture.h"
#include "screens/Setting_Playarea.h"
#include "support/Placement.h"

using engine::Harness;
using engine::Node;
using engine::Vec2;

namespace {

// These tests open a play area through the fixture's open(car) and read its nodes back: image,
// position, scale, opacity and drawing order. Most look at the screen before any touch, so they
// pin what construction alone leaves behind. Here each of the eight cars is compared with its own
// layout row, while the later tests take one car for the parts that every car shares. Time and
// input come in only where the starting state needs them: frames are stepped to watch the soap
// pulse, and a car number without a row is tried with a drag and the back key.
TEST_F(DressUpTest, EachCarStandsInTheBayWithItsLayersAndWashPoints) {
    for (int car = 1; car <= 8; ++car) {
        SCOPED_TRACE(car);
        const dress_up_cars::Car& row = layout(car);
        Dress_up* screen = open(car);
        ASSERT_NE(screen, nullptr);

        EXPECT_EQ(screen->carBody()->getFileName(), row.body);
        expectAt(screen->carBody(), row.bodyAt);
        ASSERT_NE(screen->dust(car), nullptr);
        EXPECT_EQ(screen->dust(car)->getFileName(), row.dust);
        expectAt(screen->dust(car), row.dustAt);
        EXPECT_EQ(screen->dust(car)->getOpacity(), 150);
        EXPECT_EQ(screen->dust(car)->getLocalZOrder(), 10);
        // Only the opened car has a dust node; asking for another car's dust gives null, not a
        // hidden sprite.
        for (int other = 1; other <= 8; ++other)
            if (other != car) {
                EXPECT_EQ(screen->dust(other), nullptr);
            }

        EXPECT_EQ(screen->colourLayer()->getFileName(), row.colour);
        expectAt(screen->colourLayer(), row.colourAt);
        EXPECT_EQ(screen->colourLayer()->getScale(), 1.0f);
        EXPECT_EQ(screen->stickerLayer()->getFileName(), "carstiker_1_btn_2_decorate_1.png");
        expectAt(screen->stickerLayer(), row.stickerAt);
        // The first sticker's image is already set but has no size, so the car starts without a
        // visible sticker, while paint and tyres show from the start at scale 1.
        EXPECT_EQ(screen->stickerLayer()->getScale(), 0.0f);
        EXPECT_EQ(screen->tyreLayer()->getFileName(), row.tyre);
        expectAt(screen->tyreLayer(), row.tyreAt);
        EXPECT_EQ(screen->tyreLayer()->getScale(), 1.0f);
        // Body, paint, sticker and tyres in this order at z 0, so the tyres lie on top.
        EXPECT_LT(screen->carBody()->getOrderOfArrival(),
                  screen->colourLayer()->getOrderOfArrival());
        EXPECT_LT(screen->colourLayer()->getOrderOfArrival(),
                  screen->stickerLayer()->getOrderOfArrival());
        EXPECT_LT(screen->stickerLayer()->getOrderOfArrival(),
                  screen->tyreLayer()->getOrderOfArrival());

        // One bubble and one drop on each wash point; the spare slots stay home, unseen.
        const int points = static_cast<int>(row.washPoints.size());
        // Slots count from 1 and wash points from 0, hence k - 1. With 12 points, slot 12 takes
        // washPoints[11] and slot 13 is the first spare one.
        for (int k = 1; k <= Dress_up::kSlots; ++k) {
            SCOPED_TRACE(k);
            if (k <= points) {
                expectAt(screen->bubble(k), row.washPoints[k - 1]);
                expectAt(screen->waterDrop(k), row.washPoints[k - 1]);
            } else {
                expectAt(screen->bubble(k), {90, 107});
                expectAt(screen->waterDrop(k), {0, 0});
            }
            EXPECT_EQ(screen->bubble(k)->getScale(), 0.0f);
            EXPECT_EQ(screen->waterDrop(k)->getScale(), 0.0f);
            EXPECT_EQ(screen->bubble(k)->getOpacity(), 255);
            // Bubbles share z 10 with the dust, and drops share z 0 with the car's layers, so
            // within each pair the order of adding decides which lies on top.
            EXPECT_EQ(screen->bubble(k)->getLocalZOrder(), 10);
            EXPECT_EQ(screen->waterDrop(k)->getLocalZOrder(), 0);
        }
        // The file names above are compared with the row they came from, so a wrong name there
        // would still match itself; this check asks about the images instead. It sits inside the
        // loop so that a failure names the car.
        EXPECT_THAT(missingImages(), ::testing::IsEmpty());
    }
}

TEST_F(DressUpTest, OnlyTheSoapIsReadyAndPulsesAtTheStart) {
    Dress_up* screen = open(1);
    struct Button {
        int slot;
        Vec2 at;
        float scale;
        uint8_t opacity;
        const char* stand;
        Vec2 standAt;
        float standScale;
    };
    // Tyres, stickers and paint start at scale 0 together with their stands, while the three
    // washing tools and their stands are visible. Opacity doubles as the ready mark: 255 for the
    // soap, 254 for the rest, a difference too small to see.
    const Button buttons[] = {
        {Dress_up::kTyres, {964, 641}, 0.0f, 254, "Stand_copy.png", {967, 591}, 0.0f},
        {Dress_up::kStickers, {964, 520}, 0.0f, 254, "Stand_copy.png", {967, 470}, 0.0f},
        {Dress_up::kPaint, {964, 383}, 0.0f, 254, "Stand_copy.png", {967, 349}, 0.0f},
        {Dress_up::kSoapButton, {47, 647}, 0.5f, 255, "Stand.png", {57, 623}, 1.0f},
        {Dress_up::kShowerButton, {49, 553}, 0.3f, 254, "Stand.png", {57, 505}, 1.0f},
        {Dress_up::kDryerButton, {46, 435}, 0.5f, 254, "Stand.png", {57, 394}, 1.0f},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.slot);
        engine::Sprite* button = screen->toolButton(b.slot);
        char image[32];
        // The slot number is also the image number, so slot 2 expects Dress_up_btn_2.png.
        std::snprintf(image, sizeof image, "Dress_up_btn_%d.png", b.slot);
        EXPECT_EQ(button->getFileName(), image);
        expectAt(button, b.at);
        EXPECT_EQ(button->getOpacity(), b.opacity);
        EXPECT_EQ(button->getLocalZOrder(), 20);
        // The soap is already pulsing, so its scale has no single expected value; the range
        // measured at the end of the test covers it.
        if (b.slot != Dress_up::kSoapButton) {
            EXPECT_EQ(button->getScale(), b.scale);
        }
        EXPECT_EQ(screen->stand(b.slot)->getFileName(), b.stand);
        expectAt(screen->stand(b.slot), b.standAt);
        EXPECT_EQ(screen->stand(b.slot)->getScale(), b.standScale);
        EXPECT_EQ(screen->stand(b.slot)->getLocalZOrder(), 19);
    }
    const Vec2 marks[] = {{48, 650}, {21, 584}, {0, 431}};
    for (int i = 4; i <= 6; ++i) {
        SCOPED_TRACE(i);
        expectAt(screen->hitMark(i), marks[i - 4]);
        EXPECT_EQ(screen->hitMark(i)->getFileName(), "green_btn.png");
        EXPECT_EQ(screen->hitMark(i)->getOpacity(), 0);
        EXPECT_EQ(screen->hitMark(i)->getLocalZOrder(), 200);
    }
    EXPECT_EQ(screen->activeTool(), Dress_up::kNoTool);
    EXPECT_EQ(screen->chosenTyre(), 1);
    EXPECT_EQ(screen->decorationCategory(), 0);
    EXPECT_EQ(screen->washCounter(), 0);

    // The soap swells to 0.6 and back to 0.5 each second, from the first frame.
    engine::Sprite* soap = screen->toolButton(Dress_up::kSoapButton);
    // Both start outside the pulse's range, so the first sample replaces them: a scale of 0.5
    // gives min(1, 0.5) and max(0, 0.5). Sampling comes before step(), which makes the opening
    // frame count too.
    float low = 1, high = 0;
    for (int frame = 0; frame < 240; ++frame) {
        low = std::min(low, soap->getScale());
        high = std::max(high, soap->getScale());
        step();
    }
    // A frame need not land exactly on the turning point of the pulse, hence the tolerance.
    EXPECT_NEAR(low, 0.5f, 0.01f);
    EXPECT_NEAR(high, 0.6f, 0.01f);
}

TEST_F(DressUpTest, NextPanelAndDecorationRowsWaitHidden) {
    Dress_up* screen = open(3);
    EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
    EXPECT_EQ(screen->getAnchorPoint().x, 0.5f);
    // With the anchor on the top edge, a vertical squeeze draws the bottom up and leaves the top
    // where it is.
    EXPECT_EQ(screen->getAnchorPoint().y, 1.0f);

    expectAt(screen->background(), {512, 384});
    EXPECT_EQ(screen->background()->getFileName(), "level_screen_bg.jpg");

    engine::Sprite* next = screen->nextButton();
    EXPECT_EQ(next->getFileName(), "Next-Button.png");
    expectAt(next, {512, 630});
    EXPECT_EQ(next->getScale(), 0.0f);
    EXPECT_EQ(next->getOpacity(), 254) << "disabled until washing is complete";
    EXPECT_EQ(next->getLocalZOrder(), 500);
    // The bounding box follows the scale, so at scale 0 the button has no area for a tap to hit.
    EXPECT_EQ(next->getBoundingBox().size.width, 0.0f);

    // The settings panel above everything, folding out to the left.
    ASSERT_NE(Setting_Playarea_d, nullptr);
    EXPECT_EQ(Setting_Playarea_d->getParent(), screen);
    expectAt(Setting_Playarea_d, {700, 550});
    EXPECT_EQ(Setting_Playarea_d->getLocalZOrder(), 5000);
    EXPECT_EQ(setting_panel_open_mode, 4);

    engine::LayerColor* panel = screen->decorationPanel();
    // The close button and item menus are children of this panel, so its zero scale hides them
    // all, whatever their own scale.
    EXPECT_EQ(panel->getScale(), 0.0f);
    EXPECT_EQ(panel->getLocalZOrder(), 100);
    EXPECT_EQ(panel->getContentSize().width, 1024.0f);
    EXPECT_EQ(panel->getContentSize().height, 768.0f);
    EXPECT_EQ(panel->getOpacity(), 0);
    expectAt(screen->closeMenu(), {945, 700});
    EXPECT_EQ(screen->closeMenu()->getParent(), panel);
    for (int category = 1; category <= 3; ++category) {
        for (int n = 1; n <= Dress_up::kItems; ++n) {
            engine::MenuItemImage* item = screen->itemButton(category, n);
            char thumbnail[40];
            // Car 3 is open, yet the names say car_1: the thumbnails do not depend on the car.
            // Item 5 of category 2 expects car_1_btn_2_decorate_5.png.
            std::snprintf(thumbnail, sizeof thumbnail, "car_1_btn_%d_decorate_%d.png", category, n);
            EXPECT_EQ(item->getNormalImage(), thumbnail);
            EXPECT_EQ(item->getSelectedImage(), thumbnail);
            EXPECT_EQ(item->getTag(), n);
            EXPECT_EQ(item->getScale(), category == 3 ? 1.0f : 0.8f);
            // Every row is parked far to the right of the 1024-wide panel until its category is
            // opened, which keeps the other two rows out of sight while one is in use.
            expectAt(screen->itemMenu(category, n), {50000, 500});
            EXPECT_EQ(screen->itemMenu(category, n)->getParent(), panel);
        }
    }
    EXPECT_THAT(missingImages(), ::testing::IsEmpty());
}

TEST_F(DressUpTest, DrawingOrderPutsToolsOverTheCarAndThePanelOnTop) {
    Dress_up* screen = open(2);
    auto depth = [&](Node* node) {
        const auto& order = screen->getSortedChildren();
        // Depth is the index in the sorted children, so a smaller number is drawn earlier and lies
        // lower.
        return std::find(order.begin(), order.end(), node) - order.begin();
    };
    // Water drops under the dust, bubbles over it; stands under their tools.
    EXPECT_LT(depth(screen->tyreLayer()), depth(screen->waterDrop(1)));
    EXPECT_LT(depth(screen->waterDrop(37)), depth(screen->dust(2)));
    // Dust and bubbles have the same z, so this holds only while the dust is added first.
    EXPECT_LT(depth(screen->dust(2)), depth(screen->bubble(1)));
    EXPECT_LT(depth(screen->bubble(37)), depth(screen->stand(1)));
    EXPECT_LT(depth(screen->stand(6)), depth(screen->toolButton(1)));
    EXPECT_LT(depth(screen->toolButton(6)), depth(screen->decorationPanel()));
    EXPECT_LT(depth(screen->decorationPanel()), depth(screen->hitMark(4)));
    EXPECT_LT(depth(screen->hitMark(6)), depth(screen->nextButton()));
    EXPECT_LT(depth(screen->nextButton()), depth(Setting_Playarea_d));
}

TEST_F(DressUpTest, ACarNumberOutsideOneToEightBuildsNoCar) {
    for (int car : {0, 9, -1}) {
        SCOPED_TRACE(car);
        Dress_up* screen = open(car);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->carBody(), nullptr);
        EXPECT_EQ(screen->colourLayer(), nullptr);
        EXPECT_EQ(screen->stickerLayer(), nullptr);
        EXPECT_EQ(screen->tyreLayer(), nullptr);
        // The null accessors would not reveal a car picture added without being kept, so the whole
        // scene is searched by image.
        EXPECT_TRUE(Harness::findByImage(scene(), "Level_screen_car_1.png").empty());
        for (int k = 1; k <= Dress_up::kSlots; ++k) expectAt(screen->bubble(k), {90, 107});
        // Tools and stands are there; soaping anywhere finishes nothing.
        EXPECT_EQ(screen->toolButton(Dress_up::kSoapButton)->getOpacity(), 255);
        // The drag crosses the spot where all the unused bubbles are parked. They must not count
        // as soaped, and having no wash points must not pass for having soaped them all: the soap
        // stays at 255 and the shower at 254.
        drag({kSoapTool.home, {90, 107}, {512, 300}});
        EXPECT_EQ(screen->washCounter(), 0);
        EXPECT_EQ(screen->toolButton(Dress_up::kSoapButton)->getOpacity(), 255);
        EXPECT_EQ(screen->toolButton(Dress_up::kShowerButton)->getOpacity(), 254);
        // The back key still leaves.
        size_t before = sceneChanges().size();
        keyRelease();
        // Compared with the count just before the key, because earlier passes of the loop have
        // left their own scene changes in the list.
        EXPECT_EQ(sceneChanges().size(), before + 1);
        advance(1.5);
    }
}

TEST_F(DressUpTest, TheSceneHoldsOnlyThePlayArea) {
    engine::Scene* made = Dress_up::createScene();
    run(made);
    ASSERT_EQ(made->getChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<Dress_up*>(made->getChildren()[0]), nullptr);
    EXPECT_EQ(made->getChildren()[0]->getLocalZOrder(), 0);
}

TEST_F(DressUpTest, ComesUpAlreadySqueezedWhenTheHostGaveAFactor) {
    // Set before open(), so that the factor is already there when the screen is built. Only the
    // height follows it, and no host call is recorded.
    scale_view = 0.9f;
    Dress_up* screen = open(1);
    step(3);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(screen->getScaleX(), 1.0f);
    EXPECT_TRUE(host().calls().empty());
}

}  // namespace
