#pragma once

#include "app/SceneKit.h"
#include "engine/core/Sprite.h"

namespace engine {
class HttpClient;
struct HttpResponse;
}  // namespace engine

// The first screen: ten seconds of a landscape with drifting clouds, rocking
// trees, three birds, the title dropping in, a growing loading bar and two
// children walking in, then a fade to the title screen. Meanwhile one request
// checks the internet connection. Touches do nothing; back asks the host for
// its exit dialog.
class Loading_Screen : public Screen<Loading_Screen> {
  public:
    bool init() override;

    void Replace_scene(float);
    // The probe's answer; a missing response counts as no connection.
    void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    // What the tests look at.
    engine::Sprite* background() const { return background_sprite; }
    engine::Sprite* bird(int i) const { return birds[i]; }  // 0 to 2: A, B, C
    engine::Sprite* boy() const { return boy_sprite; }
    engine::Sprite* girl() const { return girl_sprite; }
    engine::Sprite* loadingBar() const { return loading_bar; }
    engine::Sprite* tree(int i) const { return trees[i]; }  // 0 to 2
    engine::Sprite* title() const { return title_sprite; }
    engine::Sprite* cloud(int i) const { return clouds[i]; }  // 0 to 2

  protected:
    Loading_Screen() : Screen(screen_fit::kLoadingScreen) {}
    friend Loading_Screen* createScreen<Loading_Screen>();

  private:
    // A point of the 768 x 1024 frame the layout is written in, on the window.
    engine::Vec2 place(engine::Vec2 reference) const;
    engine::Sprite* addSprite(const char* image, engine::Vec2 reference);
    void addClouds();
    void addTrees();
    void addBirds();
    void addTitle();
    void addLoadingBar();
    void addChildren();
    void sendProbe();

    float width = 0, height = 0;
    float x_factor = 0, y_factor = 0;
    engine::Sprite* background_sprite = nullptr;
    engine::Sprite* birds[3] = {};
    engine::Sprite* boy_sprite = nullptr;
    engine::Sprite* girl_sprite = nullptr;
    engine::Sprite* loading_bar = nullptr;
    engine::Sprite* trees[3] = {};
    engine::Sprite* title_sprite = nullptr;
    engine::Sprite* clouds[3] = {};
};
