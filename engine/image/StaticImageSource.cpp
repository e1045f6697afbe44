/*
 * Hands out texture ids and serves an image source made of names and sizes alone. Sizes come
 * straight from the caller or from a PNG header, and no pixels are decoded.
 */
#include <atomic>

#include "engine/base/Log.h"
#include "engine/image/ImageHeader.h"
#include "engine/image/ImageSource.h"

namespace engine {

std::uint64_t newTextureId() {
    // Counting starts at 1, so the 0 a default Texture carries is not handed out. Relaxed order is
    // enough: only the number's uniqueness matters.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void StaticImageSource::add(const std::string& file, int width, int height) {
    // A name added again gets a new texture and id; holders of the old one keep it.
    textures_[file] =
        std::make_shared<const Texture>(Texture{file, file, width, height, newTextureId()});
    noteLoad();
}

TextureRef StaticImageSource::find(const std::string& file) {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

TextureRef StaticImageSource::addEncoded(const std::string& name,
                                         const std::vector<unsigned char>& bytes) {
    if (TextureRef known = find(name)) return known;
    int w = 0, h = 0;
    if (!pngSize(bytes, w, h)) {
        log("image: cannot load \"%s\": not a PNG", name.c_str());
        return nullptr;
    }
    add(name, w, h);
    return find(name);
}

std::vector<TextureRef> StaticImageSource::live() const {
    std::vector<TextureRef> out;
    for (const auto& entry : textures_) out.push_back(entry.second);
    return out;
}

}  // namespace engine
