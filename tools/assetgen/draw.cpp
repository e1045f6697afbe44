/*
 * Builds shapes and text as cairo paths, paints them on ARGB32 canvases, then encodes, writes and
 * tallies the finished pictures. The shape functions leave a path on the context for fillStroke or
 * glossPath to use up, while text paints by itself. Output encodes a canvas, writes the bytes, and
 * then records name, sizes and pixel differences under one mutex, so the slow work runs outside
 * the lock. When thumbnails are kept, a shrunken copy joins the records. report and
 * writeContactSheets read what has been gathered, so they belong after the last picture.
 */
#include "tools/assetgen/draw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace assetgen {

// Linear blend per channel: t = 0 gives a, t = 1 gives b. t is not clamped, so values outside 0 to
// 1 leave the range between the two colours. A channel of 0.2 mixed halfway to white gives 0.2 +
// 0.8 * 0.5 = 0.6.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darker(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

// The members are initialised in the order the class declares them, surface_ before cr_, and
// cairo_create needs the surface to exist. Swapping those declarations would break this. A new
// image surface starts fully transparent.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

// The canvas owns both handles, which is why it cannot be copied: two copies would release the
// same surface twice.
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Replaces the current transform instead of adding to it, so a second call does not pile up on the
// first. The flip is applied before the shift: with the centre at (100, 80), the point (10, 20)
// lands on pixel (110, 60).
void Canvas::centreYUp(double cx, double cy) {
    cairo_identity_matrix(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, 1, -1);
}

// Walks the corners in order and replaces each with a line to its first tangent point and an arc
// to its second; closing the path draws the last side. Neighbouring points must differ, because
// the vectors along the sides are divided by their lengths.
void roundedPolygon(cairo_t* cr, const std::vector<Pt>& p, double radius) {
    const size_t n = p.size();
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < n; ++i) {
        const Pt& a = p[(i + n - 1) % n];
        const Pt& b = p[i];
        const Pt& c = p[(i + 1) % n];
        double ux = a.x - b.x, uy = a.y - b.y, vx = c.x - b.x, vy = c.y - b.y;
        double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        ux /= lu, uy /= lu, vx /= lv, vy /= lv;
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
        // the clamp prevents that.
        double angle = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));
        // Tangent length for this radius, kept within half of each side.
        double t = radius / std::tan(angle / 2);
        // Two corners share each side, so neither may take more than half of it or their arcs
        // would overlap. On a square of side 10 with radius 8, t would be 8 and is cut to 5.
        t = std::min({t, lu / 2, lv / 2});
        // The radius is worked out again from the shortened t, so that the arc still touches both
        // sides. In the square above it becomes 5, which turns the shape into a circle.
        double r = t * std::tan(angle / 2);
        Pt p1 = {b.x + ux * t, b.y + uy * t};
        Pt p2 = {b.x + vx * t, b.y + vy * t};
        if (i == 0)
            cairo_move_to(cr, p1.x, p1.y);
        else
            cairo_line_to(cr, p1.x, p1.y);
        // Centre of the corner arc along the bisector.
        double bx = ux + vx, by = uy + vy, bl = std::hypot(bx, by);
        // A straight corner has opposite side vectors that cancel, so there is no bisector to
        // divide by; a zero radius leaves no arc to draw. Both cases go through the corner point
        // itself.
        if (bl < 1e-9 || r < 1e-6) {
            cairo_line_to(cr, b.x, b.y);
            continue;
        }
        // The tangent length and the radius are the legs of a right triangle whose hypotenuse runs
        // from the corner to the arc's centre: for t = r = 5 that is about 7.07.
        double d = std::sqrt(t * t + r * r);
        double cx = b.x + bx / bl * d, cy = b.y + by / bl * d;
        double a1 = std::atan2(p1.y - cy, p1.x - cx), a2 = std::atan2(p2.y - cy, p2.x - cx);
        // The sign tells which way the outline turns here, and so which arc direction is the short
        // way round. For the corner (10, 0) between (0, 0) and (10, 10) it is -1, and the angle
        // grows from -90 to 0 degrees. This lets inward corners, such as those of a star, round
        // correctly too.
        double cross = ux * vy - uy * vx;
        if (cross < 0)
            cairo_arc(cr, cx, cy, r, a1, a2);
        else
            cairo_arc_negative(cr, cx, cy, r, a1, a2);
    }
    cairo_close_path(cr);
}

