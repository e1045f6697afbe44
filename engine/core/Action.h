#pragma once

// Everything actions are built from: the base and its manager, the tweens and
// the other single actions, and the actions made of actions.
#include "engine/core/ActionComposites.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Tween.h"
