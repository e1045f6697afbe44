#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/image/ImageSource.h"

namespace engine {

// A picture from an image file. Its content size is the image's pixel size; a
// missing or broken image leaves a sprite with no picture and zero size. The
// sprite holds its texture, so the texture stays loaded while the sprite lives.
class Sprite : public Node {
  public:
    static Sprite* create(const std::string& file);
    static Sprite* create();

    // Swaps the picture, keeping everything else about the sprite.
    void setTexture(const std::string& file);
    const std::string& getFileName() const { return file_; }
    const Texture* getTexture() const { return texture_.get(); }
    const TextureRef& textureRef() const { return texture_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

  protected:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    Sprite() = default;
    bool initWithFile(const std::string& file);

  private:
    // Drawing reads these; the name only when the picture is loaded.
    TextureRef texture_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    std::string file_;
};

}  // namespace engine
