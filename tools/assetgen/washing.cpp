// The washing tools, their working spot, the foam and the drops, and the particle effects
// with their textures.
//
// Sizes, in canvas pixels at the scale the game shows them:
// - hit mark "green_btn.png" 60x60 at scale 1.0. A bubble or drop that has not been reached
//   yet is at scale 0, so a point counts when it lies in the mark: within 30 px of the
//   finger's working spot on both axes. Wash points lie 40 to 100 px apart, so a sweep that
//   passes within a finger's width of a point reaches it, and two points are rarely taken
//   by one position of the finger: each point is soaped on its own.
// - bubble "wash_bubble.png" 72x72: swollen bubbles of neighbouring points touch, so a
//   soaped car is covered in foam.
// - drop "Water_Drop.png" 40x52: the dryer meets a grown drop when the mark's box touches
//   the drop's, up to 50 px across and 56 px up or down from its point.
// - tools: at the largest scale its pulse reaches (screens/ToolLayout.h: soap 0.6, shower 0.4,
//   dryer 0.6) no tool's box meets a neighbour's and each stays inside the screen, so a press
//   on a tool's picture picks that tool. Soap 150 px (75 at 0.5, 90 at 0.6),
//   shower 240x220 (72x66 at 0.3, 96x88 at 0.4), dryer 150x135 (75x68 at 0.5, 90x81 at 0.6);
//   the soap and the dryer are drawn on a larger design grid and scaled down. The shower head
//   and the dryer's nozzle point left, towards the working spot just beyond the picture's left
//   edge.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>

#include "tools/assetgen/content.h"
#include "tools/assetgen/layout.h"
#include "tools/assetgen/manifest.h"

namespace assetgen {
namespace {

// Draws the tool on its design grid of gridW x gridH, scaled to fit a picture of w x h and
// centred in it.
void toGrid(cairo_t* cr, int w, int h, double gridW, double gridH) {
    const double k = std::min(w / gridW, h / gridH);
    cairo_translate(cr, (w - gridW * k) / 2, (h - gridH * k) / 2);
    cairo_scale(cr, k, k);
}

void soap(Output& out) {
    Canvas c(150, 150);
    cairo_t* cr = c.cr();
    toGrid(cr, 150, 150, 170, 170);
    cairo_save(cr);
    cairo_rotate(cr, -0.18);
    cairo_translate(cr, -14, 16);
    roundedRect(cr, 22, 62, 130, 80, 30);
    fillStroke(cr, rgb(0xff8fc8), 8);
    roundedRect(cr, 34, 70, 106, 30, 15);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
    const double bubbles[][3] = {{52, 44, 22}, {88, 30, 16}, {120, 46, 20}, {142, 24, 11}};
    for (const auto& b : bubbles) {
        circle(cr, b[0], b[1], b[2]);
        fillStroke(cr, rgb(0xe8f7ff), 6);
        circle(cr, b[0] - b[2] * 0.35, b[1] - b[2] * 0.35, b[2] * 0.25);
        setColour(cr, rgb(0xffffff));
        cairo_fill(cr);
    }
    out.png("Dress_up_btn_4.png", "washing", c);
}

void shower(Output& out) {
    Canvas c(240, 220);
    cairo_t* cr = c.cr();
    // The head in the upper left, its face towards the working spot down and to the left.
    const Pt head{86, 78};
    // Handle from the lower right up to the head.
    cairo_move_to(cr, 212, 206);
    cairo_curve_to(cr, 190, 160, 150, 110, head.x + 34, head.y + 17);
    cairo_set_line_width(cr, 54);
    setColour(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 40);
    setColour(cr, rgb(0x3fa9f5));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 12);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, head.x, head.y);
    cairo_rotate(cr, 0.6);
    ellipse(cr, 0, 0, 68, 50);
    fillStroke(cr, rgb(0xd5dae3), 9);
    ellipse(cr, -7, 9, 50, 33);
    fillStroke(cr, rgb(0x9fd8ff), 6);
    for (int i = 0; i < 7; ++i) {
        double a = i * 2 * M_PI / 7;
        circle(cr, -7 + std::cos(a) * 28, 9 + std::sin(a) * 17, 4.5);
        setColour(cr, rgb(0x2d6fb7));
        cairo_fill(cr);
    }
    circle(cr, -7, 9, 4.5);
    cairo_fill(cr);
    cairo_restore(cr);
    out.png("Dress_up_btn_5.png", "washing", c);
}

