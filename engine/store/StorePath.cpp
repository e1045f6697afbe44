#include "engine/store/StorePath.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace engine {
namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

}  // namespace

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool makeFolders(const std::string& folder) {
    if (folder.empty()) return true;
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    std::string parent = folderOf(folder);
    if (!parent.empty() && parent != folder && !makeFolders(parent)) return false;
    return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string userDataFolder() {
    // SDL answers without SDL_Init and creates the folder itself.
    if (char* pref = SDL_GetPrefPath("pinwheel", "carwash")) {
        std::string folder = pref;
        SDL_free(pref);
        return folder;
    }
    std::string base = envOr("XDG_DATA_HOME", envOr("HOME", ".") + "/.local/share");
    return base + "/pinwheel/";
}

std::string desktopStorePath(const std::string& explicitPath) {
    if (!explicitPath.empty()) return explicitPath;
    return envOr("PINWHEEL_STORE", userDataFolder() + "store.db");
}

}  // namespace engine
