#pragma once

// Services stand side by side: pictures know nothing of sound.
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
