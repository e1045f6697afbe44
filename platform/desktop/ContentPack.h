#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/AssetPath.h"

typedef struct zip zip_t;

// A zip file of the game's content, read with libzip: each file is read
// whole into memory and handed out as an SDL stream, as the APK's assets are
// on Android. Reads may come from any thread.
class ContentPack : public engine::AssetSource {
  public:
    // Null, with a one-line reason in *error, when the file is missing or not
    // a sound zip archive.
    static std::shared_ptr<ContentPack> open(const std::string& path, std::string* error);
    ~ContentPack() override;
    ContentPack(const ContentPack&) = delete;
    ContentPack& operator=(const ContentPack&) = delete;

    SDL_RWops* open(const std::string& file) override;
    // The whole file into `bytes`; false with the reason in *why when it
    // cannot be read whole (e.g. "CRC error"), "" when the pack lacks it.
    bool read(const std::string& file, std::vector<char>& bytes, std::string* why);
    std::string where(const std::string& file) const override;

  private:
    ContentPack(std::string path, zip_t* archive) : path_(std::move(path)), archive_(archive) {}

    std::string path_;
    std::mutex mutex_;  // libzip's archive is not safe across threads
    zip_t* archive_;
};

// True when the --assets argument names a content pack rather than a folder.
bool isContentPack(const std::string& path);
