// Backgrounds, the promotion tiles and the loading screen's figures.
#include <cmath>
#include <random>

#include "tools/assetgen/content.h"
#include "tools/assetgen/manifest.h"

namespace assetgen {
namespace {

// Paints the app's still pictures and loading-screen frames with cairo. Small helpers take a cairo
// context and either add shapes to its path or paint them, with coordinates in picture points. The
// picture functions make a Canvas, paint it from back to front, so later shapes cover earlier
// ones, and hand it to Output under its file name and group. writeBackgrounds and
// writeLoadingScreen are the entry points. Scattered flowers and tufts come from seeds given in
// the code, so a rerun with the same standard library puts them in the same places.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double x0 = 0,
                      double w = kScreenW) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x0, y0, w, y1 - y0);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A sky that fades from top to bottom colour down to y and keeps the bottom colour below it,
// so wherever the ground leaves a gap the sky shows, not the screen's black.
void sky(cairo_t* cr, double y, Rgb top, Rgb bottom) {
    verticalGradient(cr, 0, y, top, bottom);
    cairo_rectangle(cr, 0, y, kScreenW, kScreenH - y);
    setColour(cr, bottom);
    cairo_fill(cr);
}

// Adds five overlapping circles to the path and paints nothing, so the caller can fill or clip
// with it. Offsets and radii scale with s: the shape reaches 0.87 s left, 0.92 s right, 0.64 s
// above and 0.55 s below (x, y). The overlaps need the winding fill rule; even-odd would punch
// holes in them.
void cloudShape(cairo_t* cr, double x, double y, double s) {
    const double puffs[][3] = {{-0.55, 0.1, 0.32},
                               {-0.2, -0.12, 0.42},
                               {0.25, -0.18, 0.46},
                               {0.6, 0.08, 0.32},
                               {0.05, 0.15, 0.4}};
    for (const auto& p : puffs) circle(cr, x + p[0] * s, y + p[1] * s, p[2] * s);
}

void cloud(cairo_t* cr, double x, double y, double s, double alpha = 1) {
    // The puffs go into a group first, so alpha fades the finished white shape as one layer.
    cairo_push_group(cr);
    cloudShape(cr, x, y, s);
    setColour(cr, rgb(0xffffff));
    cairo_fill(cr);
    cloudShape(cr, x, y + s * 0.08, s * 0.92);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    // A faint blue belly gives the puffs some body.
    cairo_save(cr);
    cloudShape(cr, x, y, s);
    // Without the clip, cairo_paint below would tint the whole picture; the save and restore
    // around it lift the clip again.
    cairo_clip(cr);
    // The tint is clear at y and strongest 0.6 s lower; for y 90 and s 100 it grows from 90 to
    // 150. Beyond that cairo repeats the end colour.
    cairo_pattern_t* belly = cairo_pattern_create_linear(0, y, 0, y + s * 0.6);
    cairo_pattern_add_color_stop_rgba(belly, 0, 0.75, 0.86, 1.0, 0);
    // This is painted outside the group, so alpha has to be multiplied in by hand: a cloud at 0.9
    // gets a belly of 0.72.
    cairo_pattern_add_color_stop_rgba(belly, 1, 0.75, 0.86, 1.0, 0.8 * alpha);
    cairo_set_source(cr, belly);
    cairo_paint(cr);
    cairo_pattern_destroy(belly);
    cairo_restore(cr);
}

// Fills everything below a wavy crest. The two sine weights add up to 1, so the crest stays within
// amplitude of y: y 505 with amplitude 40 keeps it between 465 and 545. The phase slides the waves
// sideways so that two ranges differ.
void hills(cairo_t* cr, double y, double amplitude, Rgb colour, double phase, bool outline) {
    // The shape starts left of the picture and closes at 778, which keeps its side and bottom
    // outlines out of view.
    cairo_move_to(cr, -10, 778);
    cairo_line_to(cr, -10, y);
    for (int x = 0; x <= 1040; x += 16)
        cairo_line_to(cr, x,
                      y - amplitude * (0.6 * std::sin(x / 160.0 + phase) +
                                       0.4 * std::sin(x / 71.0 + phase * 2)));
    cairo_line_to(cr, 1040, 778);
    cairo_close_path(cr);
    fillStroke(cr, colour, outline ? 5 : 0);
}

