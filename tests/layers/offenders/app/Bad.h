// The layer check's own fixture: the app calling up into the bridge.
#pragma once

#include "bridge/AdmobHelper.h"
