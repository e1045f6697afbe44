// Dressing the washed car: the category buttons, the rows of ten and the
// layers they change.
#include <gmock/gmock.h>

#include <cstdio>
#include <set>
#include <string>

#include "DressUpFixture.h"

using engine::Vec2;

namespace {

std::string thumbnail(int category, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "car_1_btn_%d_decorate_%d.png", category, n);
    return name;
}

class DressUpDecorationTest : public DressUpTest {
  protected:
    // The car washed and its category buttons grown in, the wash's sounds forgotten.
    Dress_up* washed(int car) {
        Dress_up* screen = DressUpTest::washed(car);
        audio().clear();
        return screen;
    }
    void openCategory(Dress_up* screen, int category) {
        tap(screen->toolButton(category)->getPosition());
    }
    static Vec2 rowSlot(int n) { return {70.0f + 100.0f * static_cast<float>(n - 1), 80.0f}; }
};

TEST_F(DressUpDecorationTest, BeforeWashingIsCompleteNothingOpens) {
    Dress_up* screen = open(2);
    soap(2);
    for (int category = 1; category <= 3; ++category) {
        tap(screen->toolButton(category)->getPosition());
        tap(screen->toolButton(category)->getPosition() + Vec2(20, 20));
    }
    EXPECT_EQ(screen->decorationCategory(), 0);
    EXPECT_EQ(screen->decorationPanel()->getScale(), 0.0f);
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 0);
}

TEST_F(DressUpDecorationTest, ACategoryOpensItsRowOfTenAndSwapsRowsWhileOpen) {
    Dress_up* screen = washed(1);
    for (int category : {1, 3, 2}) {
        SCOPED_TRACE(category);
        openCategory(screen, category);
        EXPECT_EQ(screen->decorationCategory(), category);
        EXPECT_FLOAT_EQ(screen->decorationPanel()->getScale(), 1.0f);
        for (int other = 1; other <= 3; ++other)
            for (int n = 1; n <= Dress_up::kItems; ++n)
                EXPECT_EQ(screen->itemMenu(other, n)->getPosition(),
                          other == category ? rowSlot(n) : Vec2(50000, 500));
        // What the child sees: the row along the bottom, the close button top right.
        EXPECT_EQ(onScreen(screen->itemButton(category, 10)), rowSlot(10));
        EXPECT_TRUE(screen->itemButton(category, 1)->isShownOnScreen());
        EXPECT_EQ(onScreen(screen->closeMenu()), Vec2(945, 700));
    }
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 3);
}

TEST_F(DressUpDecorationTest, APickedItemGoesOnTheCarAndShutsThePanelAtOnce) {
    struct Case {
        int car, category, n;
        const char* expected;
        Vec2 layerAt;
    };
    const Case cases[] = {
        {1, Dress_up::kTyres, 7, "cartire_1_btn_1_decorate_7.png", {512, 334}},
        {8, Dress_up::kTyres, 3, "cartire_8_btn_1_decorate_3.png", {500, 290}},
        // Stickers are the same for every car; each car has its own place for them.
        {6, Dress_up::kStickers, 4, "carstiker_1_btn_2_decorate_4.png", {486, 296}},
        {2, Dress_up::kStickers, 10, "carstiker_1_btn_2_decorate_10.png", {562, 248}},
        // Car 1 starts in paint 10: picking it changes the look of nothing but the tag.
        {1, Dress_up::kPaint, 10, "carcolor_1_btn_3_decorate_10.png", {509, 355}},
        {5, Dress_up::kPaint, 1, "carcolor_5_btn_3_decorate_1.png", {515, 290}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "car " << c.car << " category " << c.category << " item " << c.n);
        Dress_up* screen = washed(c.car);
        engine::Sprite* layers[4] = {nullptr, screen->tyreLayer(), screen->stickerLayer(),
                                     screen->colourLayer()};
        openCategory(screen, c.category);
        harness().touchDown(onScreen(screen->itemButton(c.category, c.n)));
        harness().touchUp(onScreen(screen->itemButton(c.category, c.n)));

        engine::Sprite* layer = layers[c.category];
        EXPECT_EQ(layer->getFileName(), c.expected);
        EXPECT_EQ(layer->getTag(), 2);
        EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
        EXPECT_TRUE(layer->isShownOnScreen());
        EXPECT_EQ(layer->getPosition(), c.layerAt);
        for (int other = 1; other <= 3; ++other) {
            if (other == c.category) continue;
            EXPECT_NE(layers[other]->getTag(), 2);
        }
        EXPECT_EQ(screen->chosenTyre(), c.category == Dress_up::kTyres ? c.n : 1);
        EXPECT_EQ(audio().effectCount("Tap.mp3"), 2);
        // Shut within 0.01 s: one frame later.
        step();
        EXPECT_EQ(screen->decorationPanel()->getScale(), 0.0f);
        EXPECT_THAT(missingImages(), ::testing::IsEmpty());
    }
}

