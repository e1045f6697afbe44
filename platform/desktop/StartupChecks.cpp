/*
 * Tests inputs and outputs by using them and turns the first failure into one line of text.
 * openContent() returns the very source it tested, while the path checks close what they open and
 * return "" for success. Folders made by unwritable() stay for the run; MadeForOutputs notes them
 * and its destructor removes them unless keep() was called.
 */
#include "platform/desktop/StartupChecks.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/store/StorePath.h"
#include "platform/desktop/ContentPack.h"
#include "platform/desktop/FirstSceneFiles.h"
#include "screens/ContentFiles.h"

namespace fs = std::filesystem;

namespace {

// What is wrong with one file of the content: "" when it reads; *missing
// when it is not there at all.
std::string fileProblem(engine::AssetSource& source, ContentPack* pack, const std::string& folder,
                        const std::string& file, bool* missing) {
    *missing = false;
    if (pack) {
        // A pack's file is read whole, so a damaged one shows now, not in play.
        std::vector<char> bytes;
        std::string why;
        // A failed read that gives no reason counts as the file not being in the pack; any reason
        // given counts as damage.
        if (pack->read(file, bytes, &why)) return "";
        *missing = why.empty();
        return *missing ? file + " is missing" : file + " is damaged (" + why + ")";
    }
    // A folder's file is only opened, so damage inside it is not noticed here.
    SDL_RWops* stream = source.open(file);
    if (stream) {
        SDL_RWclose(stream);
        return "";
    }
    std::error_code ec;
    *missing = !fs::exists(fs::path(folder) / file, ec);
    return *missing ? file + " is missing" : file + " cannot be read";
}

}  // namespace

std::shared_ptr<engine::AssetSource> openContent(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "--assets " + path + ": " + why;
        return nullptr;
    };
    std::error_code ec;
    std::shared_ptr<engine::AssetSource> source;
    std::shared_ptr<ContentPack> pack;
    if (fs::is_directory(path, ec)) {
        // With ec, a folder that cannot be listed gives false here and goes on to the file checks
        // below.
        if (fs::is_empty(path, ec)) return fail("the folder is empty");
        source = engine::folderSource(path);
    } else if (isContentPack(path)) {
        std::string why;
        source = pack = ContentPack::open(path, &why);
        if (!source) {
            if (error) *error = why;
            return nullptr;
        }
    } else {
        return fail("no such file or folder");
    }
    // Without the first scene's pictures it is some other content; without any
    // later file it is the game's, incomplete or damaged.
    bool missing = false;
    for (const std::string& file : firstSceneFiles()) {
        std::string problem = fileProblem(*source, pack.get(), path, file, &missing);
        if (!problem.empty()) return fail(missing ? "not the game's content: " + problem : problem);
    }
    for (const std::string& file : content::files()) {
        std::string problem = fileProblem(*source, pack.get(), path, file, &missing);
        if (!problem.empty()) return fail(problem);
    }
    return source;
}

MadeForOutputs::~MadeForOutputs() {
    if (kept_) return;
    std::error_code ec;
    // Files go before folders, since remove() takes a folder only when it is empty; ec keeps a
    // failure from throwing out of the destructor.
    for (const std::string& file : files_) fs::remove(file, ec);
    // Innermost first; a folder that holds anything else stays.
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
        fs::remove(*folder, ec);
}

std::string unwritable(const std::string& option, const std::string& path, MadeForOutputs* made) {
    const std::string named = option + " " + path + ": ";
    std::error_code ec;
    if (fs::is_directory(path, ec)) return named + "is a folder, not a file";
    const bool existed = fs::exists(path, ec);
    const std::string folder = engine::folderOf(path);
    // The folders still to make, outermost first.
    std::vector<std::string> missing;
    // For out/shots/a.png with neither folder there, this gathers out, then out/shots; a file that
    // exists needs none.
    for (std::string f = folder; !existed && !f.empty() && !fs::exists(f, ec);
         f = engine::folderOf(f)) {
        missing.insert(missing.begin(), f);
        if (f == "/") break;
    }
    const bool madeAll = existed || folder.empty() || engine::makeFolders(folder);
    // Noted before the failure below returns, so folders made halfway are removed too;
    // is_directory() leaves out those never made.
    for (const std::string& f : missing)
        if (made && fs::is_directory(f, ec)) made->madeFolder(f);
    if (!madeAll) return named + "cannot make the folder " + folder;
    // Append mode creates a missing file but keeps an existing one's contents, which "w" would
    // empty while a later check can still stop the start.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return named + "cannot be written (" + std::strerror(errno) + ")";
    std::fclose(file);
    if (!existed) std::remove(path.c_str());
    return "";
}

std::string unreadable(const std::string& option, const std::string& path) {
    const std::string named = option + " " + path + ": ";
    std::error_code ec;
    // Asked first, since on Linux fopen() with "r" opens a folder without an error.
    if (fs::is_directory(path, ec)) return named + "is a folder, not a file";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return "cannot read " + path + " (" + std::strerror(errno) + ")";
    std::fclose(file);
    return "";
}
