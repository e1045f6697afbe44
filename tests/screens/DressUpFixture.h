#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DressUpCars.h"
#include "screens/Dress_up.h"
#include "support/ScreenFixture.h"

// Home of each washing tool, and where its finger must be for the tool's
// working spot (its hit mark) to land on a point.
struct WashTool {
    engine::Vec2 home;
    engine::Vec2 fingerFromSpot;
};
inline constexpr WashTool kSoapTool{{47, 647}, {0, 0}};
inline constexpr WashTool kShowerTool{{49, 553},
                                      {35, -25}};          // spot 35 left of, 25 above the finger
inline constexpr WashTool kDryerTool{{46, 435}, {75, 0}};  // spot 75 left of the finger

// The play area of one car, freshly built, and a child's hands to wash it.
class DressUpTest : public ScreenFixture {
  protected:
    // Builds the play area of the car and lets its first frame run.
    Dress_up* open(int car) {
        car_level = car;
        return start<Dress_up>();
    }
    Dress_up* bay() const { return engine::Harness::find<Dress_up>(scene()); }
    static const dress_up_cars::Car& layout(int car) { return dress_up_cars::kCars[car - 1]; }

    // A finger that starts on the tool and sweeps through every wash point of
    // the car in order, in steps of at most 20 points as a real finger would
    // be sampled, so that the tool's working spot crosses each point.
    static std::vector<engine::Vec2> sweep(const WashTool& tool, int car) {
        std::vector<engine::Vec2> path{tool.home};
        for (engine::Vec2 point : layout(car).washPoints) lineTo(path, point + tool.fingerFromSpot);
        return path;
    }
    // Straight line from the path's last point, sampled every <= 20 points.
    static void lineTo(std::vector<engine::Vec2>& path, engine::Vec2 to) {
        engine::Vec2 from = path.back();
        int steps = std::max(1, static_cast<int>(std::ceil(from.distance(to) / 20.0f)));
        for (int i = 1; i <= steps; ++i)
            path.push_back(from +
                           (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    }

    void soap(int car) { drag(sweep(kSoapTool, car)); }
    void shower(int car) { drag(sweep(kShowerTool, car)); }
    void dry(int car) { drag(sweep(kDryerTool, car)); }
    void washAll(int car) {
        soap(car);
        shower(car);
        dry(car);
    }
    // Sweeps like `sweep` but lifts the finger in the frame after the stage
    // ends, so timings can be taken from the end of the stage.
    void sweepUntilDone(const WashTool& tool, int slot, int car) {
        std::vector<engine::Vec2> path = sweep(tool, car);
        harness().touchDown(path.front());
        for (size_t i = 1; i < path.size(); ++i) {
            harness().touchMove(path[i]);
            if (bay()->toolButton(slot)->getOpacity() != 255) {
                harness().touchUp(path[i]);
                return;
            }
        }
        harness().touchUp(path.back());
        ADD_FAILURE() << "the stage of tool " << slot << " did not end";
    }
    // Washes the car and lets the category buttons grow in.
    void washAndSettle(int car) {
        washAll(car);
        advance(4.5);
    }
    // Opens a decoration category and picks item `n` of its row.
    void pick(Dress_up* screen, int category, int n) {
        tap(screen->toolButton(category)->getPosition());
        tap(onScreen(screen->itemButton(category, n)));
    }
    // The car's play area, the car washed and the category buttons grown in.
    Dress_up* washed(int car) {
        Dress_up* screen = open(car);
        washAndSettle(car);
        return screen;
    }

    // The touch point that hits a node's centre.
    static engine::Vec2 centre(engine::Node* node) { return node->getPosition(); }
};
