/*
 * Turns the name of a content file into a path the process can read, by trying one process-wide
 * list of folders in order.
 */
#include "engine/core/AssetPath.h"

#include <unistd.h>

namespace engine {
namespace {

std::vector<std::string>& folders() {
    static std::vector<std::string> f;
    return f;
}

bool readable(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

}  // namespace

void setAssetSearchPath(std::vector<std::string> list) {
    folders() = std::move(list);
}

const std::vector<std::string>& assetSearchPath() {
    return folders();
}

std::string findAsset(const std::string& file) {
    return findAsset(file, folders());
}

std::string findAsset(const std::string& file, const std::vector<std::string>& list) {
    if (file.empty()) return {};
    if (file[0] == '/') return readable(file) ? file : std::string();
    for (const std::string& folder : list) {
        // Folder "a" and file "b.png" give "a/b.png"; an empty folder leaves the name relative to
        // the working directory.
        std::string path = folder.empty() ? file : folder + "/" + file;
        if (readable(path)) return path;
    }
    return {};
}

}  // namespace engine