void dryer(Output& out) {
    Canvas c(150, 135);
    cairo_t* cr = c.cr();
    // The grid's part from x 52 to 302 and y 12 to 237: a short nozzle, the fan and the handle.
    toGrid(cr, 150, 135, 250, 225);
    cairo_translate(cr, -52, -12);
    const Pt nozzle{60, 120};
    // Handle down from the body.
    roundedRect(cr, 190, 120, 62, 112, 26);
    fillStroke(cr, rgb(0xff6fb5), 8);
    // Body and nozzle pointing left, its mouth at the working spot.
    cairo_move_to(cr, nozzle.x + 8, nozzle.y - 30);
    cairo_line_to(cr, 112, 74);
    cairo_line_to(cr, 112, 166);
    cairo_line_to(cr, nozzle.x + 8, nozzle.y + 30);
    cairo_close_path(cr);
    fillStroke(cr, rgb(0xffd21f), 8);
    roundedRect(cr, nozzle.x + 2, nozzle.y - 34, 18, 68, 8);
    fillStroke(cr, rgb(0xff9a1f), 7);
    circle(cr, 206, 108, 92);
    fillStroke(cr, rgb(0xff6fb5), 8);
    circle(cr, 216, 108, 54);
    fillStroke(cr, rgb(0xffe1f0), 6);
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5;
        cairo_move_to(cr, 216, 108);
        cairo_line_to(cr, 216 + std::cos(a) * 42, 108 + std::sin(a) * 42);
    }
    setColour(cr, rgb(0xff6fb5));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    circle(cr, 216, 108, 12);
    fillStroke(cr, rgb(0xffd21f), 5);
    ellipse(cr, 172, 52, 28, 12);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
    out.png("Dress_up_btn_6.png", "washing", c);
}

