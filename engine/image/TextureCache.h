#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/image/ImageSource.h"

struct SDL_Surface;

namespace engine {

// Images by file name, decoded once with SDL2_image (PNG, JPEG) from the first
// folder of the search path that has the file. No window is needed: the
// decoded surface stays here until the renderer uploads it.
class TextureCache : public ImageSource {
  public:
    // Searches the shared asset path (engine/core/AssetPath.h).
    TextureCache();
    explicit TextureCache(std::vector<std::string> searchPath);
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null for a missing or undecodable file; logged once per name.
    const Texture* find(const std::string& file) override;

    // Decodes an image held in memory (a particle file's embedded picture)
    // and keeps it under the given name; a second call with the same name
    // returns the first result without decoding again.
    const Texture* addEncoded(const std::string& name, const std::vector<unsigned char>& bytes);

    // The decoded pixels of a texture this cache made, or null. Owned by the cache.
    SDL_Surface* surface(const Texture* texture) const;
    size_t pixelBytes() const override;

    // Frees every image (textures handed out before become dangling).
    void clear();

  private:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const;
    };
    struct Entry {
        Texture texture;
        std::unique_ptr<SDL_Surface, SurfaceDeleter> surface;
    };

    std::string locate(const std::string& file) const;
    const Texture* keep(const std::string& name, const std::string& path, SDL_Surface* decoded);
    const Texture* fail(const std::string& name, const std::string& why);

    std::vector<std::string> searchPath_;
    std::map<std::string, Entry> entries_;  // node-based: Texture pointers stay valid
    std::set<std::string> failed_;
};

}  // namespace engine
