// The layer check's own fixture: the engine reaching up into the app.
#pragma once

#include "app/GameApp.h"
#include "engine/core/Node.h"
