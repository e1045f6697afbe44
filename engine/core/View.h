#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT };

// What the game asks of the drawing surface before the window exists.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24;
    int stencil = 8;
};

// The window the game draws into: its size in pixels, and the design canvas
// stretched over it (exact fit: no borders, no cropping).
class View {
  public:
    // Set by the app before the platform makes its window, read by the platform.
    static void setSurfaceAttributes(const SurfaceAttributes& attributes);
    static SurfaceAttributes getSurfaceAttributes();

    explicit View(const std::string& title = "", Size frameSize = kDesignSize)
        : title_(title), frameSize_(frameSize) {}
    virtual ~View() = default;
    const std::string& getTitle() const { return title_; }
    Size getFrameSize() const { return frameSize_; }
    void setFrameSize(Size size) { frameSize_ = size; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    // Window pixels (top-left origin) to design points (bottom-left origin).
    Vec2 viewToDesign(Vec2 pixel) const;
    Vec2 designToView(Vec2 point) const;

  private:
    std::string title_;
    Size frameSize_;
    Size designSize_ = kDesignSize;
};

}  // namespace engine
