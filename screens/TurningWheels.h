#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "screens/CarLayouts.h"

// A driving car's two wheels, the drive-in's and the drive-off's: each the
// thumbnail of a tyre, at its full size, turning for ever about its centre.
struct TurningWheels {
    engine::Sprite* rear = nullptr;  // the left one: the car drives to the right
    engine::Sprite* front = nullptr;
};

// The wheel picture of a tyre (1 to 10): its thumbnail in the wash bay's tyre row.
std::string wheelPicture(int tyre);

// Adds both wheels of `tyre` to `parent` at z-order 0, after what is already
// there at that order, so they are drawn over the car's body, and starts them turning.
TurningWheels addTurningWheels(engine::Node* parent, int tyre, cars::RearWheelAt rear,
                               cars::FrontWheelAt front);
