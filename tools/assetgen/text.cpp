// The only pictures with words: the game's title, the title in eleven languages and the
// language buttons, each written in its own script.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/content.h"
#include "tools/assetgen/manifest.h"

namespace assetgen {
namespace {

// One row holds what a language needs for both of its pictures: writeText draws title on the large
// picture and name on the button, with the same font and direction. The font string gives family
// and weight but no size, because layoutFor sets that itself.
struct Language {
    const char* name;   // on the button, in the language itself
    const char* title;  // the game's title in that language
    const char* font;
    bool rtl;
};

// Numbers 1 to 11 as the game counts them; 6 and 7 are Italian and Portuguese.
// Each title is the game's name, "Happy Car Wash", in that language.
const Language kLanguages[11] = {
    {"العربية", "غسيل السيارات\nالسعيد", "Noto Sans Arabic Bold", true},
    {"中文", "快乐洗车", "Noto Sans CJK SC Bold", false},
    {"English", "Happy\nCar Wash", "Noto Sans Bold", false},
    {"Français", "Joyeux\nLavage Auto", "Noto Sans Bold", false},
    {"Deutsch", "Fröhliche\nAutowäsche", "Noto Sans Bold", false},
    {"Italiano", "Autolavaggio\nFelice", "Noto Sans Bold", false},
    {"Português", "Lava-Rápido\nFeliz", "Noto Sans Bold", false},
    {"日本語", "ハッピー\nせんしゃ", "Noto Sans CJK JP Bold", false},
    {"한국어", "행복한 세차", "Noto Sans CJK KR Bold", false},
    {"Русский", "Весёлая\nавтомойка", "Noto Sans Bold", false},
    {"Español", "Lavado de\nAutos Feliz", "Noto Sans Bold", false},
};

// Matched to kLanguages by position, so a language that moves in that table must take its colour
// with it.
const Rgb kButtonColours[11] = {rgb(0x34c759), rgb(0xf0433a), rgb(0x3fa9f5), rgb(0x9b5de5),
                                rgb(0xff9a1f), rgb(0x1fd1c1), rgb(0xff6fb5), rgb(0xf25f8a),
                                rgb(0x2d9bd8), rgb(0x5fb83a), rgb(0xffb000)};

// Lines of a title stand this far apart, baseline to baseline, in the font's size, in every
// script: by its own line height an Arabic font puts twice a Latin one's space between two
// lines, and the fitted title came out small.
constexpr double kLinePitch = 1.25;
constexpr double kFontSize = 100;

PangoLayout* layoutFor(cairo_t* cr, const std::string& s, const char* font, bool rtl) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font);
    pango_font_description_set_absolute_size(desc, kFontSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    // Arabic is laid out right to left and shaped by pango.
    if (rtl) pango_context_set_base_dir(pango_layout_get_context(layout), PANGO_DIRECTION_RTL);
    pango_layout_set_text(layout, s.c_str(), -1);
    return layout;
}

// One line of a title, centred on x = 0 with its baseline at `baseline`.
struct Line {
    PangoLayout* layout;
    double x, y;         // where the layout's top left goes
    PangoRectangle ink;  // in the layout's pixels
};

std::vector<Line> layLines(cairo_t* cr, const std::string& s, const char* font, bool rtl) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t end = std::min(s.find('\n', start), s.size());
        Line line{layoutFor(cr, s.substr(start, end - start), font, rtl), 0, 0, {}};
        PangoRectangle logical;
        pango_layout_get_pixel_extents(line.layout, &line.ink, &logical);
        const double baseline = double(pango_layout_get_baseline(line.layout)) / PANGO_SCALE;
        line.x = -logical.width / 2.0;
        line.y = double(lines.size()) * kLinePitch * kFontSize - baseline;
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Big friendly letters: a dark outline, a white rim and a warm gradient, fitted into
// the box (x, y, w, h).
void bigText(cairo_t* cr, const std::string& s, const char* font, bool rtl, double x, double y,
             double w, double h, Rgb top, Rgb bottom, double outline) {
    std::vector<Line> lines = layLines(cr, s, font, rtl);
    double left = 1e9, right = -1e9, up = 1e9, down = -1e9;
    for (const Line& l : lines) {
        left = std::min(left, l.x + l.ink.x), right = std::max(right, l.x + l.ink.x + l.ink.width);
        up = std::min(up, l.y + l.ink.y), down = std::max(down, l.y + l.ink.y + l.ink.height);
    }
    const double scale =
        std::min((w - outline * 2) / (right - left), (h - outline * 2) / (down - up));
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -(left + right) / 2, -(up + down) / 2);
    for (const Line& l : lines) {
        cairo_move_to(cr, l.x, l.y);
        pango_cairo_layout_path(cr, l.layout);
        g_object_unref(l.layout);
    }
    cairo_restore(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, outline * 2);
    cairo_stroke_preserve(cr);
    setColour(cr, rgb(0xffffff));
    cairo_set_line_width(cr, outline * 0.9);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y + h * 0.2, 0, y + h * 0.8);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void bubbles(cairo_t* cr, const double (*list)[3], int count) {
    for (int i = 0; i < count; ++i) {
        circle(cr, list[i][0], list[i][1], list[i][2]);
        cairo_set_source_rgba(cr, 0.85, 0.95, 1.0, 0.9);
        cairo_fill_preserve(cr);
        setColour(cr, rgb(0x3fa9f5));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        circle(cr, list[i][0] - list[i][2] * 0.35, list[i][1] - list[i][2] * 0.35,
               list[i][2] * 0.25);
        setColour(cr, rgb(0xffffff));
        cairo_fill(cr);
    }
}

