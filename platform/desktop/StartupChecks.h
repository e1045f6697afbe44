#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/AssetPath.h"

// The inputs named on the command line, checked before any window opens: an
// unusable one is a single line for standard error naming the option, the
// path and what is wrong with it.

// The content the --assets folder or zip content pack holds; null with the
// reason in *error when it is missing, empty, unreadable, or lacks or holds
// damaged any file the game names (the first such file is named; a pack's
// files are read whole, so a damaged one is found too).
std::shared_ptr<engine::AssetSource> openContent(const std::string& path, std::string* error);

// What the start made for the outputs the command line names (folders, a
// recording begun): taken away again when a later check stops the start, so
// a failed start leaves nothing behind; kept once the game runs.
class MadeForOutputs {
  public:
    MadeForOutputs() = default;
    ~MadeForOutputs();
    MadeForOutputs(const MadeForOutputs&) = delete;
    MadeForOutputs& operator=(const MadeForOutputs&) = delete;

    void madeFolder(const std::string& folder) { folders_.push_back(folder); }
    void madeFile(const std::string& file) { files_.push_back(file); }
    void keep() { kept_ = true; }

  private:
    std::vector<std::string> folders_;  // outermost first
    std::vector<std::string> files_;
    bool kept_ = false;
};

// "" when `path` can be written (made if missing, with its folder; a file
// made only to try is removed again), else the reason. The folders made for
// it are noted in *made.
std::string unwritable(const std::string& option, const std::string& path,
                       MadeForOutputs* made = nullptr);

// "" when `path` is a file that can be read, else the reason.
std::string unreadable(const std::string& option, const std::string& path);
