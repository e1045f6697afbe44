#include "engine/core/Log.h"
#include "engine/image/ImageSource.h"

namespace engine {

void StaticImageSource::add(const std::string& file, int width, int height) {
    textures_[file] = Texture{file, file, width, height};
}

const Texture* StaticImageSource::find(const std::string& file) {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : &it->second;
}

}  // namespace engine
