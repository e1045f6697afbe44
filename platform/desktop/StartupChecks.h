#pragma once

#include <memory>
#include <string>

#include "engine/base/AssetPath.h"

// The inputs named on the command line, checked before any window opens: an
// unusable one is a single line for standard error naming the option, the
// path and what is wrong with it.

// The content the --assets folder or zip content pack holds; null with the
// reason in *error when it is missing, empty, unreadable, or lacks or holds
// damaged any file the game names (the first such file is named; a pack's
// files are read whole, so a damaged one is found too).
std::shared_ptr<engine::AssetSource> openContent(const std::string& path, std::string* error);

// "" when `path` can be written (made if missing, with its folder; a file
// made only to try is removed again), else the reason.
std::string unwritable(const std::string& option, const std::string& path);

// "" when `path` is a file that can be read, else the reason.
std::string unreadable(const std::string& option, const std::string& path);
