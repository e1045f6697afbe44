/*
 * Checks the language popup by tapping on the running title screen, moving the clock forward and
 * reading the recorded sounds, store writes, log and scene changes. The fixture starts a title
 * screen, and each test opens the popup on it through openPopup. Time matters throughout: the
 * language buttons answer about a second after opening and the close button about two, so tests
 * advance before they tap. Choosing a language replaces the whole scene, while closing only moves
 * the popup away, so pointers into the old scene are of use in the second case only.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "screens/LanguageSelection.h"
#include "screens/MainScreen.h"
#include "support/ScreenFixture.h"

using engine::Harness;
using engine::TransitionKind;
using engine::Vec2;

namespace {

// Where the button of language 1 to 11 stands on the canvas.
const Vec2 kLanguageAt[] = {{310, 650}, {510, 650}, {710, 650}, {310, 510}, {510, 510}, {710, 510},
                            {310, 340}, {510, 340}, {710, 340}, {310, 180}, {510, 180}};
// Languages count from 1 and the array from 0: language 9 reads index 8, {710, 340}. Nothing
// checks the range, so callers must stay within 1 to 11.
Vec2 languageAt(int language) {
    return kLanguageAt[language - 1];
}
constexpr Vec2 kClose{815, 725};
constexpr Vec2 kLanguageButton{60, 90};
// Play, between the buttons of languages 8 and 11 that lie over it.
constexpr Vec2 kPlay{510, 265};
// On the backdrop, outside the panel.
constexpr Vec2 kBackdrop{40, 700};

class LanguageSelectionTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        main = start<MainScreen>();
    }
    // Taps the language button and lets the popup build.
    LanguageSelection* openPopup() {
        tap(kLanguageButton);
        // A closed popup stays in the scene, so several can be found; the last is the one just
        // opened.
        std::vector<LanguageSelection*> all = Harness::findAll<LanguageSelection>(scene());
        return all.empty() ? nullptr : all.back();
    }
    int taps() { return audio().effectCount("Tap.mp3"); }

    // Set once in SetUp. A test that starts another title screen or chooses a language must fetch
    // the new one itself.
    MainScreen* main = nullptr;
};

TEST_F(LanguageSelectionTest, LaysTheBackdropAndSlidesThePanelIn) {
    LanguageSelection* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_EQ(popup->backdrop()->getTag(), LanguageSelection::kBackdrop);
    EXPECT_EQ(popup->backdrop()->getParent()->getPosition(), Vec2(512, 384));
    EXPECT_EQ(popup->closeButton()->getTag(), LanguageSelection::kClose);
    for (int language = 1; language <= 11; ++language) {
        SCOPED_TRACE(language);
        EXPECT_EQ(popup->languageButton(language)->getTag(), language - 1);
        EXPECT_EQ(popup->languageButton(language)->getNormalImage(),
                  "Language_" + std::to_string(language) + ".png");
        EXPECT_EQ(popup->languageMenu(language)->getPosition(), languageAt(language));
    }
    EXPECT_THAT(missingImages(), testing::IsEmpty());

    auto panels = Harness::findByImage(popup, "popup.png");
    ASSERT_EQ(panels.size(), 1u);
    engine::Size backdrop = popup->backdrop()->getContentSize();
    Vec2 centre(backdrop.width / 2, backdrop.height / 2);
    EXPECT_NEAR(panels[0]->getPositionX(), centre.x - 500, 20);  // a frame or two in
    EXPECT_EQ(panels[0]->getPositionY(), centre.y);
    advance(0.5);
    EXPECT_GT(panels[0]->getPositionX(), centre.x - 500);
    EXPECT_LT(panels[0]->getPositionX(), centre.x);
    // The two waits add up to 1.1 seconds, by which time the slide has ended and the position can
    // be compared exactly.
    advance(0.6);
    EXPECT_EQ(panels[0]->getPosition(), centre);
}

TEST_F(LanguageSelectionTest, TheBackdropOnlyPlaysTheSoundAndCoversTheScreen) {
    openPopup();
    advance(2.5);
    // Drops what opening the popup logged, so that the check for "X=" lines at the end covers
    // these two taps alone.
    log().clear();
    // The backdrop, then where Play lies under it.
    for (Vec2 at : {kBackdrop, kPlay}) {
        int before = taps();
        tap(at);
        EXPECT_EQ(taps(), before + 1);
    }
    // Gives a scene change that starts with a delay the time to show up.
    advance(1.5);
    EXPECT_TRUE(sceneChanges().empty());
    EXPECT_THAT(store().journal(), testing::IsEmpty());
    EXPECT_EQ(Harness::findAll<LanguageSelection>(scene())[0]->getPosition(), Vec2(0, 0));
    // The title screen's own listener saw none of it.
    for (const std::string& line : log().lines()) EXPECT_EQ(line.rfind("X=", 0), std::string::npos);
}

TEST_F(LanguageSelectionTest, LanguagesAnswerFromTheFirstSecondAndCloseFromTheSecond) {
    struct Moment {
        double at;  // since the popup opened
        bool languages;
        bool close;
    };
    const Moment moments[] = {{0.9, false, false}, {1.1, true, false}, {2.1, true, true}};
    LanguageSelection* popup = openPopup();
    double now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        // The moments count from the opening, so only the difference is waited: 0.9, then 0.2,
        // then 1.0 seconds.
        advance(m.at - now);
        now = m.at;
        for (int language = 1; language <= 11; ++language)
            EXPECT_EQ(popup->languageButton(language)->isShownOnScreen(), m.languages) << language;
        EXPECT_EQ(popup->closeButton()->isShownOnScreen(), m.close);
    }
    EXPECT_EQ(popup->closeMenu()->getPosition(), kClose);
}

TEST_F(LanguageSelectionTest, BeforeTheyShowATapOnTheButtonsReachesOnlyTheBackdrop) {
    LanguageSelection* popup = openPopup();
    advance(0.9);
    tap(languageAt(2));
    // Brings the popup to about 1.9 seconds: the languages answer by now, but the close button
    // does not yet.
    advance(1.0);
    tap(kClose);
    advance(0.5);
    EXPECT_EQ(taps(), 3);  // the language button and the two backdrop taps
    EXPECT_THAT(store().journal(), testing::IsEmpty());
    EXPECT_EQ(popup->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(sceneChanges().empty());
}

TEST_F(LanguageSelectionTest, LanguageButtonsBreatheBetweenSixAndFiveTenths) {
    LanguageSelection* popup = openPopup();
    engine::MenuItemImage* button = popup->languageButton(4);
    EXPECT_FLOAT_EQ(button->getScale(), 0.6f);
    // Samples both ends of the swing: the low one after two seconds, the high one again a second
    // later. The tolerance absorbs the frames that openPopup has already run.
    advance(2.0);
    EXPECT_NEAR(button->getScale(), 0.5f, 0.01f);
    advance(1.0);
    EXPECT_NEAR(button->getScale(), 0.6f, 0.01f);
}

TEST_F(LanguageSelectionTest, AChosenLanguageIsStoredAndFlushedAndItsTitleShownAtOnce) {
    struct Case {
        int stored;  // before; 0 for none
        int chosen;
    };
    // The last: the language already stored still rebuilds the screen.
    const Case cases[] = {{0, 1}, {0, 7}, {3, 11}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        store().setIntegerForKey(keys::kSetLanguage, c.stored);
        // The draw differs between the two screens: 0 for this one, 5 for the one built after the
        // choice. Car image 6 further down therefore shows that the screen was built anew.
        device().setRandom(0);
        MainScreen* before = start<MainScreen>();
        // Each case counts its own sounds, which leaves two at the end: the language button and
        // the chosen language.
        audio().clear();
        openPopup();
        advance(1.5);
        store().clearJournal();
        device().setRandom(5);
        // Compared as a difference, because changes from earlier cases stay in the list.
        size_t changes = sceneChanges().size();
        tap(languageAt(c.chosen));
        EXPECT_THAT(store().journal(),
                    testing::ElementsAre("set_language=" + std::to_string(c.chosen), "flush"));
        EXPECT_EQ(set_language, &engine::store());
        // The store keeps the language counted from 1, this global from 0: choosing 7 stores 7 and
        // sets 6.
        EXPECT_EQ(LanguageID, c.chosen - 1);
        EXPECT_TRUE(log().contains("lang_id" + std::to_string(c.chosen - 1)));

        ASSERT_EQ(sceneChanges().size(), changes + 1);
        // Without a transition the new scene is in place at once, so it can be searched without
        // advancing the clock.
        EXPECT_EQ(sceneChanges().back().kind, TransitionKind::NONE);
        MainScreen* after = Harness::find<MainScreen>(scene());
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        ASSERT_NE(after->title(), nullptr);
        EXPECT_EQ(after->title()->getFileName(),
                  "Language_title_" + std::to_string(c.chosen) + ".png");
        EXPECT_EQ(after->showcaseCar()->getFileName(), "Level_screen_car_6.png");
        EXPECT_EQ(Harness::find<LanguageSelection>(scene()), nullptr);
        EXPECT_EQ(taps(), 2);
    }
}

TEST_F(LanguageSelectionTest, ClosingKeepsTheTitleAndTheStoreAndFreesTheScreen) {
    std::string title = main->title()->getFileName();
    LanguageSelection* popup = openPopup();
    advance(2.1);
    tap(kClose);
    EXPECT_EQ(taps(), 2);
    // Closing parks the popup far outside the canvas instead of removing it; it remains a child of
    // the title screen.
    EXPECT_GT(popup->getPositionX(), 1e8f);
    EXPECT_GT(popup->getPositionY(), 1e7f);
    EXPECT_EQ(popup->getParent(), main);
    EXPECT_EQ(main->title()->getFileName(), title);
    EXPECT_FALSE(store().hasKey(keys::kSetLanguage));

    // At once the title screen's buttons answer again.
    tap(kPlay);
    // The same spot gave only a tap sound while the popup was open, so this change shows that
    // nothing covers Play any more.
    ASSERT_TRUE(oneSceneChange(TransitionKind::FLIP_X));
}

TEST_F(LanguageSelectionTest, OpeningAgainLeavesTheParkedPopupAndTheNewOneWorks) {
    LanguageSelection* first = openPopup();
    advance(2.1);
    tap(kClose);
    LanguageSelection* second = openPopup();
    ASSERT_NE(second, first);
    EXPECT_THAT(Harness::findAll<LanguageSelection>(main), testing::ElementsAre(first, second));
    EXPECT_GT(first->getPositionX(), 1e8f);
    EXPECT_EQ(second->getPosition(), Vec2(0, 0));

    // The second popup counts its own time from its opening, so its languages need the first
    // second again.
    advance(1.1);
    tap(languageAt(9));
    EXPECT_EQ(store().getIntegerForKey(keys::kSetLanguage), 9);
    // Exactly one change: the parked popup does not answer the tap as well.
    ASSERT_EQ(sceneChanges().size(), 1u);
    EXPECT_EQ(Harness::find<MainScreen>(scene())->title()->getFileName(), "Language_title_9.png");
}

}  // namespace