void marks(Output& out) {
    Canvas mark(60, 60);
    circle(mark.cr(), 30, 30, 26);
    fillStroke(mark.cr(), rgb(0x34c759), 5);
    out.png("green_btn.png", "washing", mark);

    Canvas bubble(72, 72);
    cairo_t* cr = bubble.cr();
    const double foam[][3] = {{36, 40, 24}, {20, 30, 14}, {52, 26, 15}, {24, 54, 12}, {52, 54, 13}};
    for (const auto& b : foam) {
        circle(cr, b[0], b[1], b[2]);
        fillStroke(cr, rgb(0xf4fbff), 3, rgb(0x7fb8e6));
    }
    for (const auto& b : foam) {
        circle(cr, b[0] - b[2] * 0.35, b[1] - b[2] * 0.35, b[2] * 0.22);
        setColour(cr, rgb(0xffffff));
        cairo_fill(cr);
        cairo_arc(cr, b[0], b[1], b[2] * 0.7, 0.2 * M_PI, 0.7 * M_PI);
        cairo_set_source_rgba(cr, 0.45, 0.7, 1.0, 0.6);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    out.png("wash_bubble.png", "washing", bubble);

    Canvas drop(40, 52);
    cr = drop.cr();
    cairo_move_to(cr, 20, 4);
    cairo_curve_to(cr, 28, 18, 36, 26, 36, 34);
    cairo_curve_to(cr, 36, 44, 28, 49, 20, 49);
    cairo_curve_to(cr, 12, 49, 4, 44, 4, 34);
    cairo_curve_to(cr, 4, 26, 12, 18, 20, 4);
    cairo_close_path(cr);
    fillStroke(cr, rgb(0x5cc8ff), 4, rgb(0x1f5f9e));
    ellipse(cr, 14, 32, 4, 7);
    setColour(cr, rgb(0xffffff), 0.85);
    cairo_fill(cr);
    out.png("Water_Drop.png", "washing", drop);
}

// --- particle effects -------------------------------------------------------------

// A value and how far each particle may stray from it, either way.
struct Spread {
    double value = 0;
    double variance = 0;
};

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// One particle file's settings. The defaults are an endless gravity emitter
// with no gravity, spin, acceleration or spread, drawn with plain alpha
// blending; each effect sets what it needs by name.
struct EmitterDef {
    int maxParticles = 100;
    double duration = -1;  // seconds; -1: endless
    int emitterType = 0;   // 0: gravity
    Spread life;           // seconds
    Spread speed;          // points a second
    Spread angle;          // degrees, 90 straight up
    double gravityX = 0, gravityY = 0;
    double radialAccel = 0, tangentialAccel = 0;
    Spread startSize, endSize;  // points
    Spread startSpin, endSpin;  // degrees
    Rgba startColour{1, 1, 1, 1}, startColourVar;
    Rgba finishColour{1, 1, 1, 0}, finishColourVar;
    double sourceVarX = 0, sourceVarY = 0;  // points either way of the source
    int blendSrc = 770;                     // GL_SRC_ALPHA
    int blendDst = 771;                     // GL_ONE_MINUS_SRC_ALPHA
};

std::string plist(const EmitterDef& e, const char* texture) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    auto real = [&](const char* key, double v) {
        s << "\t<key>" << key << "</key>\n\t<real>" << v << "</real>\n";
    };
    auto integer = [&](const char* key, int v) {
        s << "\t<key>" << key << "</key>\n\t<integer>" << v << "</integer>\n";
    };
    real("angle", e.angle.value);
    real("angleVariance", e.angle.variance);
    integer("blendFuncDestination", e.blendDst);
    integer("blendFuncSource", e.blendSrc);
    real("duration", e.duration);
    integer("emitterType", e.emitterType);
    auto colour = [&](const std::string& key, const Rgba& c, const Rgba& var) {
        const struct {
            const char* name;
            double value, variance;
        } channels[] = {{"Red", c.r, var.r},
                        {"Green", c.g, var.g},
                        {"Blue", c.b, var.b},
                        {"Alpha", c.a, var.a}};
        for (const auto& channel : channels) {
            real((key + channel.name).c_str(), channel.value);
            real((key + "Variance" + channel.name).c_str(), channel.variance);
        }
    };
    colour("finishColor", e.finishColour, e.finishColourVar);
    real("finishParticleSize", e.endSize.value);
    real("finishParticleSizeVariance", e.endSize.variance);
    real("gravityx", e.gravityX);
    real("gravityy", e.gravityY);
    integer("maxParticles", e.maxParticles);
    real("maxRadius", 0);
    real("maxRadiusVariance", 0);
    real("minRadius", 0);
    real("particleLifespan", e.life.value);
    real("particleLifespanVariance", e.life.variance);
    real("radialAccelVariance", 0);
    real("radialAcceleration", e.radialAccel);
    real("rotatePerSecond", 0);
    real("rotatePerSecondVariance", 0);
    real("rotationEnd", e.endSpin.value);
    real("rotationEndVariance", e.endSpin.variance);
    real("rotationStart", e.startSpin.value);
    real("rotationStartVariance", e.startSpin.variance);
    real("sourcePositionVariancex", e.sourceVarX);
    real("sourcePositionVariancey", e.sourceVarY);
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("speed", e.speed.value);
    real("speedVariance", e.speed.variance);
    colour("startColor", e.startColour, e.startColourVar);
    real("startParticleSize", e.startSize.value);
    real("startParticleSizeVariance", e.startSize.variance);
    real("tangentialAccelVariance", 0);
    real("tangentialAcceleration", e.tangentialAccel);
    s << "\t<key>textureFileName</key>\n\t<string>" << texture << "</string>\n";
    s << "</dict>\n</plist>\n";
    return s.str();
}