// Draws four quarter arcs and no explicit sides, because cairo_arc first draws a line from the
// current point to the start of its arc.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side: 100 by 40 with radius 30 uses 20 and becomes a
    // pill.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// The new sub-path keeps cairo_arc from drawing a line from an earlier shape's current point to
// the start of the circle.
void circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Adds a unit circle under a stretched transform. The restore brings back the transform but leaves
// the path, so a later stroke is not stretched with the shape. Both radii must be non-zero, as
// cairo rejects a scale of zero.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Places points * 2 corners, outer and inner by turns, starting straight up in y-down coordinates.
// Five points give a corner every 36 degrees. The corner rounding follows the size: an outer
// radius of 50 rounds with 4.
void star(cairo_t* cr, double x, double y, double outer, double inner, int points, double turn) {
    std::vector<Pt> p;
    for (int i = 0; i < points * 2; ++i) {
        double a = -M_PI / 2 + turn + i * M_PI / points;
        double r = i % 2 ? inner : outer;
        p.push_back({x + r * std::cos(a), y + r * std::sin(a)});
    }
    roundedPolygon(cr, p, outer * 0.08);
}

// Runs from the bottom tip at y + 0.45 * s up the left lobe to the notch at y - 0.25 * s, then
// down the right. The right half repeats the left half's numbers with the x offsets negated, so a
// change to one needs the same change to the other.
void heart(cairo_t* cr, double x, double y, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, y + 0.45 * s);
    cairo_curve_to(cr, x - 0.55 * s, y + 0.05 * s, x - 0.62 * s, y - 0.42 * s, x - 0.28 * s,
                   y - 0.45 * s);
    cairo_curve_to(cr, x - 0.1 * s, y - 0.47 * s, x, y - 0.32 * s, x, y - 0.25 * s);
    cairo_curve_to(cr, x, y - 0.32 * s, x + 0.1 * s, y - 0.47 * s, x + 0.28 * s, y - 0.45 * s);
    cairo_curve_to(cr, x + 0.62 * s, y - 0.42 * s, x + 0.55 * s, y + 0.05 * s, x, y + 0.45 * s);
    cairo_close_path(cr);
}

void setColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Uses up the current path, so a caller that wants a gloss on the shape has to add the path again.
// The outline is centred on the edge, with half its width outside the shape.
void fillStroke(cairo_t* cr, Rgb fill, double line, Rgb ink) {
    setColour(cr, fill);
    if (line > 0) {
        cairo_fill_preserve(cr);
        setColour(cr, ink);
        cairo_save(cr);
        // Cairo applies the transform to the pen at stroke time, while the path is already fixed
        // in place. Resetting the transform therefore gives an outline `line` pixels wide at
        // whatever scale the shape was drawn, without moving it.
        cairo_identity_matrix(cr);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else {
        cairo_fill(cr);
    }
}

// Turns the path into a clip and paints the gradient through it, so the path is gone afterwards.
// Before (x0, y0) the shine stays at full alpha and beyond (x1, y1) it stays clear. The restore
// removes the clip.
void glossPath(cairo_t* cr, double x0, double y0, double x1, double y1, double alpha) {
    cairo_save(cr);
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// The caller owns the layout and must release it with g_object_unref. The direction comes from the
// letters themselves; rtl decides it for text without letters of a clear direction, such as digits
// alone.
static PangoLayout* makeLayout(cairo_t* cr, const std::string& utf8, const char* font, bool rtl) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_auto_dir(layout, TRUE);
    if (rtl) pango_context_set_base_dir(pango_layout_get_context(layout), PANGO_DIRECTION_RTL);
    pango_layout_set_text(layout, utf8.c_str(), -1);
    return layout;
}

// Reports the ink box, the tight box around the glyphs, and not the line box with its spacing. The
// outline that text can add is not counted.
void textSize(cairo_t* cr, const std::string& utf8, const char* font, double* w, double* h) {
    PangoLayout* layout = makeLayout(cr, utf8, font, false);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    *w = ink.width;
    *h = ink.height;
    g_object_unref(layout);
}

void text(cairo_t* cr, const std::string& utf8, const char* font, double x, double y, Rgb fill,
          double outline, Rgb ink, bool rtl) {
    PangoLayout* layout = makeLayout(cr, utf8, font, rtl);
    PangoRectangle inkRect, logical;
    pango_layout_get_pixel_extents(layout, &inkRect, &logical);
    cairo_save(cr);
    // The ink box seldom starts at the layout's origin, so its offset is taken off to centre what
    // is visible. With an offset of 2, a width of 40 and x = 100, the layout starts at 78 and the
    // glyphs cover 80 to 120.
    cairo_move_to(cr, x - inkRect.x - inkRect.width / 2.0, y - inkRect.y - inkRect.height / 2.0);
    pango_cairo_layout_path(cr, layout);
    if (outline > 0) {
        setColour(cr, ink);
        cairo_set_line_width(cr, outline);
        // The stroke comes before the fill so that the fill covers its inner half and the letters
        // keep their weight; an outline of 6 shows as 3. Unlike in fillStroke, this width follows
        // the current transform.
        cairo_stroke_preserve(cr);
    }
    setColour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
    g_object_unref(layout);
}

static cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string pngBytes(cairo_surface_t* surface) {
    std::string bytes;
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png_stream(surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("png encoding failed");
    return bytes;
}

Output::Output(std::string dir, bool keepThumbs, std::string fullDir)
    : dir_(std::move(dir)), fullDir_(std::move(fullDir)), keepThumbs_(keepThumbs) {}

// A stream that failed to open also fails the write, so the one test covers a missing folder as
// well. Folders are not created here.
static void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

static std::string kindOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? "other" : name.substr(dot + 1);
}

// Passes the size as its own yardstick, so such files count as no saving in report.
void Output::file(const std::string& name, const std::string& bytes) {
    if (!fullDir_.empty()) writeFile(fullDir_ + "/" + name, bytes);
    written(name, bytes, bytes.size(), nullptr, false);
}

// The file is written before the lock is taken, so threads do not wait for each other's disk work,
// and a write that throws leaves no record.
void Output::written(const std::string& name, const std::string& bytes, size_t fullBytes,
                     const Difference* difference, bool indexed) {
    writeFile(dir_ + "/" + name, bytes);
    std::lock_guard<std::mutex> lock(mutex_);
    written_.push_back(name);
    Tally& t = tallies_[kindOf(name)];
    ++t.files;
    t.bytes += bytes.size();
    t.fullBytes += fullBytes;
    t.indexed += indexed;
    // encodePng can leave the difference of a palette it turned down in its result. A PNG's
    // difference therefore counts only if the palette was used; a JPEG's counts in every case.
    if (difference && (indexed || kindOf(name) != "png")) t.differences.push_back(*difference);
}

void Output::png(const std::string& name, const std::string& group, const Canvas& canvas) {
    const Rgba picture = straightOf(canvas.surface());
    const EncodedPng encoded = encodePng(picture, effort_);
    // The second folder gets the unreduced picture under the same name, so the two folders can be
    // compared file by file.
    if (!fullDir_.empty()) writeFile(fullDir_ + "/" + name, encoded.plain);
    written(name, encoded.bytes, encoded.plain.size(), &encoded.difference, encoded.indexed);
    keep(name, group, canvas);
}

void Output::jpg(const std::string& name, const std::string& group, const Canvas& canvas) {
    // A JPEG keeps no transparency: a hole in the picture would be written black.
    cairo_surface_flush(canvas.surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    // The stride counts bytes, so the row is found on the byte pointer before the cast to pixels.
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if ((reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24) != 255)
                throw std::runtime_error(name + " is see-through at (" + std::to_string(x) + ", " +
                                         std::to_string(y) + ")");
    const EncodedJpeg encoded = encodeJpeg(straightOf(canvas.surface()));
    if (!fullDir_.empty()) writeFile(fullDir_ + "/" + name, encoded.bytes);
    written(name, encoded.bytes, encoded.bytes.size(), &encoded.difference, false);
    keep(name, group, canvas);
}

void Output::report() const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [kind, t] : tallies_) {
        std::printf("assetgen: %-5s %3d files %9zu bytes", kind.c_str(), t.files, t.bytes);
        // Kinds whose files equal their yardstick skip this part. The unsigned subtraction relies
        // on encodePng never returning more bytes than the plain picture: 400 written against 1000
        // gives 600 saved, 60%.
        if (t.fullBytes != t.bytes)
            std::printf(" (full RGBA %zu, %zu saved, %.0f%%; %d with a palette)", t.fullBytes,
                        t.fullBytes - t.bytes,
                        100.0 * double(t.fullBytes - t.bytes) / double(t.fullBytes), t.indexed);
        std::printf("\n");
        if (t.differences.empty()) continue;
        // The largest and the median over the pictures of each part of the measure.
        const std::vector<Difference>& differences = t.differences;
        // Sorts a copy of one part of the measure and returns its last and middle values; of four
        // values the middle is the third. It needs at least one difference, which the test above
        // ensures. The parts are sorted separately, so one printed line can mix different
        // pictures.
        auto spread = [&differences](auto part) {
            std::vector<double> v;
            for (const Difference& d : differences) v.push_back(part(d));
            std::sort(v.begin(), v.end());
            return std::make_pair(v.back(), v[v.size() / 2]);
        };
        const auto largest = spread([](const Difference& d) { return double(d.largest); });
        const auto area = spread([](const Difference& d) { return d.area; });
        const auto mean = spread([](const Difference& d) { return d.mean; });
        std::printf(
            "assetgen: %-5s against the drawn pictures, largest (median) in levels of 255: "
            "pixel %.0f (%.0f), 3x3 mean %.2f (%.2f), mean %.3f (%.3f)\n",
            kind.c_str(), largest.first, largest.second, area.first, area.second, mean.first,
            mean.second);
    }
}

