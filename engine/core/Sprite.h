#pragma once

#include <string>

#include "engine/core/Node.h"

namespace engine {

struct Texture;

// A picture from an image file. Its content size is the image's pixel size; a
// missing or broken image leaves a sprite with no picture and zero size.
class Sprite : public Node {
  public:
    static Sprite* create(const std::string& file);
    static Sprite* create();

    // Swaps the picture, keeping everything else about the sprite.
    void setTexture(const std::string& file);
    const std::string& getFileName() const { return file_; }
    const Texture* getTexture() const { return texture_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

  protected:
    Sprite() = default;
    bool initWithFile(const std::string& file);

  private:
    std::string file_;
    const Texture* texture_ = nullptr;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