// Painted from back to front: the stick hangs from the centre, the blades cover its top and the
// hub hides the point where they meet.
void pinwheel(cairo_t* cr, double x, double y, double r) {
    const Rgb blades[4] = {rgb(0xf0433a), rgb(0xffd21f), rgb(0x34c759), rgb(0x3fa9f5)};
    roundedRect(cr, x - 6, y, 12, r * 1.9, 6);
    fillStroke(cr, rgb(0x9a6236), 5);
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, i * M_PI / 2 + 0.3);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, r, 0);
        cairo_curve_to(cr, r, -r * 0.6, r * 0.4, -r, 0, -r * 0.05);
        cairo_close_path(cr);
        cairo_restore(cr);
        fillStroke(cr, blades[i], 5);
    }
    circle(cr, x, y, r * 0.14);
    fillStroke(cr, rgb(0xffffff), 4);
}

}  // namespace

// Files are numbered from 1 while the tables count from 0, hence i + 1 in both names.
void writeText(Output& out) {
    const double around[][3] = {
        {40, 60, 22}, {80, 230, 16}, {860, 50, 18}, {870, 240, 24}, {450, 24, 12}};
    for (int i = 0; i < 11; ++i) {
        const Language& l = kLanguages[i];
        Canvas title(900, 360);
        bubbles(title.cr(), around, 5);
        bigText(title.cr(), l.title, l.font, l.rtl, 50, 30, 800, 300, rgb(0xffe14d), rgb(0xff7a1a),
                12);
        out.png(formatName("Language_title_%d.png", i + 1), "title", title);

        Canvas button(kLanguageButtonW, kLanguageButtonH);
        cairo_t* cr = button.cr();
        // The darker copy lies 6 px lower and is painted first, so only its bottom edge shows, as
        // the button's thickness.
        roundedRect(cr, 8, 14, 284, 148, 44);
        setColour(cr, darker(kButtonColours[i], 0.35));
        cairo_fill(cr);
        roundedRect(cr, 8, 8, 284, 148, 44);
        fillStroke(cr, kButtonColours[i], 7);
        roundedRect(cr, 8, 8, 284, 148, 44);
        glossPath(cr, 0, 8, 0, 90, 0.4);
        bigText(cr, l.name, l.font, l.rtl, 26, 24, 248, 116, rgb(0xffffff), rgb(0xfff2c0), 6);
        out.png(formatName("Language_%d.png", i + 1), "title", button);
    }

    // The loading screen's title: the game's name, as on the English title, with a pinwheel.
    Canvas c(820, 320);
    const double dots[][3] = {{30, 250, 16}, {790, 60, 20}, {770, 270, 14}};
    bubbles(c.cr(), dots, 3);
    pinwheel(c.cr(), 110, 120, 80);
    // Two calls rather than one text with a line break, because each word has its own box,
    // gradient and outline width.
    bigText(c.cr(), "Happy", "Noto Sans Black", false, 200, 14, 600, 180, rgb(0xffe14d),
            rgb(0xff7a1a), 12);
    bigText(c.cr(), "Car Wash", "Noto Sans Black", false, 260, 190, 480, 116, rgb(0x9fe8ff),
            rgb(0x2d9bd8), 10);
    out.png("Loding_Tessaly_Title.png", "title", c);
}

}  // namespace assetgen
