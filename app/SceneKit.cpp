/*
 * Implements what screens share: listeners that forward to the screen's own handlers, and a fit
 * routine built as a chain of scheduled steps. startScreenFit waits, delay_5_second starts the
 * polling, getscale_method asks the host until scale_view leaves 1.0, and view_scale then starts
 * the squeeze.
 */
#include "app/SceneKit.h"

#include "app/Globals.h"
#include "engine/base/Log.h"
#include "engine/core/Tween.h"

using namespace engine;

namespace {
ScaleQuery scaleQuery = nullptr;
}  // namespace

namespace screen_fit {

Vec2 scaleFor(Size win, float factor) {
    return {win.width / kDesignSize.width, win.height / kDesignSize.height * factor};
}

Vec2 onCanvas(Vec2 inScreen, Size win, float factor) {
    const Vec2 scale = scaleFor(win, factor);
    const Vec2 top{win.width * 0.5f, win.height};
    // The second term keeps the top centre in place: with a window height of 1000 and scale.y 0.9,
    // y 1000 stays 1000 while y 0 moves up to 100.
    return {inScreen.x * scale.x + top.x * (1.0f - scale.x),
            inScreen.y * scale.y + top.y * (1.0f - scale.y)};
}

}  // namespace screen_fit

void setScaleQuery(ScaleQuery query) {
    scaleQuery = query;
}

void GameScreen::Enable_Keyback() {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [this](KeyCode code, Event* event) { onKeyReleased(code, event); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                         this);
}

void GameScreen::bindTouches(TouchCallbacks callbacks) {
    auto* listener = EventListenerTouchOneByOne::create();
    // The touch handlers are virtual, so a screen's override runs although the binding is made
    // here.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    if (callbacks == TouchCallbacks::BeganMovedEndedCancelled)
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                         this);
}

bool GameScreen::onTouchBegan(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
    return true;
}

void GameScreen::onTouchMoved(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
}

void GameScreen::onTouchEnded(Touch* touch, Event*) {
    touch_point = touchInScreen(touch);
    log("X=%3.0f y=%3.0f", touch_point.x, touch_point.y);
}

void GameScreen::onTouchCancelled(Touch*, Event*) {
    log("touch cancelled");
}

void GameScreen::TouchOn() {
    Director::getInstance()->getEventDispatcher().setEnabled(true);
}
void GameScreen::TouchOff() {
    Director::getInstance()->getEventDispatcher().setEnabled(false);
}

void GameScreen::startScreenFit() {
    scheduleOnce(&GameScreen::delay_5_second, fit_.startDelay);
}

void GameScreen::delay_5_second(float) {
    schedule(&GameScreen::getscale_method);
}

void GameScreen::getscale_method(float) {
    // scale_view outlives the screen, so once the host has answered, a later screen gets past this
    // test at its first poll and asks nothing.
    if (scale_view != 1.0f) {
        unschedule(&GameScreen::getscale_method);
        log("not zero call= %f", scale_view);
        schedule(&GameScreen::view_scale);
        return;
    }
    // The host's answer is acted on at the next frame.
    if (scaleQuery) scaleQuery();
    log("continues call= %f", scale_view);
}

void GameScreen::view_scale(float) {
    // A screen that already has a vertical scale is left as it is.
    if (getScaleY() != 1.0f) return;
    Vec2 scale = screen_fit::scaleFor(Director::getInstance()->getWinSize(), scale_view);
    runAction(ScaleTo::create(fit_.fitDuration, scale.x, scale.y));
    // During a timed squeeze the scale may still read 1.0 at the next run, so the test above alone
    // would not prevent a second ScaleTo.
    unschedule(&GameScreen::view_scale);
    log("tavik_VIEW_SCALE= %f", scale_view);
}

// Going through the node's transform keeps touches matched to what is drawn, during the squeeze as
// well as after it.
Vec2 GameScreen::touchInScreen(Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}
