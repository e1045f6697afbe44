#pragma once

#include <string>

// Where the desktop keeps the store. The first that is set wins: the explicit
// path (the --store option), the PINWHEEL_STORE environment variable (a full
// file path), then the game's store in its data folder.
std::string desktopStorePath(const std::string& explicitPath = "");
