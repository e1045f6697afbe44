#pragma once

#include <string>

#include "engine/base/AppIdentity.h"

// The game as every platform names it to the engine: its data folder
// pinwheel/carwash, its user agent, and the page it probes (the build's
// PINWHEEL_PROBE_URL, or the environment variable of that name).
engine::AppIdentity gameIdentity();

// The saved progress: store.db in the data folder ("" when there is none).
std::string gameStorePath();
