#pragma once

#include <string>

namespace engine {

// The app's own data folder, with a trailing slash, made if missing: SDL's
// preference path for the app identity's organisation and application
// (internal storage on Android, $XDG_DATA_HOME/<organisation>/<application>/
// on Linux). Empty, with a log line, when the platform set no identity or
// the folder cannot be made.
std::string userDataFolder();

// Creates the folder and its missing parents; true when it exists afterwards.
bool makeFolders(const std::string& folder);

// The folder part of a file path ("" for a bare name).
std::string folderOf(const std::string& path);

}  // namespace engine
