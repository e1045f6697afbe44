// The layer check's own fixture: a screen knowing its platform.
#pragma once

#include "app/SceneKit.h"
#include "platform/desktop/DesktopHost.h"