void softDot(cairo_t* cr, double x, double y, double r, Rgb c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// Shine: a one-second burst of soft stars, added light.
void shineTexture(cairo_t* cr) {
    softDot(cr, 32, 32, 30, rgb(0xffffff));
    star(cr, 32, 32, 30, 8, 4);
    setColour(cr, rgb(0xffffff));
    cairo_fill(cr);
}

EmitterDef shineEmitter() {
    EmitterDef e;
    e.maxParticles = 90;
    e.duration = 0.25;
    e.life = {0.8, 0.3};
    e.speed = {280, 90};
    e.angle = {90, 360};
    e.startSize = {56, 20};
    e.endSize = {10, 4};
    e.startSpin = {0, 90};
    e.endSpin = {180, 90};
    e.startColour = {1, 0.95, 0.6, 1};
    e.startColourVar = {0, 0.05, 0.3, 0};
    e.finishColour = {1, 0.8, 0.3, 0};
    e.sourceVarX = 20;
    e.sourceVarY = 20;
    e.blendDst = 1;  // GL_ONE: added light
    return e;
}

// Shower: an endless spray of drops falling down and to the left.
void dropTexture(cairo_t* cr) {
    circle(cr, 16, 17, 11);
    fillStroke(cr, rgb(0xb8e6ff), 0);
    circle(cr, 12, 13, 4);
    setColour(cr, rgb(0xffffff));
    cairo_fill(cr);
}

EmitterDef showerEmitter() {
    EmitterDef e;
    e.maxParticles = 220;
    e.life = {0.55, 0.1};
    e.speed = {240, 50};
    e.angle = {245, 14};
    e.gravityY = -700;
    e.startSize = {20, 6};
    e.endSize = {12, 4};
    e.startColour = {0.55, 0.85, 1, 0.95};
    e.startColourVar = {0.1, 0.1, 0, 0.05};
    e.finishColour = {0.4, 0.7, 1, 0.2};
    e.finishColourVar = {0, 0, 0, 0.1};
    e.sourceVarX = 10;
    e.sourceVarY = 6;
    return e;
}

// Dryer: endless warm puffs blown to the left.
void puffTexture(cairo_t* cr) {
    softDot(cr, 32, 32, 31, rgb(0xfff1d6));
}

EmitterDef dryerEmitter() {
    EmitterDef e;
    e.maxParticles = 70;
    e.life = {0.9, 0.2};
    e.speed = {170, 30};
    e.angle = {180, 18};
    e.gravityY = 30;
    e.startSize = {30, 8};
    e.endSize = {90, 20};
    e.startSpin = {0, 180};
    e.endSpin = {90, 90};
    e.startColour = {1, 0.75, 0.45, 0.55};
    e.startColourVar = {0, 0.1, 0.1, 0.1};
    e.finishColour = {1, 0.9, 0.7, 0};
    e.sourceVarX = 4;
    e.sourceVarY = 10;
    return e;
}

// Diamonds: a one-shot burst of sparkling gems that fall back.
void gemTexture(cairo_t* cr) {
    std::vector<Pt> gem = {{10, 17}, {17, 8}, {31, 8}, {38, 17}, {24, 42}};
    roundedPolygon(cr, gem, 2);
    fillStroke(cr, rgb(0x7fe8ff), 3, rgb(0x1f6f9e));
    cairo_move_to(cr, 10, 17);
    cairo_line_to(cr, 38, 17);
    cairo_move_to(cr, 19, 17);
    cairo_line_to(cr, 24, 42);
    cairo_line_to(cr, 29, 17);
    setColour(cr, rgb(0x1f6f9e));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

EmitterDef diamondsEmitter() {
    EmitterDef e;
    e.maxParticles = 70;
    e.duration = 0.2;
    e.life = {1.3, 0.3};
    e.speed = {330, 110};
    e.angle = {90, 360};
    e.gravityY = -380;
    e.startSize = {40, 12};
    e.endSize = {24, 8};
    e.startSpin = {0, 180};
    e.endSpin = {360, 180};
    e.startColourVar = {0.3, 0.3, 0, 0};
    e.sourceVarX = 30;
    e.sourceVarY = 30;
    return e;
}

// One row an effect, in the order of particleFiles(): its texture, drawn on a square
// picture of `size` pixels, and its emitter.
struct Effect {
    int size;
    void (*texture)(cairo_t* cr);
    EmitterDef (*emitter)();
};
const Effect kEffects[] = {
    {64, shineTexture, shineEmitter},
    {32, dropTexture, showerEmitter},
    {64, puffTexture, dryerEmitter},
    {48, gemTexture, diamondsEmitter},
};

}  // namespace

void writeWashing(Output& out) {
    soap(out);
    shower(out);
    dryer(out);
    marks(out);
}

void writeParticles(Output& out) {
    const std::vector<ParticleFile>& files = particleFiles();
    for (size_t i = 0; i < std::size(kEffects); ++i) {
        const Effect& effect = kEffects[i];
        Canvas c(effect.size, effect.size);
        effect.texture(c.cr());
        out.png(files.at(i).texture, "effects", c);
        out.file(files.at(i).plist, plist(effect.emitter(), files.at(i).texture));
    }
}

}  // namespace assetgen
