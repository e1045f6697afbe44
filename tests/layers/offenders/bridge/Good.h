// The layer check's own fixture: the bridge may use the app and the engine.
#pragma once

#include "app/Globals.h"
#include "engine/base/Log.h"
