/*
 * Sends taps, drags and key releases through the headless harness into a scene holding one screen
 * layer with a one-item menu, and checks who receives each event. The layer's handlers and the
 * item's callback append short strings to the same vector, so one comparison shows both who acted
 * and in what order. The fixture builds this scene afresh for each test. Later tests put a dialog,
 * a second menu or other layers on top, and compare the dispatcher's listener count before and
 * after nodes leave and return.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Menu.h"
#include "engine/core/Services.h"
#include "engine/headless/Harness.h"

using namespace engine;

namespace {

// A screen layer that records what reaches its own touch and key handlers.
class ProbeLayer : public Layer {
  public:
    static ProbeLayer* create() {
        auto* l = make<ProbeLayer>();
        l->init();
        return l;
    }
    bool init() override {
        Layer::init();
        auto* listener = EventListenerTouchOneByOne::create();
        // The lambdas hold a bare pointer to the layer, so these listeners must not outlive it.
        // Tying them to the node by scene-graph priority is what takes them away with it.
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(
            listener, this);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys,
                                                                                             this);
        return true;
    }
    bool onTouchBegan(Touch*, Event*) override {
        events.push_back("began");
        // Returning true claims the touch; without that the layer would get no "ended" for it.
        return true;
    }
    void onTouchEnded(Touch*, Event*) override { events.push_back("ended"); }
    void onKeyReleased(KeyCode k, Event*) override {
        // Compares with KEY_BACK alone, so an escape key is recorded as "back" only if it was
        // turned into KEY_BACK before it got here.
        events.push_back(k == KeyCode::KEY_BACK ? "back" : "key");
    }
    void clicked(Ref* sender) {
        // The cast holds because this callback is bound to menu items only, and those are nodes.
        // The item tagged 7 is recorded as "item 7".
        events.push_back("item " + std::to_string(static_cast<Node*>(sender)->getTag()));
    }
    std::vector<std::string> events;
};

class Input : public ::testing::Test {
  protected:
    void SetUp() override {
        // The picture has to be known before the item that names it is built. With a 100 by 100
        // button at (200, 200), a tap at (220, 180) hits and one at (400, 400) misses.
        auto images = std::make_unique<StaticImageSource>();
        images->add("button.png", 100, 100);
        setImages(std::move(images));
        Scene* scene = Scene::create();
        screen = ProbeLayer::create();
        scene->addChild(screen);
        item = MenuItemImage::create("button.png", "button.png",
                                     menuCallback(screen, &ProbeLayer::clicked));
        item->setTag(7);
        menu = Menu::createWithItem(item);
        menu->setPosition(200, 200);
        screen->addChild(menu, 10);
        harness.director()->runWithScene(scene);
    }
    void TearDown() override { resetServices(); }
    Harness harness;
    // Borrowed pointers: the scene tree keeps these nodes alive, so a test that takes one out and
    // needs it later must retain it first.
    ProbeLayer* screen = nullptr;
    Menu* menu = nullptr;
    MenuItemImage* item = nullptr;
};

}  // namespace

TEST_F(Input, AMenuTakesTouchesOnItsItemsBeforeTheScreen) {
    harness.tap({220, 180});
    // The exact vector matters: a "began" here would mean the layer had seen the touch as well.
    EXPECT_EQ(screen->events, (std::vector<std::string>{"item 7"}));
}

TEST_F(Input, TouchesBesideTheItemsReachTheScreen) {
    harness.tap({400, 400});
    EXPECT_EQ(screen->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(Input, ADisabledMenuLetsTheTouchThrough) {
    menu->setEnabled(false);
    harness.tap({200, 200});
    EXPECT_EQ(screen->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(Input, HiddenOrParkedItemsTakeNothing) {
    struct Case {
        // Shown by SCOPED_TRACE, so a failure tells which way of hiding it came from.
        const char* name;
        std::function<void()> hide;
    };
    const Case cases[] = {
        {"invisible item", [&] { item->setVisible(false); }},
        {"item at scale 0", [&] { item->setScale(0); }},
        {"menu parked far away", [&] { menu->setPosition(50000, 500); }},
        {"parent at scale 0", [&] { screen->setScale(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case hid. The cases share one scene, so without this a later
        // one could pass on account of an earlier one.
        item->setVisible(true);
        item->setScale(1);
        menu->setPosition(200, 200);
        screen->setScale(1);
        c.hide();
        screen->events.clear();
        harness.tap({205, 195});
        // Looks only for the absence of "item 7". Whether the layer itself sees the tap is left
        // open, as the last case shrinks the layer too.
        EXPECT_TRUE(std::find(screen->events.begin(), screen->events.end(), "item 7") ==
                    screen->events.end());
    }
}

TEST_F(Input, TheGlobalSwitchStopsEveryTouchAndKey) {
    harness.director()->getEventDispatcher().setEnabled(false);
    // One tap on the item, one beside it and one key, so the menu and both of the layer's own
    // listeners would each have had something to record.
    harness.tap({200, 200});
    harness.tap({400, 400});
    harness.keyRelease(KeyCode::KEY_BACK);
    EXPECT_TRUE(screen->events.empty());
}

TEST_F(Input, BackAndEscapeAreOneKey) {
    harness.keyRelease(KeyCode::KEY_ESCAPE);
    // The space key shows that other keys are not turned into the back key.
    harness.keyRelease(KeyCode::KEY_SPACE);
    EXPECT_EQ(screen->events, (std::vector<std::string>{"back", "key"}));
}

// A dialog over a screen keeps the back key: the screen below must not act on
// it too (it would leave while the dialog takes its close).
TEST_F(Input, AKeyStoppedByTheTopmostListenerGoesNoFurther) {
    // The dialog now has two key listeners: the one from init(), which records "back", and the one
    // below, which records "dialog" and stops the event.
    ProbeLayer* dialog = ProbeLayer::create();
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [dialog](KeyCode, Event* e) {
        dialog->events.push_back("dialog");
        e->stopPropagation();
    };
    harness.director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, dialog);
    screen->addChild(dialog, 100);
    harness.keyRelease(KeyCode::KEY_BACK);
    EXPECT_EQ(dialog->events, (std::vector<std::string>{"back", "dialog"}))
        << "the node's own listeners all run, in the order they were added";
    EXPECT_TRUE(screen->events.empty());

    dialog->removeFromParent();
    harness.keyRelease(KeyCode::KEY_BACK);
    // The screen's vector was empty until now, so this single "back" comes from the second key
    // release, after the dialog has gone.
    EXPECT_EQ(screen->events, (std::vector<std::string>{"back"}));
}

TEST_F(Input, TheTopmostOverlappingMenuWins) {
    auto* upper =
        MenuItemImage::create("button.png", "", menuCallback(screen, &ProbeLayer::clicked));
    upper->setTag(8);
    Menu* upperMenu = Menu::createWithItem(upper);
    upperMenu->setPosition(210, 210);
    screen->addChild(upperMenu, 10);  // same z, added later: drawn on top
    // Both buttons are 100 wide and their centres are 10 apart, so (205, 205) lies on each. Both
    // report to the same callback, and only the tag tells them apart.
    harness.tap({205, 205});
    EXPECT_EQ(screen->events, (std::vector<std::string>{"item 8"}));
}

TEST_F(Input, AnItemFiresOnlyWhenTheFingerLiftsOverIt) {
    harness.touchDown({200, 200});
    harness.touchMove({600, 600});
    harness.touchUp({600, 600});
    // The menu claimed the touch when it went down on the item, so the layer gets neither "began"
    // nor "ended" although the finger lifts over bare screen.
    EXPECT_TRUE(screen->events.empty());
}

// A layer whose only listener is the one its keypad switch makes.
class KeypadLayer : public Layer {
  public:
    static KeypadLayer* create() {
        auto* l = make<KeypadLayer>();
        l->init();
        l->setKeypadEnabled(true);
        return l;
    }
    void onKeyReleased(KeyCode, Event*) override { events.push_back("key"); }
    std::vector<std::string> events;
};

// A menu registered its listener once and the node's cleanup on removal took
// it away for good, and a layer's key listener went stale the same way: a
// node taken out of the scene and added again never took input again.
TEST_F(Input, ANodeTakenOutAndAddedAgainListensAgain) {
    auto* keypad = KeypadLayer::create();
    screen->addChild(keypad, 20);
    auto* inner = ProbeLayer::create();
    screen->addChild(inner, 20);
    struct Case {
        const char* name;
        Node* node;
        std::function<void()> input;
        std::vector<std::string>* seen;
        std::string expected;
    };
    const Case cases[] = {
        {"menu", menu,
         [&] {
             harness.tap({205, 195});
         },
         &screen->events, "item 7"},
        {"layer with the keypad on", keypad, [&] { harness.keyRelease(KeyCode::KEY_BACK); },
         &keypad->events, "key"},
        {"layer with listeners of its own", inner,
         [&] {
             harness.tap({600, 600});
         },
         &inner->events, "began"},
    };
    EventDispatcher& events = harness.director()->getEventDispatcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t listening = events.listenerCount();
        // Removal drops the parent's reference, so this one keeps the node alive while it is off
        // stage. It is given back only after addChild() has taken a new one.
        c.node->retain();
        c.node->removeFromParent();
        // Less than, not one less: the layer with listeners of its own loses two, touch and key.
        EXPECT_LT(events.listenerCount(), listening);
        c.seen->clear();
        c.input();
        EXPECT_EQ(std::count(c.seen->begin(), c.seen->end(), c.expected), 0) << "off stage";

        // Added last at z 20, the node lies over the other nodes there, so none of them comes
        // before it for the input that follows.
        screen->addChild(c.node, 20);
        c.node->release();
        EXPECT_EQ(events.listenerCount(), listening);
        c.seen->clear();
        c.input();
        // Counts the one expected string, since a tap on the layer also leaves "ended" in its
        // vector.
        EXPECT_EQ(std::count(c.seen->begin(), c.seen->end(), c.expected), 1);
    }
}

// A node that goes while its own listener runs takes its listeners with it,
// and later input finds none of them.
TEST_F(Input, ANodeRemovedFromItsOwnHandlerLeavesNoListenerBehind) {
    EventDispatcher& events = harness.director()->getEventDispatcher();
    size_t before = events.listenerCount();
    auto* leaving = MenuItemImage::create("button.png", "", [](Ref* sender) {
        // The sender's parent is the menu whose listener is delivering this very touch, so the
        // menu leaves the scene in the middle of its own handler.
        static_cast<Node*>(sender)->getParent()->removeFromParent();
    });
    Menu* doomed = Menu::createWithItem(leaving);
    doomed->setPosition(600, 200);
    screen->addChild(doomed, 30);
    EXPECT_EQ(events.listenerCount(), before + 1);
    harness.tap({600, 200});
    harness.step();
    EXPECT_EQ(events.listenerCount(), before);
    harness.tap({600, 200});
    // These come from the second tap alone. The first was taken by the menu, and the second finds
    // nothing there and reaches the screen.
    EXPECT_EQ(screen->events, (std::vector<std::string>{"began", "ended"}));
}
