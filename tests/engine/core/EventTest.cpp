#include <gtest/gtest.h>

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
        auto* l = new ProbeLayer();
        l->init();
        l->autorelease();
        return l;
    }
    bool init() override {
        Layer::init();
        auto* listener = EventListenerTouchOneByOne::create();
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
        return true;
    }
    void onTouchEnded(Touch*, Event*) override { events.push_back("ended"); }
    void onKeyReleased(KeyCode k, Event*) override {
        events.push_back(k == KeyCode::KEY_BACK ? "back" : "key");
    }
    void clicked(Ref* sender) {
        events.push_back("item " + std::to_string(static_cast<Node*>(sender)->getTag()));
    }
    std::vector<std::string> events;
};

class Input : public ::testing::Test {
  protected:
    void SetUp() override {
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
    ProbeLayer* screen = nullptr;
    Menu* menu = nullptr;
    MenuItemImage* item = nullptr;
};

}  // namespace

TEST_F(Input, AMenuTakesTouchesOnItsItemsBeforeTheScreen) {
    harness.tap({220, 180});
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
        item->setVisible(true);
        item->setScale(1);
        menu->setPosition(200, 200);
        screen->setScale(1);
        c.hide();
        screen->events.clear();
        harness.tap({205, 195});
        EXPECT_TRUE(std::find(screen->events.begin(), screen->events.end(), "item 7") ==
                    screen->events.end());
    }
}

TEST_F(Input, TheGlobalSwitchStopsEveryTouchAndKey) {
    harness.director()->getEventDispatcher().setEnabled(false);
    harness.tap({200, 200});
    harness.tap({400, 400});
    harness.keyRelease(KeyCode::KEY_BACK);
    EXPECT_TRUE(screen->events.empty());
}

TEST_F(Input, BackAndEscapeAreOneKey) {
    harness.keyRelease(KeyCode::KEY_ESCAPE);
    harness.keyRelease(KeyCode::KEY_SPACE);
    EXPECT_EQ(screen->events, (std::vector<std::string>{"back", "key"}));
}

TEST_F(Input, TheTopmostOverlappingMenuWins) {
    auto* upper =
        MenuItemImage::create("button.png", "", menuCallback(screen, &ProbeLayer::clicked));
    upper->setTag(8);
    Menu* upperMenu = Menu::createWithItem(upper);
    upperMenu->setPosition(210, 210);
    screen->addChild(upperMenu, 10);  // same z, added later: drawn on top
    harness.tap({205, 205});
    EXPECT_EQ(screen->events, (std::vector<std::string>{"item 8"}));
}

TEST_F(Input, AnItemFiresOnlyWhenTheFingerLiftsOverIt) {
    harness.touchDown({200, 200});
    harness.touchMove({600, 600});
    harness.touchUp({600, 600});
    EXPECT_TRUE(screen->events.empty());
}