// Twelve rays, 30 degrees apart, are collected in one path and stroked together, then the disc is
// drawn. Rays run from 1.25 r to 1.6 r, so a sun of radius 60 has rays from 75 to 96 and a gap
// around the disc.
void sun(cairo_t* cr, double x, double y, double r) {
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, x + std::cos(a) * r * 1.25, y + std::sin(a) * r * 1.25);
        cairo_line_to(cr, x + std::cos(a) * r * 1.6, y + std::sin(a) * r * 1.6);
    }
    setColour(cr, rgb(0xffd21f));
    cairo_set_line_width(cr, r * 0.18);
    cairo_stroke(cr);
    circle(cr, x, y, r);
    fillStroke(cr, rgb(0xffe14d), 5, rgb(0xf0a020));
}

// Scatters 40 flowers with their centres between y0 and y1; petals reach 9 points further out. The
// four petal colours take turns, ten flowers each.
void flowers(cairo_t* cr, double y0, double y1, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(0, 1);
    const Rgb petals[4] = {rgb(0xffffff), rgb(0xff6fb5), rgb(0xffd21f), rgb(0x9b5de5)};
    for (int i = 0; i < 40; ++i) {
        // Each flower draws x first and then y from the same generator. Swapping the two, or
        // adding a draw between them, moves the flowers that follow.
        double x = u(random) * kScreenW, y = y0 + u(random) * (y1 - y0);
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * M_PI / 5;
            circle(cr, x + std::cos(a) * 5, y + std::sin(a) * 5, 4);
        }
        // The five petals are one path and get one fill; the centre comes afterwards, so it lies
        // on top of them.
        setColour(cr, petals[i % 4]);
        cairo_fill(cr);
        circle(cr, x, y, 3);
        setColour(cr, rgb(0xff9a1f));
        cairo_fill(cr);
    }
}

// Draws a tree upwards from the foot of its trunk at (footX, footY). Kind 2 is a pine and returns
// early; the other kinds share a round crown, where 1 has a darker green and 3 gets apples.
void tree(cairo_t* cr, double footX, double footY, double height, int kind) {
    const double trunkH = height * 0.38;
    roundedRect(cr, footX - 14, footY - trunkH - 10, 28, trunkH + 10, 10);
    fillStroke(cr, rgb(0x9a6236), 5);
    const double top = footY - height;
    if (kind == 2) {  // pine
        for (int i = 0; i < 3; ++i) {
            // Here w is half the width of a tier. For a height of 200 the tiers are 84, 66 and 48
            // to each side, with bases 60.8, 100.8 and 140.8 above the foot. They are drawn from
            // the bottom up, so each overlaps the one below.
            double w = height * (0.42 - i * 0.09), y = footY - trunkH * 0.8 - i * height * 0.2;
            std::vector<Pt> tri = {{footX - w, y}, {footX, y - height * 0.36}, {footX + w, y}};
            roundedPolygon(cr, tri, 12);
            fillStroke(cr, mix(rgb(0x1f9e4a), rgb(0x34c759), i * 0.3), 5);
        }
        return;
    }
    const double r = height * 0.3;
    const double cy = top + r;
    cairo_new_path(cr);
    circle(cr, footX - r * 0.55, cy + r * 0.45, r * 0.75);
    circle(cr, footX + r * 0.55, cy + r * 0.45, r * 0.75);
    circle(cr, footX, cy, r);
    // The three circles are stroked before they are filled. The fill then hides the inner half of
    // the line and the seams where circles cross, leaving a 5 point outline around the whole
    // crown. Filling first would show the seams.
    setColour(cr, kInk);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    setColour(cr, kind == 1 ? rgb(0x34c759) : rgb(0x5fd35f));
    cairo_fill(cr);
    circle(cr, footX - r * 0.35, cy - r * 0.35, r * 0.28);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    if (kind == 3) {  // apples
        // Apple positions are in units of r from the centre of the crown, so they move with the
        // size of the tree.
        const double apples[][2] = {{-0.5, 0.4}, {0.3, 0.1}, {0.6, 0.6}, {-0.1, 0.7}, {-0.2, -0.3}};
        for (const auto& a : apples) {
            circle(cr, footX + a[0] * r, cy + a[1] * r, r * 0.13);
            fillStroke(cr, rgb(0xf0433a), 3);
        }
    }
}

// Each tuft has three blades rooted at the same height, up to 60 below y, with the middle one 4
// points taller. All 30 go into one path and share a single stroke at the end.
void grassTufts(cairo_t* cr, double y, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 30; ++i) {
        double x = u(random) * kScreenW, yy = y + u(random) * 60;
        cairo_move_to(cr, x - 8, yy);
        cairo_line_to(cr, x - 4, yy - 14);
        cairo_move_to(cr, x, yy);
        cairo_line_to(cr, x, yy - 18);
        cairo_move_to(cr, x + 8, yy);
        cairo_line_to(cr, x + 4, yy - 14);
    }
    setColour(cr, rgb(0x1f9e4a));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// A band right across the screen (its outline off the sides), from `top` down
