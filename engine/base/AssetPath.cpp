/*
 * Finds content by name and hands it out as SDL streams. A lookup copies the shared list of
 * sources under its lock, then asks them in order until one opens the name; an absolute name skips
 * the list. A folder source tries the name itself first, then the one its alias table gives.
 * Whole-file reads build on this: openAsset yields the stream, readStream drains and closes it.
 * Going the other way, streamOwning turns bytes already in memory into a read-only stream.
 */
#include "engine/base/AssetPath.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

// The alias table is read at the first name the folder lacks: a folder of
// copies (the desktop's) never reads it, and a source made for one read
// (openAsset over folders) costs nothing more.
class FolderSource : public AssetSource {
  public:
    explicit FolderSource(std::string folder) : folder_(std::move(folder)) {}
    SDL_RWops* open(const std::string& file) override {
        if (SDL_RWops* stream = SDL_RWFromFile(where(file).c_str(), "rb")) return stream;
        // Threads that miss together wait here until the table is complete; aliases_ does not
        // change afterwards, so the lookup below needs no lock. A missing or unreadable table
        // leaves it empty and is not tried again.
        std::call_once(aliasesRead_, [this] { readAliases(); });
        auto alias = aliases_.find(file);
        // One step only: the stored name is opened as a file, not looked up in the table again.
        return alias == aliases_.end() ? nullptr
                                       : SDL_RWFromFile(where(alias->second).c_str(), "rb");
    }
    // Joins names without looking at the disk: "art" and "art/" both turn a.png into "art/a.png".
    std::string where(const std::string& file) const override {
        if (folder_.empty()) return file;
        return folder_ + (folder_.back() == '/' ? "" : "/") + file;
    }

  private:
    // Opens the file directly rather than through open(), which would enter call_once again on the
    // flag that is still running readAliases.
    bool holds(const std::string& file) const {
        SDL_RWops* stream = SDL_RWFromFile(where(file).c_str(), "rb");
        if (stream) SDL_RWclose(stream);
        return stream != nullptr;
    }
    void readAliases() {
        std::vector<char> bytes;
        SDL_RWops* table = SDL_RWFromFile(where(kAliasTable).c_str(), "rb");
        // A folder without a table is normal, so nothing is logged.
        if (!table) return;
        if (!readStream(table, bytes)) {
            log("content: cannot read %s: %s", where(kAliasTable).c_str(), SDL_GetError());
            return;
        }
        aliases_ = parseAliasTable(std::string(bytes.begin(), bytes.end()),
                                   "content: " + where(kAliasTable), "the folder",
                                   [this](const std::string& file) { return holds(file); });
    }

    std::string folder_;
    std::once_flag aliasesRead_;
    std::map<std::string, std::string> aliases_;  // name to the name it is stored under
};

struct Sources {
    std::mutex mutex;
    std::vector<std::shared_ptr<AssetSource>> list;
};

Sources& sources() {
    static Sources s;
    return s;
}

// A copy, so that files are opened outside the lock; its shared pointers keep the sources alive
// should another thread replace the list meanwhile.
std::vector<std::shared_ptr<AssetSource>> currentSources() {
    Sources& s = sources();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.list;
}

// Earlier sources hide later ones. An empty name is refused because joined to a folder it would
// name the folder itself. On failure *where keeps its old value.
SDL_RWops* openFrom(const std::vector<std::shared_ptr<AssetSource>>& list, const std::string& file,
                    std::string* where) {
    if (file.empty()) return nullptr;
    if (file[0] == '/') {
        SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
        if (stream && where) *where = file;
        return stream;
    }
    for (const auto& source : list) {
        if (SDL_RWops* stream = source->open(file)) {
            if (where) *where = source->where(file);
            return stream;
        }
    }
    return nullptr;
}

// The bytes of a stream made by streamOwning.
struct Owned {
    std::vector<char> bytes;
    // Stays within 0..bytes.size(): ownedSeek refuses anything else, and ownedRead relies on it
    // when it subtracts.
    Sint64 at = 0;
};

Owned* owned(SDL_RWops* stream) {
    return static_cast<Owned*>(stream->hidden.unknown.data1);
}

Sint64 ownedSize(SDL_RWops* stream) {
    return static_cast<Sint64>(owned(stream)->bytes.size());
}

// With 10 bytes and at = 4, offset -3 from RW_SEEK_CUR gives 1. The end itself, 10, is allowed; 11
// is an error and leaves the position alone.
Sint64 ownedSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    Owned* o = owned(stream);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? o->at : ownedSize(stream);
    Sint64 to = base + offset;
    if (to < 0 || to > ownedSize(stream)) return SDL_SetError("seek outside the file");
    o->at = to;
    return to;
}

