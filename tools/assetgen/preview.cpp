// Review pictures: the finished files put together roughly as the screens place them, so a
// person can judge sizes and colours side by side. Written only with --contact-sheets.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>  // needs size_t and FILE declared first
// clang-format on

#include <string>

#include "tools/assetgen/cars.h"
#include "tools/assetgen/content.h"
#include "tools/assetgen/manifest.h"

namespace assetgen {
namespace {

// Decodes a JPEG row by row into a new cairo image surface that the caller must destroy. A file
// that cannot be opened gives null.
cairo_surface_t* loadJpeg(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before jpeg_create_decompress, which already reports
    // through it. The standard one prints a fatal error and ends the program, so no call below
    // returns a failure to handle.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    // Must stand between reading the header, which sets the default output format, and starting
    // the decompression, which fixes it. The row buffer below counts on the three bytes a pixel
    // that this asks for.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output size is filled in by jpeg_start_decompress, so it cannot be read earlier.
    const int w = int(info.output_width), h = int(info.output_height);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // libjpeg packs three bytes a pixel, while the surface takes four and pads its rows to cairo's
    // stride, so each row is decoded here and then repacked.
    std::vector<unsigned char> row(size_t(w) * 3);
    while (int(info.output_scanline) < h) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on; that also
        // ends the loop.
        const int y = int(info.output_scanline);
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&info, &r, 1);
        uint32_t* out = reinterpret_cast<uint32_t*>(data + y * stride);
        // Cairo's RGB24 pixel is one native 32-bit word with red above green above blue, whatever
        // the byte order: bytes 0x10, 0x20, 0x30 become 0xff102030.
        for (int x = 0; x < w; ++x)
            out[x] = 0xff000000u | row[x * 3] << 16 | row[x * 3 + 1] << 8 | row[x * 3 + 2];
    }
    // The pixels were written straight to memory, so cairo must be told before it draws from the
    // surface.
    cairo_surface_mark_dirty(s);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    return s;
}

// One preview being put together: pictures are painted straight onto a single canvas, so the order
// of the put calls is the layering, with later ones on top.
class Screen {
  public:
    // The game clears its screen to black: a hole in a background shows here as it does there.
    Screen(const std::string& assets) : assets_(assets), canvas_(kScreenW, kScreenH) {
        cairo_set_source_rgb(canvas_.cr(), 0, 0, 0);
        cairo_paint(canvas_.cr());
    }
    // Draws a file with its anchor at canvas point (x, y), y up, as the game would.
    void put(const std::string& name, double x, double y, double scale = 1, double ax = 0.5,
             double ay = 0.5, double alpha = 1) {
        const std::string path = assets_ + "/" + name;
        // The length test keeps size() - 4 from wrapping round on a short name. Whatever does not
        // end in exactly ".jpg" is read as PNG.
        cairo_surface_t* s = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0
                                 ? loadJpeg(path)
                                 : cairo_image_surface_create_from_png(path.c_str());
        // A JPEG that could not be opened is left out of the preview.
        if (!s) return;
        const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        cairo_t* cr = canvas_.cr();
        cairo_save(cr);
        // Moving to the anchor before scaling makes the picture grow about its anchor. The height
        // is subtracted because cairo's y runs down.
        cairo_translate(cr, x, kScreenH - y);
        cairo_scale(cr, scale, scale);
        // Offsets are in the picture's own pixels, with ay measured from its bottom: ay 0 puts the
        // top edge at -h, so the picture stands on the point, and 0.5 centres it.
        cairo_set_source_surface(cr, s, -w * ax, -h * (1 - ay));
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        cairo_surface_destroy(s);
    }
    void save(const std::string& path) {
        std::string bytes = pngBytes(canvas_.surface());
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }

  private:
    std::string assets_;
    Canvas canvas_;
};

}  // namespace

