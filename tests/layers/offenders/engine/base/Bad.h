#pragma once

// The base may not stand on the scene graph.
#include "engine/core/Node.h"
