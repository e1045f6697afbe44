#pragma once

#include <string>
#include <vector>

namespace engine {

// The one place that decides where content files are looked up: images,
// particle files and sounds all go through it. The platform sets it: the
// desktop's --assets folder, the APK's assets on Android.
void setAssetSearchPath(std::vector<std::string> folders);
const std::vector<std::string>& assetSearchPath();

// Full path of the first folder holding `file` (an absolute name is taken as
// it is); empty when no folder has it.
std::string findAsset(const std::string& file);
// The same over the given folders.
std::string findAsset(const std::string& file, const std::vector<std::string>& folders);

}  // namespace engine
