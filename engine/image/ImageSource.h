#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// What the scene graph knows of an image: its name, where it lives and its
// pixel size. Pixels are the renderer's business.
struct Texture {
    std::string file;
    std::string path;
    int width = 0;
    int height = 0;
    // New for every load: a texture released and loaded again is another
    // texture, so a copy made of the first (a GPU texture) is never taken for it.
    std::uint64_t id = 0;
    std::size_t bytes() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

// A rectangle of a decoded picture's pixels, top-left origin.
struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What of a picture shows, as its loader found it: the smallest rectangle
// holding every pixel that is not wholly transparent (in the decoded
// picture's pixels, top-left origin; empty when there is none), and whether
// every pixel is opaque. Unknown (the whole picture, blended) until decoded.
struct PictureCover {
    bool known = false;
    int imageW = 0, imageH = 0;  // the decoded picture's size
    int x = 0, y = 0, w = 0, h = 0;
    bool opaque = false;
    // On a coarse grid of cells: rectangles of whole cells that together hold
    // every pixel not wholly transparent (none when they would leave out
    // little, or take too many quads), and the few largest rectangles of
    // cells whose every pixel is opaque.
    std::vector<PictureRect> shown;
    std::vector<PictureRect> solid;
};

// A counted hold on a texture: while one is held the texture is not released.
using TextureRef = std::shared_ptr<const Texture>;

// A fresh texture id, unique in the process.
std::uint64_t newTextureId();

// Where images come from, by name. Users hold TextureRefs; when a scene change
// completes the director calls releaseUnused(), and renderers drop their
// copies of the textures that went.
class ImageSource {
  public:
    virtual ~ImageSource() = default;
    // Null when the file is missing or unreadable (logged once per name).
    virtual TextureRef find(const std::string& file) = 0;
    // Starts decoding `file` ahead of its use without holding it: a find()
    // before the next releaseUnused() takes the pixels as they stand, and no
    // renderer uploads it until something holds it. For a picture a tap may
    // show at once; an empty name does nothing.
    void prefetch(const std::string& file) {
        if (!file.empty()) find(file);
    }
    // An image held in memory (a particle file's embedded picture) under a
    // name of its own; a second call with the same name gives the first
    // result without decoding again. Null when it cannot be read (logged).
    virtual TextureRef addEncoded(const std::string& name,
                                  const std::vector<unsigned char>& bytes) = 0;

    // The decoded pixels of a texture of this source, made again from its
    // file (or bytes) when they were dropped; null when there are none.
    // Owned by the source, valid until the next call on it.
    virtual SDL_Surface* pixels(const Texture& texture) {
        (void)texture;
        return nullptr;
    }
    // Whether pixels() would hand them over at once: decoded, not waiting
    // for a worker. Sources without a decoding of their own always are.
    virtual bool pixelsReady(const Texture& texture) {
        (void)texture;
        return true;
    }
    // What the texture's picture covers, known once its pixels were had.
    virtual PictureCover cover(const Texture& texture) {
        (void)texture;
        return {};
    }
    // A renderer has its own copy now: the decoded pixels may go.
    virtual void uploaded(const Texture& texture) { (void)texture; }
    // Releases every texture no TextureRef holds any more.
    virtual void releaseUnused() {}
    // How many times releaseUnused() let textures go: renderers look for
    // copies to drop only when it moved.
    std::uint64_t releases() const { return releases_; }
    // Every texture that is loaded now.
    virtual std::vector<TextureRef> live() const { return {}; }
    // The loaded textures that a user holds (a node, an action), in the
    // order they were loaded: what a renderer may upload ahead of drawing.
    virtual std::vector<TextureRef> held() const { return live(); }
    // How many textures were loaded so far: renderers look for new ones to
    // upload ahead only when it moved.
    std::uint64_t loads() const { return loads_; }
    // Bytes of decoded pixels held now.
    virtual std::size_t pixelBytes() const { return 0; }

  protected:
    void noteRelease() { ++releases_; }
    void noteLoad() { ++loads_; }

  private:
    std::uint64_t releases_ = 0;
    std::uint64_t loads_ = 0;
};

// Sizes given directly, no pixels; used by tests of the scene graph.
class StaticImageSource : public ImageSource {
  public:
    void add(const std::string& file, int width, int height);
    TextureRef find(const std::string& file) override;
    // Sized from the PNG header.
    TextureRef addEncoded(const std::string& name,
                          const std::vector<unsigned char>& bytes) override;
    std::vector<TextureRef> live() const override;

  private:
    std::map<std::string, TextureRef> textures_;
};

}  // namespace engine
