#include "platform/desktop/ContentPack.h"

#include <SDL.h>
#include <zip.h>

#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

bool isContentPack(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) return true;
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
    return std::shared_ptr<ContentPack>(new ContentPack(path, archive));
}

ContentPack::~ContentPack() {
    zip_discard(archive_);
}

std::string ContentPack::where(const std::string& file) const {
    return path_ + ":" + file;
}

SDL_RWops* ContentPack::open(const std::string& file) {
    std::lock_guard<std::mutex> lock(mutex_);
    zip_int64_t index = zip_name_locate(archive_, file.c_str(), 0);
    if (index < 0) return nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE)) {
        engine::log("content pack: no size for %s", where(file).c_str());
        return nullptr;
    }
    zip_file_t* entry = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!entry) {
        engine::log("content pack: cannot open %s: %s", where(file).c_str(),
                    zip_strerror(archive_));
        return nullptr;
    }
    std::vector<char> bytes(static_cast<size_t>(stat.size));
    zip_int64_t got = zip_fread(entry, bytes.data(), bytes.size());
    // A damaged entry fails its checksum here: it is not handed out half read.
    bool whole = got == static_cast<zip_int64_t>(bytes.size());
    if (!whole)
        engine::log("content pack: cannot read %s: %s", where(file).c_str(),
                    zip_file_strerror(entry));
    zip_fclose(entry);
    return whole ? engine::streamOwning(std::move(bytes)) : nullptr;
}
