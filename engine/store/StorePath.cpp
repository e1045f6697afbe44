/*
 * Works out where data is kept and makes the folders leading there; folderOf gives makeFolders the
 * parent at each step up.
 */
#include "engine/store/StorePath.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>

#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"

namespace engine {

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    // For "/a" this gives "/", not "".
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool makeFolders(const std::string& folder) {
    if (folder.empty()) return true;
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    std::string parent = folderOf(folder);
    // Parents come first, as mkdir makes one level only; the root is its own parent, which ends
    // the climb.
    if (!parent.empty() && parent != folder && !makeFolders(parent)) return false;
    // With "a/b/" the parent step has already made the folder, so EEXIST counts as success.
    return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string userDataFolder() {
    const AppIdentity& app = appIdentity();
    if (app.application.empty()) {
        log("data folder: the platform named no app");
        return "";
    }
    // SDL answers without SDL_Init and creates the folder itself.
    char* pref = SDL_GetPrefPath(app.organisation.c_str(), app.application.c_str());
    if (!pref) {
        log("data folder: none for %s/%s (%s)", app.organisation.c_str(), app.application.c_str(),
            SDL_GetError());
        return "";
    }
    std::string folder = pref;
    SDL_free(pref);
    return folder;
}

}  // namespace engine
