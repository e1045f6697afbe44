#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/image/Decoder.h"
#include "engine/image/ImageSource.h"

struct SDL_RWops;

namespace engine {

// Images by file name, decoded with SDL2_image (PNG, JPEG) from the first
// folder of the search path that has the file. No window is needed.
//
// find() reads only the file's header for the size and leaves the decoding
// to worker threads, so a scene being built does not wait for it; the first
// pixels() waits for what is still running. A file whose header cannot be
// read is decoded at once. The decoded pixels stay here until a renderer has
// uploaded them and are made again from the file when a renderer asks once
// more (a second renderer, a lost GPU context). An image stays loaded while a
// TextureRef holds it, and until the next releaseUnused() after that.
class TextureCache : public ImageSource {
  public:
    // Searches the shared asset path (engine/base/AssetPath.h).
    TextureCache();
    // Decodes on `workers` threads; by default as many as suit the machine,
    // 0 on the main thread alone (a picture asked ready is decoded then).
    static constexpr int kWorkersForTheMachine = -1;
    explicit TextureCache(std::vector<std::string> searchPath, int workers = kWorkersForTheMachine);
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null for a missing or undecodable file; logged once per name.
    TextureRef find(const std::string& file) override;
    TextureRef addEncoded(const std::string& name,
                          const std::vector<unsigned char>& bytes) override;

    SDL_Surface* pixels(const Texture& texture) override;
    bool pixelsReady(const Texture& texture) override;
    PictureCover cover(const Texture& texture) override;
    void uploaded(const Texture& texture) override;
    void releaseUnused() override;
    std::vector<TextureRef> live() const override;
    std::vector<TextureRef> held() const override;
    std::size_t pixelBytes() const override;

  private:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const;
    };
    using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
    struct Entry {
        TextureRef texture;
        Surface surface;                     // null while decoding and once uploaded
        std::shared_ptr<Decoder::Job> job;   // the decoding under way, if any
        std::vector<unsigned char> encoded;  // the source of an image held in memory
        PictureCover cover;
    };

    // A stream over the file's bytes from the search path or the asset seam.
    SDL_RWops* open(const std::string& file, std::string* where) const;
    Surface decode(const Entry& entry) const;
    TextureRef keep(const std::string& name, const std::string& path, Surface decoded,
                    std::vector<unsigned char> encoded);
    TextureRef fail(const std::string& name, const std::string& why);
    Entry* entryOf(const Texture& texture);
    void settle(Entry& entry);

    std::vector<std::string> searchPath_;
    std::map<std::string, Entry> entries_;
    std::set<std::string> failed_;
    std::unique_ptr<Decoder> decoder_;
};

}  // namespace engine
