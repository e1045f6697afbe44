#include "engine/image/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/AssetPath.h"
#include "engine/core/Log.h"

namespace engine {

void TextureCache::SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

TextureCache::TextureCache() {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

TextureCache::TextureCache(std::vector<std::string> searchPath)
    : searchPath_(std::move(searchPath)) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

// IMG_Quit is left to process exit: another cache or the renderer may still decode.
TextureCache::~TextureCache() = default;

std::string TextureCache::locate(const std::string& file) const {
    return searchPath_.empty() ? findAsset(file) : findAsset(file, searchPath_);
}

const Texture* TextureCache::keep(const std::string& name, const std::string& path,
                                  SDL_Surface* decoded) {
    Entry& entry = entries_[name];
    entry.texture = Texture{name, path, decoded->w, decoded->h};
    entry.surface.reset(decoded);
    return &entry.texture;
}

const Texture* TextureCache::fail(const std::string& name, const std::string& why) {
    if (failed_.insert(name).second)
        log("image: cannot load \"%s\": %s", name.c_str(), why.c_str());
    return nullptr;
}

const Texture* TextureCache::find(const std::string& file) {
    auto it = entries_.find(file);
    if (it != entries_.end()) return &it->second.texture;
    if (failed_.count(file)) return nullptr;
    if (file.empty()) return fail(file, "no file name");

    std::string path = locate(file);
    if (path.empty()) return fail(file, "not found");
    SDL_Surface* decoded = IMG_Load(path.c_str());
    if (!decoded) return fail(file, IMG_GetError());
    return keep(file, path, decoded);
}

const Texture* TextureCache::addEncoded(const std::string& name,
                                        const std::vector<unsigned char>& bytes) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return &it->second.texture;
    if (failed_.count(name)) return nullptr;
    if (bytes.empty()) return fail(name, "no image data");

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) return fail(name, IMG_GetError());
    return keep(name, std::string(), decoded);
}

SDL_Surface* TextureCache::surface(const Texture* texture) const {
    if (!texture) return nullptr;
    auto it = entries_.find(texture->file);
    if (it == entries_.end() || &it->second.texture != texture) return nullptr;
    return it->second.surface.get();
}

size_t TextureCache::pixelBytes() const {
    size_t bytes = 0;
    for (const auto& entry : entries_) {
        if (SDL_Surface* s = entry.second.surface.get())
            bytes += static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
    }
    return bytes;
}

void TextureCache::clear() {
    entries_.clear();
    failed_.clear();
}

}  // namespace engine