// Returns a copy, so the caller can walk it without holding the lock. With several threads the
// order is that of finishing.
std::vector<std::string> Output::written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

void Output::keep(const std::string& name, const std::string& group, const Canvas& canvas) {
    if (!keepThumbs_) return;
    const double cell = 240;
    // Shrinks to fit a 240 pixel square and never enlarges: 1000 by 500 gets 0.24 and becomes 240
    // by 120. A strip of 2000 by 4 would round to height 0, hence the minimum of 1 below.
    double s = std::min(1.0, std::min(cell / canvas.width(), cell / canvas.height()));
    Thumb t{group,
            name,
            std::max(1, int(canvas.width() * s)),
            std::max(1, int(canvas.height() * s)),
            canvas.width(),
            canvas.height(),
            {}};
    Canvas small(t.w, t.h);
    cairo_scale(small.cr(), s, s);
    cairo_set_source_surface(small.cr(), canvas.surface(), 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(small.cr()), CAIRO_FILTER_GOOD);
    cairo_paint(small.cr());
    cairo_surface_flush(small.surface());
    const unsigned char* data = cairo_image_surface_get_data(small.surface());
    const int stride = cairo_image_surface_get_stride(small.surface());
    t.pixels.resize(size_t(t.w) * t.h * 4);
    for (int y = 0; y < t.h; ++y)
        std::copy(data + y * stride, data + y * stride + t.w * 4, t.pixels.begin() + y * t.w * 4);
    std::lock_guard<std::mutex> lock(mutex_);
    thumbs_.push_back(std::move(t));
}

