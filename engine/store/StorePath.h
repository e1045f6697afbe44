#pragma once

#include <string>

namespace engine {

// Where the desktop keeps the store. The first that is set wins: the explicit
// path (the --store option), the PINWHEEL_STORE environment variable (a full
// file path), then "store.db" in the user's data folder for the game.
std::string desktopStorePath(const std::string& explicitPath = "");

// The user's data folder for the game, with a trailing slash: SDL's pref path,
// or $XDG_DATA_HOME/pinwheel/ (~/.local/share/pinwheel/) when SDL has none.
std::string userDataFolder();

// Creates the folder and its missing parents; true when it exists afterwards.
bool makeFolders(const std::string& folder);

// The folder part of a file path ("" for a bare name).
std::string folderOf(const std::string& path);

}  // namespace engine