// Reads the finished pictures back from the assets folder, so it can run only once they are
// written. Each preview has its own Screen and is composed from back to front.
void writeScreenPreviews(const std::string& assets, const std::string& dir) {
    {
        Screen s(assets);
        s.put("Loading_Background.png", 512, 384);
        s.put("Cloud-1.png", 900, 510);
        s.put("Cloud-2.png", 200, 622.5);
        s.put("Cloud-3.png", 700, 712.5);
        // With ay 0 the y given is where the tree's foot stands, not its middle.
        s.put("Tree-1.png", 336.29, 81.37, 1, 0.5, 0);
        s.put("Tree-2.png", 529.30, 101.59, 1, 0.5, 0);
        s.put("Tree-3.png", 705.02, 100.09, 1, 0.5, 0);
        s.put("Bird-1.png", 300, 488);
        s.put("Bird-3.png", 600, 560);
        s.put("Loding_Tessaly_Title.png", 512, 600);
        s.put("Loading-2.png", 512, 360);
        s.put("boy3.png", 856.77, 172.91);
        s.put("girl6.png", 180.55, 172.91);
        s.save(dir + "/screen_loading.png");
    }
    {
        Screen s(assets);
        s.put("main-scrn_BG.jpg", 512, 384);
        s.put("Language_title_3.png", 512, 600, 0.7);
        s.put("Level_screen_car_5.png", 512, 230);
        s.put("Main_scren_Play.png", 510, 220, 0.8);
        s.put("Multi_Button.png", 60, 90);
        s.put("Setting_Setting.png", 920, 680);
        s.save(dir + "/screen_main.png");
    }
    {
        Screen s(assets);
        s.put("main-scrn_BG.jpg", 512, 384);
        s.put("black_bg.png", 512, 384);
        s.put("popup.png", 512, 384);
        // File numbers start at 1 and the table at 0, so Language_1.png goes to (310, 650). Drawn
        // at the peak of the pulse, where the gaps are tightest: 300 * 0.6 = 180 wide in columns
        // 200 apart leaves 20.
        for (size_t i = 0; i < kLanguageButtons.size(); ++i)
            s.put(formatName("Language_%d.png", int(i) + 1), kLanguageButtons[i].x,
                  kLanguageButtons[i].y, kLanguagePeakScale);
        s.put("PopUp_Close.png", kPopupClose.x, kPopupClose.y);
        s.save(dir + "/screen_language.png");
    }
    {
        Screen s(assets);
        s.put("level_screen_bg.jpg", 512, 384, 1.3);
        s.put("Level_screen_car_2.png", 512, 284);
        // The scale and anchor repeat the defaults only to reach alpha, the last parameter: 150 /
        // 255 is about 0.59.
        s.put("dust_car_2.png", 512, 284, 1, 0.5, 0.5, 150 / 255.0);
        s.put("Getfree.png", 512, 284);
        s.put("Setting_Home.png", 85, 695);
        s.put("next_level.png", 930, 406);
        s.put("prev_level.png", 90, 406, 1, 0.5, 0.5, 150 / 255.0);
        s.put("Setting_Setting.png", 900, 720);
        s.save(dir + "/screen_level.png");
    }
    for (int car : {1, 7}) {
        const CarLayout& p = layoutOf(car);
        Screen s(assets);
        s.put("level_screen_bg.jpg", 512, 384);
        s.put(formatName("Level_screen_car_%d.png", car), p.washBay.body.x, p.washBay.body.y);
        s.put(formatName("carcolor_%d_btn_3_decorate_%d.png", car, p.ownPaint), p.washBay.paint.x,
              p.washBay.paint.y);
        s.put(formatName("cartire_%d_btn_1_decorate_1.png", car), p.washBay.tyre.x,
              p.washBay.tyre.y);
        s.put(formatName("dust_%d-2.png", car), p.washBay.dust.x, p.washBay.dust.y, 1, 0.5, 0.5,
              150 / 255.0);
        const std::vector<Pt>& points = washPoints(car);
        // Every second wash point gets a bubble (0, 2, 4 and so on), which leaves point 1 free for
        // the water drop below.
        for (size_t k = 0; k < points.size(); k += 2)
            s.put("wash_bubble.png", points[k].x, points[k].y);
        s.put("Water_Drop.png", points[1].x, points[1].y);
        // All the stands go down before any tool, so no stand can cover a neighbour's tool.
        for (const washbay::WashingTool& tool : washbay::kWashingTools)
            s.put(tool.stand.file, tool.standAt.x, tool.standAt.y);
        for (const washbay::WashingTool& tool : washbay::kWashingTools)
            s.put(tool.picture.file, tool.at.x, tool.at.y, tool.rest.value);
        // The hit marks are invisible in the game: shown faintly here to judge their reach.
        for (const washbay::WashingTool& tool : washbay::kWashingTools)
            s.put(washbay::kHitMarkPicture, tool.hitMarkAt.x, tool.hitMarkAt.y, 1, 0.5, 0.5, 0.4);
        s.put("Setting_Setting.png", 800, 650);
        s.save(dir + formatName("/screen_bay_%d.png", car));
    }
    {
        const CarLayout& p = layoutOf(6);
        Screen s(assets);
        s.put("level_screen_bg.jpg", 512, 384);
        s.put("Level_screen_car_6.png", p.washBay.body.x, p.washBay.body.y);
        s.put("carcolor_6_btn_3_decorate_4.png", p.washBay.paint.x, p.washBay.paint.y);
        s.put("cartire_6_btn_1_decorate_7.png", p.washBay.tyre.x, p.washBay.tyre.y);
        s.put("carstiker_1_btn_2_decorate_3.png", p.washBay.sticker.x, p.washBay.sticker.y);
        for (const washbay::CategoryButton& button : washbay::kCategoryButtons) {
            s.put(button.stand.file, button.standAt.x, button.standAt.y);
            s.put(button.picture.file, button.at.x, button.at.y, button.settled.value);
        }
        // Ten pictures 100 apart, with centres from x = 70 to 70 + 100 * 9 = 970.
        for (int n = 1; n <= 10; ++n)
            s.put(formatName("car_1_btn_1_decorate_%d.png", n), 70 + 100 * (n - 1), 80, 0.8);
        s.put("Setting_Close_new.png", 945, 700, 0.5);
        s.put("Next-Button.png", 512, 630);
        s.save(dir + "/screen_decorate.png");
    }
    {
        // Drive-in half way and drive-off half way, both on the road.
        Screen s(assets);
        s.put("road.jpg", 512, 384);
        const CarLayout& a = layoutOf(4);
        // One shift is added to the x of every part, so the car moves along the road in one piece;
        // a part left without it would stay behind.
        const double dx = 962;
        s.put("Level_screen_car_4.png", a.driveIn.body.x + dx, a.driveIn.body.y);
        s.put("car_1_btn_1_decorate_1.png", a.driveIn.rearWheel.x + dx, a.driveIn.rearWheel.y);
        s.put("car_1_btn_1_decorate_1.png", a.driveIn.frontWheel.x + dx, a.driveIn.frontWheel.y);
        s.put("dust_4-2.png", a.driveIn.dust.x + dx, a.driveIn.dust.y, 1, 0.5, 0.5, 150 / 255.0);
        s.save(dir + "/screen_drive_in.png");
        Screen t(assets);
        t.put("road.jpg", 512, 384);
        const CarLayout& b = layoutOf(8);
        const double ex = 1000;
        t.put("carcolor_8_btn_3_decorate_6.png", b.driveOff.paint.x + ex, b.driveOff.paint.y);
        // The sticker's place is worked out from the layout by a function rather than read from a
        // field, and still needs the same shift as the other parts.
        const Pt sticker = cars::driveOffSticker(b);
        t.put("carstiker_1_btn_2_decorate_2.png", sticker.x + ex, sticker.y);
        t.put("car_1_btn_1_decorate_10.png", b.driveOff.rearWheel.x + ex, b.driveOff.rearWheel.y);
        t.put("car_1_btn_1_decorate_10.png", b.driveOff.frontWheel.x + ex, b.driveOff.frontWheel.y);
        t.save(dir + "/screen_drive_off.png");
    }
}

}  // namespace assetgen
