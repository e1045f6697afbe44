/*
 * Tries out content and files before the game depends on them, so that a wrong path gives a
 * readable message at the start. Content is opened as a folder or a pack and then probed for the
 * first scene's pictures. The two file checks really open the path, and return the reason as text
 * or "" when it can be used.
 */
#include "platform/desktop/StartupChecks.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/store/StorePath.h"
#include "platform/desktop/ContentPack.h"
#include "platform/desktop/FirstSceneFiles.h"

namespace fs = std::filesystem;

std::shared_ptr<engine::AssetSource> openContent(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "--assets " + path + ": " + why;
        return nullptr;
    };
    std::error_code ec;
    std::shared_ptr<engine::AssetSource> source;
    // The error_code forms report failure as false instead of throwing, so an unreachable path
    // falls through to the later branches.
    if (fs::is_directory(path, ec)) {
        if (fs::is_empty(path, ec)) return fail("the folder is empty");
        source = engine::folderSource(path);
    } else if (isContentPack(path)) {
        std::string why;
        source = ContentPack::open(path, &why);
        if (!source) {
            // The pack's own reason is passed on as it is, without the prefix `fail` adds.
            if (error) *error = why;
            return nullptr;
        }
    } else {
        return fail("no such file or folder");
    }
    for (const std::string& file : firstSceneFiles()) {
        SDL_RWops* stream = source->open(file);
        if (!stream) return fail("not the game's content: " + file + " is missing");
        SDL_RWclose(stream);
    }
    return source;
}

std::string unwritable(const std::string& option, const std::string& path) {
    const std::string named = option + " " + path + ": ";
    std::error_code ec;
    if (fs::is_directory(path, ec)) return named + "is a folder, not a file";
    // Noted before the file is opened, because opening creates it.
    const bool existed = fs::exists(path, ec);
    const std::string folder = engine::folderOf(path);
    if (!existed && !folder.empty() && !engine::makeFolders(folder))
        return named + "cannot make the folder " + folder;
    // Append mode leaves existing contents alone, where "w" would empty a saved store.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return named + "cannot be written (" + std::strerror(errno) + ")";
    std::fclose(file);
    // Removes the file the test itself made; folders made for it stay.
    if (!existed) std::remove(path.c_str());
    return "";
}

std::string unreadable(const std::string& option, const std::string& path) {
    const std::string named = option + " " + path + ": ";
    std::error_code ec;
    if (fs::is_directory(path, ec)) return named + "is a folder, not a file";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return "cannot read " + path + " (" + std::strerror(errno) + ")";
    std::fclose(file);
    return "";
}
