/*
 * Serves the entries of a zip archive as in-memory SDL streams. Opening a pack checks the archive,
 * then loads the alias table through the same read that later serves the files, so a pack is
 * handed out with its aliases complete. After that the table is only looked up, while a mutex
 * guards the archive handle that reads share. A file the pack lacks and one that cannot be read
 * both fail, but only the second leaves a reason, and only that is logged.
 */
#include "platform/desktop/ContentPack.h"

#include <SDL.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"

bool isContentPack(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) return true;
    // A name ending in ".zip" counts even when no regular file is there; the bare four characters
    // ".zip" do not.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".zip") == 0;
}

std::shared_ptr<ContentPack> ContentPack::open(const std::string& path, std::string* error) {
    int code = 0;
    // Consistency checks find a cut or patched archive before any file is read.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t why;
        zip_error_init_with_code(&why, code);
        if (error)
            *error = "cannot read the content pack " + path + ": " + zip_error_strerror(&why);
        zip_error_fini(&why);
        return nullptr;
    }
    // The private constructor is out of reach of std::make_shared. From here the pack owns the
    // archive.
    std::shared_ptr<ContentPack> pack(new ContentPack(path, archive));
    pack->readAliases();
    return pack;
}

namespace {
constexpr const char* kAliasTable = "content-aliases.txt";
}

// A line that is not "name<TAB>stored name" of a file the pack holds is said and left out:
// the name is then missing, as any file the pack lacks.
void ContentPack::readAliases() {
    std::vector<char> bytes;
    std::string why;
    if (!read(kAliasTable, bytes, &why)) {
        // An empty reason means the pack has no alias table, which is normal and not logged.
        if (!why.empty())
            engine::log("content pack: cannot read %s: %s", where(kAliasTable).c_str(),
                        why.c_str());
        return;
    }
    const std::string text(bytes.begin(), bytes.end());
    int line = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(at, end - at);
        // After a last line without a newline this lands one past the end, which stops the loop.
        at = end + 1;
        ++line;
        const size_t tab = entry.find('\t');
        const std::string name = entry.substr(0, tab);
        const std::string stored = tab == std::string::npos ? "" : entry.substr(tab + 1);
        // A blank line is reported too. No lock is held for the lookup below, as open() has not
        // handed the pack out yet.
        if (name.empty() || stored.empty() || stored.find('\t') != std::string::npos) {
            engine::log("content pack: %s line %d is not \"name<TAB>stored name\"",
                        where(kAliasTable).c_str(), line);
        } else if (zip_name_locate(archive_, stored.c_str(), 0) < 0) {
            engine::log("content pack: %s line %d names %s, which the pack lacks",
                        where(kAliasTable).c_str(), line, stored.c_str());
        } else {
            // A name listed twice keeps its last valid entry.
            aliases_[name] = stored;
        }
    }
}

ContentPack::~ContentPack() {
    zip_discard(archive_);
}

std::string ContentPack::where(const std::string& file) const {
    return path_ + ":" + file;
}

SDL_RWops* ContentPack::open(const std::string& file) {
    std::vector<char> bytes;
    std::string why;
    if (read(file, bytes, &why)) return engine::streamOwning(std::move(bytes));
    if (!why.empty())
        engine::log("content pack: cannot read %s: %s", where(file).c_str(), why.c_str());
    return nullptr;
}

bool ContentPack::read(const std::string& file, std::vector<char>& bytes, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    std::lock_guard<std::mutex> lock(mutex_);
    zip_int64_t index = zip_name_locate(archive_, file.c_str(), 0);
    // An entry's own name wins; the alias is tried only when there is none.
    if (index < 0) {
        auto alias = aliases_.find(file);
        if (alias != aliases_.end()) index = zip_name_locate(archive_, alias->second.c_str(), 0);
    }
    if (index < 0) return fail("");
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return fail("no size");
    zip_file_t* entry = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!entry) return fail(zip_strerror(archive_));
    // From here on a failed read leaves `bytes` changed, so callers must go by the result.
    bytes.assign(static_cast<size_t>(stat.size), 0);
    zip_int64_t got = zip_fread(entry, bytes.data(), bytes.size());
    // libzip checks an entry's checksum only when a read meets its end, so one
    // more read goes past the last byte: a damaged entry reads short or fails
    // there, and is not handed out.
    char past = 0;
    zip_int64_t beyond = got < 0 ? -1 : zip_fread(entry, &past, 1);
    // For a size of 10, reads of 10 then 0 are whole; 7 then 0 gives "it reads 7 bytes, not 10".
    bool whole = got == static_cast<zip_int64_t>(bytes.size()) && beyond == 0;
    std::string reason;
    if (!whole) {
        // Copied before zip_fclose, since the message belongs to the entry.
        reason = zip_file_strerror(entry);
        if (beyond >= 0)
            reason = "it reads " + std::to_string(got + beyond) + " bytes, not " +
                     std::to_string(bytes.size());
    }
    zip_fclose(entry);
    return whole || fail(reason);
}
