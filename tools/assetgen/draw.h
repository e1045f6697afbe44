// Small drawing kit over cairo: one style for the whole game (thick dark outlines, rounded
// shapes, bright colours) and the writers for the finished pictures.
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/assetgen/encode.h"
#include "tools/assetgen/layout.h"

namespace assetgen {

struct Rgb {
    double r, g, b;
};

constexpr Rgb rgb(int hex) {
    return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);  // towards white
Rgb darker(Rgb c, double t);   // towards black

constexpr Rgb kInk = rgb(0x2b2140);  // the outline colour of every picture
constexpr double kLine = 6;          // outline width of large pictures

// One picture being drawn: an ARGB surface and its context.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Puts the origin at (cx, cy) of the picture with y pointing up, as on the game's canvas.
    void centreYUp(double cx, double cy);

  private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Shapes add a path; fillStroke paints it.
void roundedPolygon(cairo_t* cr, const std::vector<Pt>& points, double radius);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double x, double y, double r);
void ellipse(cairo_t* cr, double x, double y, double rx, double ry);
void star(cairo_t* cr, double x, double y, double outer, double inner, int points, double turn = 0);
void heart(cairo_t* cr, double x, double y, double size);  // y-down picture coordinates

void setColour(cairo_t* cr, Rgb c, double alpha = 1);
void fillStroke(cairo_t* cr, Rgb fill, double line = kLine, Rgb ink = kInk);
// A soft white shine along the upper left of the current path, kept inside it.
void glossPath(cairo_t* cr, double x0, double y0, double x1, double y1, double alpha = 0.35);

// Text through pango, centred at (x, y) in picture coordinates, with an outline.
void text(cairo_t* cr, const std::string& utf8, const char* font, double x, double y, Rgb fill,
          double outline, Rgb ink = kInk, bool rtl = false);
// Pixel size of the text as it would be drawn.
void textSize(cairo_t* cr, const std::string& utf8, const char* font, double* w, double* h);

// Collects every written file and, on request, a small copy of each picture for the
// contact sheets and a second content folder with every picture as drawn (full RGBA, the
// other files as written), for the content tests. Safe to call from several threads.
class Output {
  public:
    Output(std::string dir, bool keepThumbs, std::string fullDir = "");
    // Fast deflate, for trials; the build writes the best.
    void setDeflate(Deflate effort) { effort_ = effort; }
    void png(const std::string& name, const std::string& group, const Canvas& canvas);
    void jpg(const std::string& name, const std::string& group, const Canvas& canvas);
    void file(const std::string& name, const std::string& bytes);
    std::vector<std::string> written() const;
    void writeContactSheets(const std::string& dir) const;
    const std::string& dir() const { return dir_; }
    // Bytes written against the full pictures, by kind, and the palette pictures' measure.
    void report() const;

  private:
    struct Thumb {
        std::string group, name;
        int w, h, sourceW, sourceH;
        std::vector<unsigned char> pixels;  // ARGB32, stride w * 4
    };
    struct Tally {
        int files = 0, indexed = 0;
        size_t bytes = 0, fullBytes = 0;
        std::vector<Difference> differences;  // of the palette pictures and the JPEGs
    };
    void keep(const std::string& name, const std::string& group, const Canvas& canvas);
    void written(const std::string& name, const std::string& bytes, size_t fullBytes,
                 const Difference* difference, bool indexed);

    std::string dir_, fullDir_;
    bool keepThumbs_;
    Deflate effort_ = Deflate::Best;
    mutable std::mutex mutex_;
    std::vector<std::string> written_;
    std::map<std::string, Tally> tallies_;
    std::vector<Thumb> thumbs_;
};

std::string pngBytes(cairo_surface_t* surface);

}  // namespace assetgen