// Writes one sheet per group, named after it. The lists point into thumbs_, and adding a thumb
// could move its elements, so call this once the pictures are done.
void Output::writeContactSheets(const std::string& dir) const {
    std::map<std::string, std::vector<const Thumb*>> groups;
    for (const Thumb& t : thumbs_) groups[t.group].push_back(&t);
    for (auto& [group, list] : groups) {
        // Natural order, so that "boy2" comes before "boy10".
        auto key = [](const std::string& name) {
            std::string k;
            for (size_t i = 0; i < name.size();) {
                size_t j = i;
                while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) ++j;
                if (j > i) {
                    // Pads a run of digits to eight places so that plain text order matches number
                    // order: "boy2" becomes "boy00000002" and sorts before "boy00000010". Longer
                    // runs stay as they are.
                    k += std::string(8 - std::min<size_t>(8, j - i), '0') + name.substr(i, j - i);
                    i = j;
                } else {
                    k += name[i++];
                }
            }
            return k;
        };
        std::sort(list.begin(), list.end(),
                  [&](const Thumb* a, const Thumb* b) { return key(a->name) < key(b->name); });
        const int cellW = 250, cellH = 270, columns = std::min<int>(6, int(list.size()));
        // Rounds up, so 14 pictures in 6 columns take (14 + 5) / 6 = 3 rows. A group exists only
        // through its first thumb, so columns is at least 1.
        const int rows = int(list.size() + columns - 1) / columns;
        Canvas sheet(cellW * columns, cellH * rows);
        cairo_t* cr = sheet.cr();
        cairo_set_source_rgb(cr, 0.55, 0.6, 0.65);
        cairo_paint(cr);
        for (size_t i = 0; i < list.size(); ++i) {
            const Thumb& t = *list[i];
            const int column = int(i) % columns, row = int(i) / columns;
            double x = column * cellW + (cellW - t.w) / 2.0;
            double y = row * cellH + 5 + (240 - t.h) / 2.0;
            // Checkerboard under the picture shows what is transparent.
            cairo_save(cr);
            // The clip trims the 10 pixel squares that would stick out past the thumb's right and
            // bottom edges.
            cairo_rectangle(cr, x, y, t.w, t.h);
            cairo_clip(cr);
            for (int cy = 0; cy < t.h; cy += 10)
                for (int cx = 0; cx < t.w; cx += 10) {
                    bool dark = ((cx + cy) / 10) % 2;
                    cairo_set_source_rgb(cr, dark ? 0.75 : 0.85, dark ? 0.75 : 0.85,
                                         dark ? 0.78 : 0.88);
                    cairo_rectangle(cr, x + cx, y + cy, 10, 10);
                    cairo_fill(cr);
                }
            // The surface borrows the thumb's pixels without copying them, and is only read from,
            // which is why the const_cast is acceptable. The pixels outlive it, as the restore
            // below drops the context's hold on it.
            cairo_surface_t* img =
                cairo_image_surface_create_for_data(const_cast<unsigned char*>(t.pixels.data()),
                                                    CAIRO_FORMAT_ARGB32, t.w, t.h, t.w * 4);
            cairo_set_source_surface(cr, img, x, y);
            cairo_paint(cr);
            cairo_surface_destroy(img);
            cairo_restore(cr);
            char label[160];
            // Shows the size of the original picture, not of the thumb. A long name is cut to fit
            // the buffer.
            std::snprintf(label, sizeof label, "%s %dx%d", t.name.c_str(), t.sourceW, t.sourceH);
            text(cr, label, "DejaVu Sans 9", column * cellW + cellW / 2.0, row * cellH + 258,
                 {0, 0, 0}, 0);
        }
        std::string bytes = pngBytes(sheet.surface());
        std::ofstream out(dir + "/" + group + ".png", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

}  // namespace assetgen