// `height` points: grass, pavement, a road.
void band(cairo_t* cr, double top, double height, Rgb colour, double outline) {
    cairo_rectangle(cr, -10, top, 1044, height);
    fillStroke(cr, colour, outline);
}

// The white dashes of a road's centre line at `y`, one every `pitch` points.
void laneDashes(cairo_t* cr, double y, int pitch, double inset, double length) {
    for (int x = 0; x < kScreenW; x += pitch) {
        // The gap is pitch minus length: with pitch 120, inset 20 and length 70 the dashes cover
        // 20 to 90, 140 to 210 and so on, 50 apart.
        roundedRect(cr, x + inset, y, length, 12, 6);
        setColour(cr, rgb(0xffffff));
        cairo_fill(cr);
    }
}

// Paints the wall with its tiles and bubbles first, then the floor, the striped edge over their
// seam, the drain and the puddles.
void washBay(Output& out) {
    Canvas c(kScreenW, kScreenH);
    cairo_t* cr = c.cr();
    verticalGradient(cr, 0, 500, rgb(0x7fd4ff), rgb(0xc4ecff));
    // Tiles on the wall.
    for (int y = 20; y < 500; y += 64)
        for (int x = (y / 64) % 2 ? -32 : 0; x < kScreenW; x += 64) {
            // A 56 point tile in a 64 point cell leaves joints of 8. Odd rows start half a cell to
            // the left, like brickwork. The last row runs down to 528, and the floor painted later
            // covers what lies below 500.
            roundedRect(cr, x + 4, y + 4, 56, 56, 10);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
            cairo_fill(cr);
        }
    // Big soft bubbles on the wall.
    const double bubbles[][3] = {{170, 110, 60}, {300, 60, 34},  {700, 90, 50}, {860, 170, 70},
                                 {520, 40, 28},  {420, 150, 24}, {90, 300, 30}, {960, 330, 26}};
    for (const auto& b : bubbles) {
        circle(cr, b[0], b[1], b[2]);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        // The path is kept so that the stroke below can draw the rim on the same circle.
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        circle(cr, b[0] - b[2] * 0.4, b[1] - b[2] * 0.4, b[2] * 0.18);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill(cr);
    }
    // Floor with a drain and puddles.
    verticalGradient(cr, 500, kScreenH, rgb(0x9fb5cf), rgb(0x6d86a8));
    // This strip runs from 492 to 506 and so hides the seam between wall and floor at 500.
    cairo_rectangle(cr, 0, 492, kScreenW, 14);
    fillStroke(cr, rgb(0xffd21f), 0);
    for (int x = 0; x < 1034; x += 60) {
        // Each dark stripe is 30 wide in a step of 60, with its lower edge shifted 10 to the left
        // for the slant. The stripes are gathered in one path and filled after the loop.
        cairo_move_to(cr, x, 492);
        cairo_line_to(cr, x + 30, 492);
        cairo_line_to(cr, x + 20, 506);
        cairo_line_to(cr, x - 10, 506);
        cairo_close_path(cr);
    }
    setColour(cr, kInk);
    cairo_fill(cr);
    roundedRect(cr, 432, 700, 160, 30, 12);
    fillStroke(cr, rgb(0x50627a), 5);
    for (int i = 0; i < 6; ++i) {
        // The six slots stand at 452 to 572, which leaves 20 points free at either end of the
        // drain, itself 432 to 592.
        cairo_move_to(cr, 452 + i * 24, 706);
        cairo_line_to(cr, 452 + i * 24, 724);
    }
    setColour(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    ellipse(cr, 200, 690, 90, 16);
    ellipse(cr, 820, 660, 110, 18);
    cairo_set_source_rgba(cr, 0.7, 0.9, 1.0, 0.5);
    cairo_fill(cr);
    out.jpg("level_screen_bg.jpg", "backgrounds", c);
}

// The sky gradient ends at 520 without a plain fill below it. That works because the far hills'
// crest stays at 510 or higher and their shape fills down past it; lowering those hills or raising
// the gradient's end could open a gap.
void mainBackground(Output& out) {
    Canvas c(kScreenW, kScreenH);
    cairo_t* cr = c.cr();
    verticalGradient(cr, 0, 520, rgb(0x5cc8ff), rgb(0xc9f0ff));
    sun(cr, 890, 110, 60);
    cloud(cr, 150, 120, 120);
    cloud(cr, 640, 70, 90);
    hills(cr, 470, 40, rgb(0x7ee07e), 0.5, true);
    hills(cr, 540, 30, rgb(0x4fcf5f), 2.0, true);
    flowers(cr, 560, 610, 3);
    // The road the showcase car drives along.
    band(cr, 618, 130, rgb(0x6f7a8c), 6);
    laneDashes(cr, 700, 120, 20, 70);
    band(cr, 748, 30, rgb(0x4fcf5f), 0);
    out.jpg("main-scrn_BG.jpg", "backgrounds", c);
}

void roadBackground(Output& out) {
    Canvas c(kScreenW, kScreenH);
    cairo_t* cr = c.cr();
    sky(cr, 420, rgb(0x5cc8ff), rgb(0xd2f3ff));
    sun(cr, 120, 100, 50);
    cloud(cr, 420, 90, 100);
    cloud(cr, 820, 140, 80);
    // A row of little houses behind the road.
    const Rgb walls[5] = {rgb(0xff9a1f), rgb(0xff6fb5), rgb(0x3fa9f5), rgb(0xffd21f),
                          rgb(0x9b5de5)};
    for (int i = 0; i < 7; ++i) {
        // Houses are 110 wide and 150 apart, from x 20 to 920, with heights of 110, 140 and 170 in
        // turn.
        double x = 20 + i * 150, h = 110 + (i % 3) * 30;
        // The wall starts at 440 - h and is h + 20 high, so each house ends at 460 whatever its
        // height.
        roundedRect(cr, x, 440 - h, 110, h + 20, 8);
        fillStroke(cr, walls[i % 5], 5);
        // The eaves stick out 12 on both sides and sit 4 below the top of the wall, so the roof
        // covers the wall's upper edge. The ridge is 54 above the eaves.
        std::vector<Pt> roof = {{x - 12, 444 - h}, {x + 55, 390 - h}, {x + 122, 444 - h}};
        roundedPolygon(cr, roof, 8);
        fillStroke(cr, rgb(0xf0433a), 5);
        roundedRect(cr, x + 20, 460 - h, 30, 30, 6);
        fillStroke(cr, rgb(0xbfeaff), 4);
        roundedRect(cr, x + 62, 460 - h, 30, 30, 6);
        fillStroke(cr, rgb(0xbfeaff), 4);
    }
    // Has to come after the houses: starting at 430, the grass hides their feet at 460. The
    // pavement and the road then cover its lower part.
    band(cr, 430, 60, rgb(0x5fd35f), 5);
    // Pavement, road and the dashed line; the wheels roll between y 500 and 620.
    band(cr, 470, 22, rgb(0xd5dae3), 5);
    band(cr, 492, 176, rgb(0x6f7a8c), 5);
    laneDashes(cr, 640, 128, 24, 80);
    band(cr, 668, 110, rgb(0x4fcf5f), 5);
    flowers(cr, 690, 760, 5);
    out.jpg("road.jpg", "backgrounds", c);
}

void loadingBackground(Output& out) {
    Canvas c(kScreenW, kScreenH);
    cairo_t* cr = c.cr();
    sky(cr, 560, rgb(0x4fc0ff), rgb(0xd8f6ff));
    sun(cr, 110, 110, 56);
    // The far hills' valleys stay well above the near hills' crests (at 574 and lower), so
    // no thin band of far hill is squeezed between two outlines behind the trees.
    hills(cr, 505, 40, rgb(0x8fe88f), 1.0, true);
    hills(cr, 600, 26, rgb(0x4fcf5f), 3.0, true);
    grassTufts(cr, 620, 11);
    flowers(cr, 640, 760, 7);
    out.png("Loading_Background.png", "backgrounds", c);
}

// Writes Game_1.jpg to Game_4.jpg, each with its own motif, and then one frame that fits them all.
void promotionTiles(Output& out) {
    const Rgb backs[4] = {rgb(0xff9ad5), rgb(0x5cc8ff), rgb(0x3b2f7a), rgb(0x9be22d)};
    for (int i = 1; i <= 4; ++i) {
        // A JPEG has no transparency: the picture fills its rectangle to the corners, and
        // the frame laid over it gives it its round edge.
        Canvas c(kTileW, kTileH);
        cairo_t* cr = c.cr();
        setColour(cr, backs[i - 1]);
        cairo_paint(cr);
        cairo_save(cr);
        if (i == 1) {  // balloons
            const Rgb colours[3] = {rgb(0xf0433a), rgb(0xffd21f), rgb(0x3fa9f5)};
            for (int k = 0; k < 3; ++k) {
                // The balloons hang at x 170, 260 and 350, the middle one 40 lower. Each string
                // begins at the bottom of its balloon and is drawn first, so the balloon covers
                // its end.
                double x = 170 + k * 90, y = 150 + (k % 2) * 40;
                cairo_move_to(cr, x, y + 70);
                cairo_curve_to(cr, x - 20, y + 120, x + 20, y + 160, x, y + 220);
                setColour(cr, kInk);
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
                ellipse(cr, x, y, 56, 70);
                fillStroke(cr, colours[k], 7);
                ellipse(cr, x - 18, y - 26, 12, 18);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
                cairo_fill(cr);
            }
        } else if (i == 2) {  // a fish with bubbles
            ellipse(cr, 250, 190, 130, 90);
            fillStroke(cr, rgb(0xff9a1f), 8);
            // The tail starts at x 360, inside the body that ends at 380, so no gap shows between
            // them.
            std::vector<Pt> tail = {{360, 190}, {450, 120}, {450, 260}};
            roundedPolygon(cr, tail, 16);
            fillStroke(cr, rgb(0xff6f1f), 8);
            circle(cr, 180, 170, 22);
            fillStroke(cr, rgb(0xffffff), 6);
            circle(cr, 176, 170, 10);
            setColour(cr, kInk);
            cairo_fill(cr);
            for (int k = 0; k < 3; ++k) {
                // Bubbles grow as they rise: radii 12, 16 and 20 at heights 110, 70 and 30.
                circle(cr, 90 - k * 10, 110 - k * 40, 12 + k * 4);
                fillStroke(cr, rgb(0xdff6ff), 5);
            }
        } else if (i == 3) {  // rocket among stars
            for (int k = 0; k < 12; ++k) {
                // The remainders scatter the stars without a random generator. For k 5, 485 % 440
                // gives x 85 and 265 % 320 gives y 295. Centres stay within x 40 to 479 and y 30
                // to 349.
                star(cr, 40 + (k * 97) % 440, 30 + (k * 53) % 320, 10, 4, 5);
                setColour(cr, rgb(0xffe14d));
                cairo_fill(cr);
            }
            cairo_save(cr);
            // The rocket is drawn upright around the origin and then tilted by 0.6 radians, about
            // 34 degrees clockwise, so its nose points to the upper right. The inner save and
            // restore keep the tilt to the rocket.
            cairo_translate(cr, 260, 190);
            cairo_rotate(cr, 0.6);
            ellipse(cr, 0, 0, 54, 130);
            fillStroke(cr, rgb(0xf2f4f8), 8);
            circle(cr, 0, -30, 26);
            fillStroke(cr, rgb(0x5cc8ff), 7);
            std::vector<Pt> flame = {{-30, 120}, {0, 190}, {30, 120}};
            roundedPolygon(cr, flame, 10);
            fillStroke(cr, rgb(0xff9a1f), 6);
            cairo_restore(cr);
        } else {  // a smiling train engine
            roundedRect(cr, 90, 150, 260, 130, 24);
            fillStroke(cr, rgb(0xf0433a), 8);
            roundedRect(cr, 280, 90, 100, 190, 20);
            fillStroke(cr, rgb(0x3fa9f5), 8);
            roundedRect(cr, 300, 110, 60, 50, 12);
            fillStroke(cr, rgb(0xbfeaff), 6);
            roundedRect(cr, 130, 100, 40, 60, 10);
            fillStroke(cr, rgb(0x5a3d7a), 7);
            // The wheels come after the engine's body, because their centres lie just 10 below its
            // lower edge and they must cover it.
            for (double x : {140.0, 240.0, 340.0}) {
                circle(cr, x, 290, 38);
                fillStroke(cr, rgb(0xffd21f), 8);
            }
            cloud(cr, 150, 60, 50, 0.9);
        }
        cairo_restore(cr);
        out.jpg(formatName("Game_%d.jpg", i), "backgrounds", c);
    }

    // The frame: a white rim, round outside and in. Its outer edge runs outside the tile's
    // corners, its inner edge inside the tile, so no corner of the tile shows.
    Canvas c(kTileW + 2 * kTileFrameOut, kTileH + 2 * kTileFrameOut);
    cairo_t* cr = c.cr();
    // On this canvas the tile's edge lies at kTileFrameOut. The rim starts 10 outside that edge
    // and ends 8 inside it, so it is 18 wide.
    const double line = 5, outer = kTileFrameOut - 10, inner = kTileFrameOut + 8;
    // With even-odd, the inner rectangle of the same path becomes a hole; under the winding rule
    // the frame could be filled solid and hide the tile.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundedRect(cr, outer, outer, c.width() - 2 * outer, c.height() - 2 * outer, 30);
    roundedRect(cr, inner, inner, c.width() - 2 * inner, c.height() - 2 * inner, 24);
    fillStroke(cr, rgb(0xffffff), line);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    out.png("Game_frame.png", "buttons", c);
}

void birds(Output& out) {
    // Five wing positions: up, half up, level, down, half up.
    const double wing[5] = {1.0, 0.5, 0.0, -0.6, 0.4};
    for (int f = 0; f < 5; ++f) {
        Canvas c(100, 76);
        cairo_t* cr = c.cr();
        const double lift = wing[f];
        // Far wing, body, near wing: the bird flies to the right.
        auto wingPath = [&](double dx, double scale) {
            // Only builds the path; the caller fills it. The wing tip is at y 36 - 30 * lift *
            // scale: 6 for a raised near wing, 54 for a lowered one. The far wing passes 0.8, so
            // it beats less, and a dx of 10 moves it forward.
            cairo_move_to(cr, 42 + dx, 40);
            cairo_curve_to(cr, 30 + dx, 40 - 30 * lift * scale, 16 + dx, 38 - 34 * lift * scale,
                           6 + dx, 36 - 30 * lift * scale);
            cairo_curve_to(cr, 24 + dx, 46 - 8 * lift, 40 + dx, 50, 54 + dx, 46);
            cairo_close_path(cr);
        };
        wingPath(10, 0.8);
        fillStroke(cr, rgb(0x2d9bd8), 4);
        ellipse(cr, 50, 44, 26, 15);
        fillStroke(cr, rgb(0x5cc8ff), 4);
        circle(cr, 74, 36, 12);
        fillStroke(cr, rgb(0x5cc8ff), 4);
        std::vector<Pt> beak = {{84, 32}, {96, 38}, {84, 42}};
        roundedPolygon(cr, beak, 2);
        fillStroke(cr, rgb(0xff9a1f), 3);
        circle(cr, 77, 33, 3);
        setColour(cr, kInk);
        cairo_fill(cr);
        wingPath(0, 1.0);
        fillStroke(cr, rgb(0x8fdcff), 4);
        out.png(formatName("Bird-%d.png", f + 1), "loading", c);
    }
}

void loadingBar(Output& out) {
    for (int f = 0; f < 4; ++f) {
        Canvas c(520, 72);
        cairo_t* cr = c.cr();
        roundedRect(cr, 6, 6, 508, 60, 30);
        fillStroke(cr, rgb(0xffffff), 7);
        cairo_save(cr);
        // The clip holds the pink ground, the stripes and the gloss inside the rounded groove, so
        // they can be drawn with straight ends.
        roundedRect(cr, 16, 16, 488, 40, 20);
        cairo_clip(cr);
        setColour(cr, rgb(0xff6fb5));
        cairo_paint(cr);
        // Candy stripes that move a quarter step per frame.
        for (int x = -80 + f * 12; x < 540; x += 48) {
            // Each stripe is 24 wide, leans 24 to the right and repeats every 48. Four frames of
            // 12 make up one full repeat, so the last frame leads back into the first without a
            // jump.
            cairo_move_to(cr, x, 56);
            cairo_line_to(cr, x + 24, 56);
            cairo_line_to(cr, x + 48, 16);
            cairo_line_to(cr, x + 24, 16);
            cairo_close_path(cr);
        }
        setColour(cr, rgb(0xffd21f));
        cairo_fill(cr);
        cairo_rectangle(cr, 16, 18, 488, 10);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_fill(cr);
        cairo_restore(cr);
        // The clip used up the earlier path, so the groove is built again. Its line is drawn after
        // the restore, since the clip would cut away the outer half.
        roundedRect(cr, 16, 16, 488, 40, 20);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        out.png(formatName("Loading-%d.png", f + 1), "loading", c);
    }
}

// --- the children walking on the loading screen ---

constexpr double kKidX = 85;  // the middle of the child in its picture

// Declared ahead because KidPart takes a KidLook and KidLook in turn holds KidPart pointers.
struct KidLook;
using KidPart = void (*)(cairo_t* cr, const KidLook& look);

// The colours of one child and the three drawing steps that differ between children. kid calls all
// three without checking, so none may be null; a child that needs no such part uses nothing.
struct KidLook {
    Rgb skin, shirt;
    Rgb legs;  // bare legs, or trousers and shorts
    Rgb hair;
    KidPart clothes;
    KidPart behindHead;  // drawn before the head
    KidPart onHead;
};

// Legs step in turn, each foot lifting as it swings forward.
void kidLegs(cairo_t* cr, const KidLook& look, double swing) {
    const double cx = kKidX;
    for (int side : {-1, 1}) {
        double lift = side * swing;
        // Only a positive lift raises a foot, so the other stays at 246. At swing 1 the foot on
        // the right is at 230; at swing -1 it is the left one's turn.
        double footY = 246 - std::max(0.0, lift) * 16;
        cairo_move_to(cr, cx + side * 16, 168);
        cairo_line_to(cr, cx + side * 18, footY - 12);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 26);
        // The same line is stroked twice, 26 wide in ink and 16 wide in colour, which leaves an
        // outline of 5 on both sides.
        cairo_stroke_preserve(cr);
        setColour(cr, look.legs);
        cairo_set_line_width(cr, 16);
        cairo_stroke(cr);
        ellipse(cr, cx + side * 22, footY - 6, 18, 10);
        fillStroke(cr, rgb(0xf0433a), 5);
    }
}