// A tap on a choice shows it in the same frame: the row's pictures are
// decoded while it is open, but not held, so that no renderer uploads the
// nine the child leaves, and they go once the row closes.
TEST_F(DressUpDecorationTest, AnOpenRowsPicturesAreLoadedAheadWithoutBeingHeld) {
    struct Case {
        int category;
        const char* pattern;
    };
    for (Case c : {Case{Dress_up::kTyres, "cartire_3_btn_1_decorate_%d.png"},
                   Case{Dress_up::kStickers, "carstiker_1_btn_2_decorate_%d.png"},
                   Case{Dress_up::kPaint, "carcolor_3_btn_3_decorate_%d.png"}}) {
        SCOPED_TRACE(c.category);
        Dress_up* screen = washed(3);
        auto files = [this](bool heldOnly) {
            std::set<std::string> out;
            for (const engine::TextureRef& t : heldOnly ? images().held() : images().live())
                out.insert(t->file);
            return out;
        };
        const std::set<std::string> heldBefore = files(true);
        openCategory(screen, c.category);
        const std::set<std::string> live = files(false);
        for (int n = 1; n <= Dress_up::kItems; ++n) {
            char file[64];
            std::snprintf(file, sizeof file, c.pattern, n);
            EXPECT_TRUE(live.count(file)) << file;
        }
        EXPECT_EQ(files(true), heldBefore);

        // Picked: the choices left go, and so does the one taken off the car.
        harness().touchDown(onScreen(screen->itemButton(c.category, 2)));
        harness().touchUp(onScreen(screen->itemButton(c.category, 2)));
        const std::set<std::string> after = files(false);
        for (int n = 1; n <= Dress_up::kItems; ++n) {
            char file[64];
            std::snprintf(file, sizeof file, c.pattern, n);
            EXPECT_EQ(after.count(file), n == 2 ? 1u : 0u) << file;
        }
        EXPECT_THAT(missingImages(), ::testing::IsEmpty());
    }
}

TEST_F(DressUpDecorationTest, ALaterChoiceReplacesTheEarlierOne) {
    Dress_up* screen = washed(4);
    pick(screen, Dress_up::kTyres, 2);
    pick(screen, Dress_up::kPaint, 6);
    pick(screen, Dress_up::kTyres, 9);
    EXPECT_EQ(screen->tyreLayer()->getFileName(), "cartire_4_btn_1_decorate_9.png");
    EXPECT_EQ(screen->chosenTyre(), 9);
    EXPECT_EQ(screen->colourLayer()->getFileName(), "carcolor_4_btn_3_decorate_6.png");
    EXPECT_EQ(screen->decorationCategory(), Dress_up::kTyres);
}