size_t ownedRead(SDL_RWops* stream, void* into, size_t size, size_t count) {
    Owned* o = owned(stream);
    if (size == 0) return 0;
    size_t left = static_cast<size_t>(ownedSize(stream) - o->at);
    // Whole items only: 6 bytes left and a size of 4 give 1 item, and 2 bytes stay unread.
    // Dividing also avoids the overflow that count * size could meet.
    size_t whole = std::min(count, left / size);
    SDL_memcpy(into, o->bytes.data() + o->at, whole * size);
    o->at += static_cast<Sint64>(whole * size);
    return whole;
}

size_t ownedWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("content is read-only");
    return 0;
}

int ownedClose(SDL_RWops* stream) {
    // The bytes go first, since the pointer to them lives in the stream.
    delete owned(stream);
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

std::map<std::string, std::string> parseAliasTable(
    const std::string& text, const std::string& table, const std::string& holder,
    const std::function<bool(const std::string&)>& holds) {
    std::map<std::string, std::string> aliases;
    int line = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(at, end - at);
        // Past the end after the last line, so a final newline adds no empty entry; a blank line
        // in between is reported.
        at = end + 1;
        ++line;
        const size_t tab = entry.find('\t');
        const std::string name = entry.substr(0, tab);
        const std::string stored = tab == std::string::npos ? "" : entry.substr(tab + 1);
        if (name.empty() || stored.empty() || stored.find('\t') != std::string::npos) {
            log("%s line %d is not \"name<TAB>stored name\"", table.c_str(), line);
        } else if (!holds(stored)) {
            log("%s line %d names %s, which %s lacks", table.c_str(), line, stored.c_str(),
                holder.c_str());
        } else {
            // A name listed twice keeps its last valid line.
            aliases[name] = stored;
        }
    }
    return aliases;
}

std::shared_ptr<AssetSource> folderSource(std::string folder) {
    return std::make_shared<FolderSource>(std::move(folder));
}

void setAssetSources(std::vector<std::shared_ptr<AssetSource>> list) {
    Sources& s = sources();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Sources dropped here may be destroyed under the lock, so their destructors must not call
    // openAsset or setAssetSources.
    s.list = std::move(list);
}

void setAssetSearchPath(const std::vector<std::string>& folders) {
    std::vector<std::shared_ptr<AssetSource>> list;
    for (const std::string& folder : folders) list.push_back(folderSource(folder));
    setAssetSources(std::move(list));
}

SDL_RWops* openAsset(const std::string& file, std::string* where) {
    return openFrom(currentSources(), file, where);
}

SDL_RWops* openAsset(const std::string& file, const std::vector<std::string>& folders,
                     std::string* where) {
    std::vector<std::shared_ptr<AssetSource>> list;
    for (const std::string& folder : folders) list.push_back(folderSource(folder));
    return openFrom(list, file, where);
}

bool readStream(SDL_RWops* stream, std::vector<char>& bytes) {
    bytes.clear();
    if (!stream) return false;
    // A read that stops short of the stream's size is a failure, not the end.
    Sint64 start = SDL_RWtell(stream), size = SDL_RWsize(stream);
    // A stream of 100 bytes standing at 20 should yield 80. When the position or size is unknown,
    // -1 switches the check off.
    Sint64 expected = start >= 0 && size >= 0 ? size - start : -1;
    char buffer[16384];
    size_t got = 0;
    while ((got = SDL_RWread(stream, buffer, 1, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    SDL_RWclose(stream);
    return expected < 0 || static_cast<Sint64>(bytes.size()) == expected;
}

// When no source has the file, bytes is left untouched; after a failed read it holds the part that
// arrived.
bool readAsset(const std::string& file, std::vector<char>& bytes, std::string* why) {
    SDL_RWops* stream = openAsset(file);
    if (!stream) {
        if (why) *why = "file not found";
        return false;
    }
    if (!readStream(stream, bytes)) {
        if (why) *why = std::string("cannot read the file: ") + SDL_GetError();
        return false;
    }
    return true;
}

SDL_RWops* streamOwning(std::vector<char> bytes) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = ownedSize;
    stream->seek = ownedSeek;
    stream->read = ownedRead;
    stream->write = ownedWrite;
    stream->close = ownedClose;
    // Released only by ownedClose, so the stream must end in SDL_RWclose; SDL_FreeRW alone would
    // leak the bytes.
    stream->hidden.unknown.data1 = new Owned{std::move(bytes), 0};
    return stream;
}

}  // namespace engine