// Arms swing against the legs.
void kidArms(cairo_t* cr, const KidLook& look, double swing) {
    const double cx = kKidX;
    for (int side : {-1, 1}) {
        double a = -side * swing * 0.5;
        // The hand moves on a flat arc around a point beside the body. On the right at swing 1, a
        // is -0.5, so the hand is at about x 114.6 and y 177.
        double hx = cx + side * 44 + std::sin(a) * 30, hy = 170 + std::cos(a) * 8;
        cairo_move_to(cr, cx + side * 30, 118);
        cairo_line_to(cr, hx, hy);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 24);
        cairo_stroke_preserve(cr);
        setColour(cr, look.shirt);
        cairo_set_line_width(cr, 14);
        cairo_stroke(cr);
        circle(cr, hx, hy, 10);
        fillStroke(cr, look.skin, 4);
    }
}

void dotsDress(cairo_t* cr, const KidLook& look) {
    const double cx = kKidX;
    // The hem at 184 lies below the tops of the legs at 168, so the dress hides where they begin;
    // kid draws it after the legs for that reason.
    std::vector<Pt> dress = {{cx - 28, 104}, {cx + 28, 104}, {cx + 50, 184}, {cx - 50, 184}};
    roundedPolygon(cr, dress, 14);
    fillStroke(cr, look.shirt, 6);
    for (int i = 0; i < 4; ++i) {
        circle(cr, cx - 30 + i * 20, 168, 5);
        setColour(cr, rgb(0xffffff));
        cairo_fill(cr);
    }
}

