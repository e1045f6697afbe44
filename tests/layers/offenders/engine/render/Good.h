#pragma once

// Drawing stands on the scene graph and everything below it.
#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "engine/image/ImageSource.h"
