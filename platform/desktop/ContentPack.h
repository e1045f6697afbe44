#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/AssetPath.h"

typedef struct zip zip_t;

// A zip file of the game's content, read with libzip: each file is read
// whole into memory and handed out as an SDL stream, as the APK's assets are
// on Android. Reads may come from any thread. A file stored once for several
// names is found under each through the pack's alias table
// ("content-aliases.txt", lines of "name<TAB>stored name", tools/contentpack).
class ContentPack : public engine::AssetSource {
  public:
    // Null, with a one-line reason in *error, when the file is missing or not
    // a sound zip archive.
    static std::shared_ptr<ContentPack> open(const std::string& path, std::string* error);
    ~ContentPack() override;
    ContentPack(const ContentPack&) = delete;
    ContentPack& operator=(const ContentPack&) = delete;

    SDL_RWops* open(const std::string& file) override;
    // The whole file (a copy's through the alias table) into `bytes`; false
    // with the reason in *why when it cannot be read whole (e.g. "CRC error"),
    // "" when the pack lacks it.
    bool read(const std::string& file, std::vector<char>& bytes, std::string* why);
    std::string where(const std::string& file) const override;

  private:
    ContentPack(std::string path, zip_t* archive) : path_(std::move(path)), archive_(archive) {}
    void readAliases();

    std::string path_;
    std::map<std::string, std::string> aliases_;  // name to the name it is stored under
    std::mutex mutex_;                            // libzip's archive is not safe across threads
    zip_t* archive_;
};

// True when the --assets argument names a content pack rather than a folder.
bool isContentPack(const std::string& path);