void starShirtAndShorts(cairo_t* cr, const KidLook& look) {
    const double cx = kKidX;
    roundedRect(cr, cx - 34, 150, 68, 34, 12);
    fillStroke(cr, look.legs, 6);
    // The shirt reaches down to 166 and is drawn after the shorts, which start at 150, so it
    // covers their waist.
    roundedRect(cr, cx - 34, 102, 68, 64, 22);
    fillStroke(cr, look.shirt, 6);
    star(cr, cx, 134, 14, 6, 5);
    setColour(cr, rgb(0xffd21f));
    cairo_fill(cr);
}

void hairBuns(cairo_t* cr, const KidLook& look) {
    for (int side : {-1, 1}) {
        // The buns reach inwards to 30 from the middle while the head has a radius of 44. Drawn
        // before the head, they show only their outer part.
        circle(cr, kKidX + side * 48, 52, 18);
        fillStroke(cr, look.hair, 5);
    }
}

// Fills a KidPart slot that has nothing to draw, such as the boy's behindHead.
void nothing(cairo_t*, const KidLook&) {}

void cap(cairo_t* cr, const KidLook&) {
    const double cx = kKidX;
    cairo_new_sub_path(cr);
    // With y pointing down, the arc from pi to 2 pi runs over the top, and closing it gives the
    // cap its flat lower edge. The new sub-path stops cairo from joining the arc to an earlier
    // point.
    cairo_arc(cr, cx, 40, 40, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    fillStroke(cr, rgb(0xf0433a), 5);
    roundedRect(cr, cx - 10, 32, 64, 14, 7);
    fillStroke(cr, rgb(0xf0433a), 5);
}

void heartBow(cairo_t* cr, const KidLook&) {
    heart(cr, kKidX + 30, 24, 24);
    fillStroke(cr, rgb(0xff4f8b), 4);
}

void kidHead(cairo_t* cr, const KidLook& look) {
    const double cx = kKidX;
    circle(cr, cx, 60, 44);
    fillStroke(cr, look.skin, 6);
    cairo_new_sub_path(cr);
    // The hair arc runs from 189 to 351 degrees and is closed by a straight line at about y 49,
    // which is the fringe. It stays clear of the eyes at 62.
    cairo_arc(cr, cx, 56, 46, M_PI * 1.05, M_PI * 1.95);
    cairo_close_path(cr);
    fillStroke(cr, look.hair, 5);
}

// Eyes with a glint, rosy cheeks and a smile.
void kidFace(cairo_t* cr) {
    const double cx = kKidX;
    for (int side : {-1, 1}) {
        circle(cr, cx + side * 16, 62, 6);
        setColour(cr, kInk);
        cairo_fill(cr);
        // The glint is shifted to the right in both eyes, not mirrored, so the light seems to come
        // from one side.
        circle(cr, cx + side * 16 + 2, 60, 2);
        setColour(cr, rgb(0xffffff));
        cairo_fill(cr);
        circle(cr, cx + side * 28, 78, 7);
        cairo_set_source_rgba(cr, 1, 0.45, 0.55, 0.5);
        cairo_fill(cr);
    }
    // This part of the circle is its lower side, hence a smile. The fill before it emptied the
    // path, so no stray line leads to the arc's start.
    cairo_arc(cr, cx, 74, 14, 0.15 * M_PI, 0.85 * M_PI);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// clang-format off
//                     skin           shirt          legs           hair
const KidLook kBoy  = {rgb(0xe8b38a), rgb(0x3fa9f5), rgb(0x34c759), rgb(0x3b2a1a), starShirtAndShorts, nothing, cap};
// Values are matched to the fields by position. Her legs have the colour of her skin because the
// dress leaves them bare; the boy's leg colour also paints his shorts.
const KidLook kGirl = {rgb(0xffd2a8), rgb(0xff6fb5), rgb(0xffd2a8), rgb(0x8a4b2a), dotsDress, hairBuns, heartBow};
// clang-format on

// A child seen from the front, walking on the spot: legs and arms swing with the step.
void kid(cairo_t* cr, double phase, const KidLook& look) {
    // One turn of the phase is two steps. The body is 5 points up when the legs pass each other at
    // swing 0 and lowest at full swing, so it bobs twice per turn.
    const double swing = std::sin(phase), bob = std::fabs(std::cos(phase)) * 5;
    cairo_save(cr);
    cairo_translate(cr, 0, -bob);
    kidLegs(cr, look, swing);
    kidArms(cr, look, swing);
    // The order matters: clothes cover the tops of the legs and arms, the head covers what is
    // behind it, headwear sits on the hair, and the face comes last.
    look.clothes(cr, look);
    look.behindHead(cr, look);
    kidHead(cr, look);
    look.onHead(cr, look);
    kidFace(cr);
    cairo_restore(cr);
}

}  // namespace

// Each function makes its own canvas, so no picture depends on one drawn before it.
void writeBackgrounds(Output& out) {
    washBay(out);
    mainBackground(out);
    roadBackground(out);
    loadingBackground(out);
    promotionTiles(out);
}

void writeLoadingScreen(Output& out) {
    const double cloudSize[3] = {120, 95, 110};
    for (int i = 1; i <= 3; ++i) {
        // The sizes are cut to whole pixels: a cloud of 95 gets 228 by 123.
        Canvas c(int(cloudSize[i - 1] * 2.4), int(cloudSize[i - 1] * 1.3));
        // The shape reaches further up than down (0.64 against 0.55 of its size), so it is set 6
        // below the middle. A cloud of 120 then spans about 7 to 150 in a picture 156 high.
        cloud(c.cr(), c.width() / 2.0, c.height() / 2.0 + 6, cloudSize[i - 1]);
        out.png(formatName("Cloud-%d.png", i), "loading", c);
    }
    // Trees stand on the bottom centre of their picture: that is the foot of the trunk.
    const double heights[3] = {205, 225, 200};
    for (int i = 1; i <= 3; ++i) {
        // The extra 6 rows leave room for the outline of a round crown: its top is at y 6, and
        // half of the 10 point line needs 5.
        Canvas c(int(heights[i - 1] * 0.95), int(heights[i - 1]) + 6);
        // The number doubles as the kind of tree, so Tree-2.png is the pine and Tree-3.png has the
        // apples.
        tree(c.cr(), c.width() / 2.0, c.height(), heights[i - 1], i);
        out.png(formatName("Tree-%d.png", i), "loading", c);
    }
    birds(out);
    loadingBar(out);
    for (int f = 0; f < 10; ++f) {
        Canvas boy(170, 260), girl(170, 260);
        // Ten frames are 36 degrees apart. An eleventh would equal the first, so the walk repeats
        // smoothly without it.
        kid(boy.cr(), f * 2 * M_PI / 10, kBoy);
        kid(girl.cr(), f * 2 * M_PI / 10, kGirl);
        out.png(formatName("boy%d.png", f + 1), "loading", boy);
        out.png(formatName("girl%d.png", f + 1), "loading", girl);
    }
}

}  // namespace assetgen
