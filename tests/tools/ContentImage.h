// A decoded content picture, with lookups in the game's canvas coordinates (y up) for a
// picture whose centre is placed at a given point.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "tools/assetgen/layout.h"

namespace content_test {

inline std::string assetPath(const std::string& name) {
    return std::string(PINWHEEL_ASSET_DIR) + "/" + name;
}

class Image {
  public:
    explicit Image(const std::string& name, const std::string& folder = PINWHEEL_ASSET_DIR)
        : surface_(cairo_image_surface_create_from_png((folder + "/" + name).c_str())) {}
    ~Image() { cairo_surface_destroy(surface_); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }

    // Premultiplied ARGB of pixel (x, y), y down; 0 outside the picture.
    uint32_t pixel(int x, int y) const {
        if (!ok() || x < 0 || y < 0 || x >= width() || y >= height()) return 0;
        const unsigned char* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    int alpha(int x, int y) const { return int(pixel(x, y) >> 24); }

    // Pixel under canvas point p when the picture's centre is placed at `at`.
    int xAt(assetgen::Pt at, assetgen::Pt p) const { return int(width() / 2.0 + p.x - at.x); }
    int yAt(assetgen::Pt at, assetgen::Pt p) const { return int(height() / 2.0 - (p.y - at.y)); }
    int alphaAt(assetgen::Pt at, assetgen::Pt p) const { return alpha(xAt(at, p), yAt(at, p)); }
    // Canvas point of pixel (x, y) for a picture centred at `at`.
    assetgen::Pt canvasPoint(assetgen::Pt at, double x, double y) const {
        return {at.x + x + 0.5 - width() / 2.0, at.y - (y + 0.5 - height() / 2.0)};
    }

  private:
    cairo_surface_t* surface_;
};

}  // namespace content_test
