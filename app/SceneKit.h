#pragma once

#include <new>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"

// What every screen shares: the factories, the back key, the touch binding,
// the input switch and the screen-fit routine that squeezes a screen
// vertically by the host's height factor, top edge fixed.

// How one screen differs in the fit routine.
struct ScreenFit {
    float startDelay;   // seconds before delay_5_second starts polling
    float fitDuration;  // seconds the squeeze takes (0: at once)
};

namespace screen_fit {
inline constexpr ScreenFit kLoadingScreen{5.0f, 1.0f};
inline constexpr ScreenFit kInstant{0.0f, 0.0f};  // main, level, drive-in, play area

// The scale the fit routine gives a screen the size of the window `win` for
// the host's height factor.
engine::Vec2 scaleFor(engine::Size win, float factor);
// Where a point in a fitted screen shows on the canvas. A screen fills the
// window and keeps its top edge: it scales about its top centre. Exact at
// factor 1, so a point then stays the very same float.
engine::Vec2 onCanvas(engine::Vec2 inScreen, engine::Size win, float factor);
}  // namespace screen_fit

// How the fit routine asks the host for its height factor (it lands in
// scale_view). The bridge installs it; until then nobody is asked.
using ScaleQuery = void (*)();
void setScaleQuery(ScaleQuery query);

// Which touch callbacks a screen binds.
enum class TouchCallbacks { BeganMovedEnded, BeganMovedEndedCancelled };

// Allocates a value-initialised screen, runs its initialiser and hands it to
// the autorelease pool; null (and nothing left behind) when init fails.
template <class T>
T* createScreen() {
    T* screen = new (std::nothrow) T();
    if (screen && screen->init()) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

// An empty scene holding one new screen at z-order 0.
template <class T>
engine::Scene* createSceneWith() {
    engine::Scene* scene = engine::Scene::create();
    if (T* layer = T::create()) scene->addChild(layer, 0);
    return scene;
}

class GameScreen : public engine::Layer {
  public:
    // Registers the key listener whose release handler is onKeyReleased.
    void Enable_Keyback();
    // Binds the screen's own touch handlers to a one-by-one listener on it.
    void bindTouches(TouchCallbacks callbacks);
    // The global input switch.
    static void TouchOn();
    static void TouchOff();

    void delay_5_second(float);
    void getscale_method(float);
    void view_scale(float);

    // Unless a screen does more, a touch is only followed; where it ends is
    // logged, and so is a cancel.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  protected:
    explicit GameScreen(ScreenFit fit) : fit_(fit) {}
    // Starts the fit routine after this screen's start delay.
    void startScreenFit();
    // The touch in this screen's own coordinates: its design point through
    // the screen's transform, the screen-fit squeeze included.
    engine::Vec2 touchInScreen(engine::Touch* touch) const;
    static bool isBackKey(engine::KeyCode code) { return code == engine::KeyCode::KEY_BACK; }

    // Where the finger last was, in this screen's own coordinates.
    engine::Vec2 touch_point;

  private:
    ScreenFit fit_;
};

// The base of a whole screen T: its two factories, the screen alone and the scene holding it.
template <class T>
class Screen : public GameScreen {
  public:
    static T* create() { return createScreen<T>(); }
    static engine::Scene* createScene() { return createSceneWith<T>(); }

  protected:
    using GameScreen::GameScreen;
};