TEST_F(DressUpDecorationTest, CloseShrinksThePanelInHalfASecondWithoutAChange) {
    Dress_up* screen = washed(3);
    openCategory(screen, Dress_up::kStickers);
    tap(onScreen(screen->closeMenu()));
    EXPECT_EQ(audio().effectCount("Tap.mp3"), 2);
    advance(0.25);
    EXPECT_GT(screen->decorationPanel()->getScale(), 0.2f);
    EXPECT_LT(screen->decorationPanel()->getScale(), 0.8f);
    advance(0.3);
    EXPECT_EQ(screen->decorationPanel()->getScale(), 0.0f);
    EXPECT_NE(screen->stickerLayer()->getTag(), 2);
    EXPECT_EQ(screen->stickerLayer()->getScale(), 0.0f);
    // Hidden, its menus take no touches: a tap where an item stood does nothing.
    tap(rowSlot(3));
    EXPECT_NE(screen->stickerLayer()->getTag(), 2);
}

// Regression guard: a category opened while the close button's shrink still
// ran used to be shut again by that shrink.
TEST_F(DressUpDecorationTest, ACategoryOpenedDuringTheCloseStaysOpen) {
    Dress_up* screen = washed(2);
    openCategory(screen, Dress_up::kStickers);
    tap(onScreen(screen->closeMenu()));
    advance(0.2);
    openCategory(screen, Dress_up::kPaint);
    advance(1.0);
    EXPECT_EQ(screen->decorationPanel()->getScale(), 1.0f);
    EXPECT_EQ(screen->decorationCategory(), Dress_up::kPaint);
}

TEST_F(DressUpDecorationTest, WhileThePanelIsOpenTheButtonsBelowStillReact) {
    Dress_up* screen = washed(7);
    openCategory(screen, Dress_up::kTyres);
    openCategory(screen, Dress_up::kPaint);
    EXPECT_EQ(screen->decorationCategory(), Dress_up::kPaint);
    tap(screen->nextButton()->getPosition());
    advance(0.2);
    EXPECT_EQ(screen->background()->getFileName(), "road.jpg");
    EXPECT_FALSE(director()->getEventDispatcher().isEnabled());
}

// A row left open when Next was tapped used to stay over the road, with its
// close button, for the whole drive with input off; the drive-off hides it.
TEST_F(DressUpDecorationTest, AnOpenRowIsHiddenForTheDriveOff) {
    for (int category = Dress_up::kTyres; category <= Dress_up::kPaint; ++category) {
        SCOPED_TRACE(category);
        Dress_up* screen = washed(2);
        openCategory(screen, category);
        ASSERT_TRUE(screen->closeMenu()->isShownOnScreen());
        tap(screen->nextButton()->getPosition());
        for (double t = 0.5; t < 9.6; t += 0.5) {  // the drive lasts 10 s
            advance(0.5);
            EXPECT_FALSE(screen->closeMenu()->isShownOnScreen()) << t;
            for (int n = 1; n <= Dress_up::kItems; ++n)
                EXPECT_FALSE(screen->itemButton(category, n)->isShownOnScreen()) << t;
        }
    }
}

TEST_F(DressUpDecorationTest, AButtonTouchedWhileGrowingStaysAsItIs) {
    Dress_up* screen = open(5);
    soap(5);
    shower(5);
    sweepUntilDone(kDryerTool, Dress_up::kDryerButton, 5);
    advance(2.5);  // half grown
    engine::Sprite* stickers = screen->toolButton(Dress_up::kStickers);
    float reached = stickers->getScale();
    ASSERT_GT(reached, 0.3f);
    ASSERT_LT(reached, 0.8f);
    tap(stickers->getPosition());
    EXPECT_EQ(screen->decorationCategory(), Dress_up::kStickers);
    advance(2.0);
    EXPECT_NEAR(stickers->getScale(), reached, 0.02f);
    EXPECT_FLOAT_EQ(screen->toolButton(Dress_up::kTyres)->getScale(), 1.0f);
}

TEST_F(DressUpDecorationTest, TheThumbnailsAreTheSameForEveryCar) {
    for (int car : {2, 8}) {
        Dress_up* screen = open(car);
        for (int category = 1; category <= 3; ++category)
            EXPECT_EQ(screen->itemButton(category, 5)->getFileName(), thumbnail(category, 5));
    }
}

}  // namespace
