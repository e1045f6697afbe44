#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {

// What the scene graph knows of an image: its name, where it lives and its
// pixel size. Pixels are the renderer's business.
struct Texture {
    std::string file;
    std::string path;
    int width = 0;
    int height = 0;
};

class ImageSource {
  public:
    virtual ~ImageSource() = default;
    // Null when the file is missing or unreadable (logged once per name).
    virtual const Texture* find(const std::string& file) = 0;
    // Bytes of decoded pixels held now.
    virtual size_t pixelBytes() const { return 0; }
};

// Sizes given directly; used by tests of the scene graph.
class StaticImageSource : public ImageSource {
  public:
    void add(const std::string& file, int width, int height);
    const Texture* find(const std::string& file) override;

  private:
    std::map<std::string, Texture> textures_;
};

}  // namespace engine
