#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "screens/LevelScreen.h"
#include "screens/MainScreen.h"
#include "screens/Walk_car.h"
#include "support/ScreenFixture.h"

// Car selection as earlier visits left the store, and a child's taps on it.
class LevelScreenTest : public ScreenFixture {
  protected:
    // What earlier visits stored: the progress and the cars unlocked so far.
    void stored(int carLevel, std::initializer_list<int> unlocked = {}) {
        store().setIntegerForKey(keys::kCarLevel, carLevel);
        for (int car = 2; car <= 7; ++car) store().setBoolForKey(keys::carSelection(car), false);
        for (int car : unlocked) store().setBoolForKey(keys::carSelection(car), true);
        store().clearJournal();
    }
    // Builds car selection and lets its first frame run.
    LevelScreen* open() { return start<LevelScreen>(); }
    LevelScreen* level() const { return engine::Harness::find<LevelScreen>(scene()); }
    bool mainScreenShown() const { return engine::Harness::find<MainScreen>(scene()) != nullptr; }
    Walk_car* driveIn() const { return engine::Harness::find<Walk_car>(scene()); }

    void tapNext() { tap(level()->nextArrow()->getPosition()); }
    void tapPrevious() { tap(level()->previousArrow()->getPosition()); }
    // Turns the strip to the page with the arrows and lets the slides settle.
    void turnTo(int page) {
        for (int i = 0; i < LevelScreen::kPages && level()->pageIndex() < page; ++i) tapNext();
        for (int i = 0; i < LevelScreen::kPages && level()->pageIndex() > page; ++i) tapPrevious();
        ASSERT_EQ(level()->pageIndex(), page);
        advance(0.6);
    }
    // Brings car n into view and taps its middle.
    void tapCar(int n) {
        turnTo(n - 1);
        tap(onScreen(level()->car(n)));
    }
};
