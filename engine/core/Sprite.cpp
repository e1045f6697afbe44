/*
 * Looks a sprite's picture up through the image service and sizes the node to match.
 */
#include "engine/core/Sprite.h"

#include "engine/core/Services.h"

namespace engine {

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = make<Sprite>();
    // The result is dropped: a failed load still returns a sprite, with zero size.
    sprite->initWithFile(file);
    return sprite;
}

Sprite* Sprite::create() {
    return make<Sprite>();
}

bool Sprite::initWithFile(const std::string& file) {
    setTexture(file);
    return texture_ != nullptr;
}

void Sprite::setTexture(const std::string& file) {
    file_ = file;
    // An empty name clears the picture without a lookup.
    texture_ = file.empty() ? nullptr : images().find(file);
    setContentSize(
        texture_ ? Size(static_cast<float>(texture_->width), static_cast<float>(texture_->height))
                 : Size());
}

}  // namespace engine
