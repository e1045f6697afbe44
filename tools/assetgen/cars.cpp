/*
 * Draws the cars, their dust, tyres, stickers and the item thumbnails with cairo and hands the
 * canvases to an Output under the names built here. The hand-drawn designs and the layout rows are
 * merged into one CarGeometry a car, built at the first call of carGeometry and kept from then on.
 * Bodies are drawn with their centre at (0, 0) and y up, while wheels, stickers and tins are drawn
 * in pixels with y down. Cars and items are numbered from 1 and index their tables with one
 * subtracted. The fit sheets and reportFit show how the drawings sit on the layout's positions.
 */
#include "tools/assetgen/cars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>

#include "tools/assetgen/content.h"
#include "tools/assetgen/manifest.h"

namespace assetgen {
namespace {

const Rgb kGlass = rgb(0xbfeaff);
const Rgb kChrome = rgb(0xd5dae3);

// Only lays down the path: drawBody fills, clips and strokes it, drawDust clips to it, and
// reportFit tests points against it.
void outlinePath(cairo_t* cr, const CarGeometry& g) {
    roundedPolygon(cr, g.outline, g.corner);
}

// Top of the outline at x (y up), from the polygon's upper edges.
double roofAt(const CarGeometry& g, double x) {
    // Comes back unchanged when no edge spans x, so callers must ask for an x within the outline.
    // The loop leaves out the closing edge from the last point to the first, which is the
    // underside.
    double best = -1e9;
    for (size_t i = 0; i + 1 < g.outline.size(); ++i) {
        Pt a = g.outline[i], b = g.outline[i + 1];
        if (a.x > b.x) std::swap(a, b);
        // Edges less than 1 wide are the nearly upright sides; skipping them keeps the division
        // below away from zero.
        if (x < a.x || x > b.x || b.x - a.x < 1) continue;
        // Interpolates along the edge. For car 1 at x = -150 the edge from (-250, 114) to (-60,
        // 112) gives 114 - 2 * 100 / 190, about 112.9.
        best = std::max(best, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
    }
    return best;
}

// --- what makes each car its own: gear behind the body, trim on it, gear on the roof ---

using CarPart = void (*)(cairo_t* cr, const CarGeometry& g, Rgb paint);

// Fills the empty places in the design table, so drawCar and drawDoor can call a part without
// testing for null.
void nothing(cairo_t*, const CarGeometry&, Rgb) {}

void spoiler(cairo_t* cr, const CarGeometry& g, Rgb paint) {  // on two posts
    double top = roofAt(g, -320);
    // The foot starts 20 below the roof line and goes under the body, which is drawn afterwards.
    // The top end reaches 6 into the blade that begins at top + 20, so no gap shows between them.
    cairo_rectangle(cr, -340, top - 20, 12, 46);
    fillStroke(cr, darker(paint, 0.35), 4);
    roundedRect(cr, -392, top + 20, 110, 20, 10);
    fillStroke(cr, darker(paint, 0.2), 5);
}

void spareWheel(cairo_t* cr, const CarGeometry& g, Rgb) {  // on the tailgate
    const double rearX = g.outline.front().x;
    // On car 4 the centre is at -386 and the tyre reaches from -430 to -342. The body is drawn
    // later and hides the part right of its rear edge, near -373.
    circle(cr, rearX - 14, -14, 44);
    fillStroke(cr, rgb(0x4b4f5c), 5);
    circle(cr, rearX - 14, -14, 24);
    fillStroke(cr, kChrome, 4);
    circle(cr, rearX - 14, -14, 8);
    fillStroke(cr, rgb(0x8a92a3), 3);
}

void chequeredBand(cairo_t* cr, const CarGeometry& g, Rgb) {
    const double rearX = g.outline.front().x, frontX = g.outline.back().x;
    // Columns are added while their left edge is short of the front. Car 1 runs from -374 to 376,
    // so it gets 54 columns ending at 382; the clip set in drawBody cuts off the last 6.
    for (int i = 0; rearX + i * 14 < frontX; ++i)
        for (int row = 0; row < 2; ++row)
            if ((i + row) % 2 == 0)
                cairo_rectangle(cr, rearX + i * 14, g.sill + 10 + row * 12, 14, 12);
    setColour(cr, kInk);
    cairo_fill(cr);
    // The frame round the band is 24 high, the two rows of 12.
    cairo_rectangle(cr, rearX, g.sill + 10, frontX - rearX, 24);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void lightStripe(cairo_t* cr, const CarGeometry& g, Rgb paint) {  // along the side
    const double rearX = g.outline.front().x, frontX = g.outline.back().x;
    // The window's first point is its lower rear corner, so its y is the belt line. On car 2 that
    // is 54, and the stripe, 12 wide about 34, covers 28 to 40.
    const double belt = g.window.front().y;
    cairo_move_to(cr, rearX, belt - 20);
    cairo_line_to(cr, frontX, belt - 20);
    setColour(cr, lighter(paint, 0.6));
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
}

void racingStripes(cairo_t* cr, const CarGeometry& g, Rgb) {
    const double rearX = g.outline.front().x, frontX = g.outline.back().x;
    // Both stripes are measured up from the sill: on car 3, with its sill at -66, they lie at -40
    // and -22.
    for (double y : {g.sill + 26, g.sill + 44}) {
        cairo_move_to(cr, rearX, y);
        cairo_line_to(cr, frontX, y);
    }
    setColour(cr, rgb(0xffffff));
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
}

void swoosh(cairo_t* cr, const CarGeometry& g, Rgb) {  // along the side
    const double rearX = g.outline.front().x, frontX = g.outline.back().x;
    const double belt = g.window.front().y;
    cairo_move_to(cr, rearX + 10, g.sill + 20);
    // The ends follow the car but the middle control points have fixed x values of -150 and 0. On
    // car 5 the line climbs from (-352, -54) to (344, 18).
    cairo_curve_to(cr, -150, g.sill + 10, 0, belt - 10, frontX - 40, belt - 24);
    setColour(cr, rgb(0xffffff));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
}

void whiteCabin(cairo_t* cr, const CarGeometry& g, Rgb) {
    const double rearX = g.outline.front().x, frontX = g.outline.back().x;
    const double belt = g.window.front().y;
    double top = -1e9;
    for (const Pt& q : g.window) top = std::max(top, q.y);
    // Starts two fifths of the way up the window and overshoots the roof, relying on the body's
    // clip to trim it. On car 6 the belt is 50 and the window's top 100, so the white begins at
    // 70. The glass is drawn later, over it.
    cairo_rectangle(cr, rearX - 20, belt + (top - belt) * 0.4, frontX - rearX + 40, 200);
    setColour(cr, rgb(0xffffff));
    cairo_fill(cr);
}

void rescueBand(cairo_t* cr, const CarGeometry& g, Rgb) {
    const double rearX = g.outline.front().x, frontX = g.outline.back().x;
    cairo_rectangle(cr, rearX - 10, g.sill + 14, frontX - rearX + 20, 22);
    fillStroke(cr, rgb(0xffffff), 4);
    // i moves in twos, so the yellow blocks, 22 wide, start 88 apart and leave 66 of white between
    // them.
    for (int i = 0; rearX + i * 44 < frontX; i += 2) {
        cairo_rectangle(cr, rearX + i * 44, g.sill + 14, 22, 22);
    }
    setColour(cr, rgb(0xffd21f));
    cairo_fill(cr);
}

void roofLight(cairo_t* cr, const CarGeometry& g, Rgb) {
    // Measured at -150, the middle of the lamp, which spans -200 to -100. The lamp starts 4 below
    // that height so it sits on the roof without a gap.
    double top = roofAt(g, -150);
    roundedRect(cr, -200, top - 4, 100, 30, 12);
    fillStroke(cr, rgb(0xfff4b0), 5);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, -190 + i * 20, top + 6, 10, 10);
        setColour(cr, kInk);
        cairo_fill(cr);
    }
}

void lightBar(cairo_t* cr, const CarGeometry& g, Rgb) {
    // Measured at -40, the middle of the bar, which spans -110 to 30. The red and the blue lamp
    // stand 38 to either side of it.
    double top = roofAt(g, -40);
    roundedRect(cr, -110, top - 4, 140, 26, 12);
    fillStroke(cr, kChrome, 5);
    circle(cr, -78, top + 9, 12);
    fillStroke(cr, rgb(0xff3b30), 4);
    circle(cr, -2, top + 9, 12);
    fillStroke(cr, rgb(0x2f80ff), 4);
}

void roofRack(cairo_t* cr, const CarGeometry& g, Rgb) {  // with a striped ball
    double top = roofAt(g, -150);
    roundedRect(cr, -250, top - 2, 220, 14, 7);
    fillStroke(cr, kChrome, 4);
    // The loads start at top + 10 while the rack ends at top + 12, so they overlap it slightly and
    // seem to rest on it.
    roundedRect(cr, -230, top + 10, 80, 40, 14);
    fillStroke(cr, rgb(0x3fa9f5), 5);
    roundedRect(cr, -140, top + 10, 70, 34, 14);
    fillStroke(cr, rgb(0x34c759), 5);
}

// Hand-drawn silhouettes, body centre at (0, 0), y up, rear (left) first. They follow the
// wash points of each car with a margin, so the whole wash area is painted body. The drawings
// of each car's own gear and trim stand in its row too.
struct CarDesign {
    // The first point must be the lower rear corner and the last the lower front one: reachOf, the
    // trims and the face take the car's ends from them.
    std::vector<Pt> outline;
    // The first point must be the lower rear corner, since its y serves as the belt line for the
    // trims, the door and the face.
    std::vector<Pt> window;
    // The x of each window post, rear to front. The first places the door seam and the last bounds
    // the front window that holds the eye, so drawFace needs at least one.
    std::vector<double> pillars;
    // Radius of the wheels drawn with the body; the dark arch round each is 9 larger.
    double wheelRadius;
    // The y where the darker lower body ends. Bands, lights and the door seam are placed relative
    // to it.
    double sill;
    double corner;   // radius of the outline's corners
    CarPart behind;  // drawn before the body
    CarPart trim;    // drawn on the body, inside its outline
    CarPart onTop;   // drawn last, on the roof
    bool darkSkirt;  // a dark running board and skirt for the lower body
};

// clang-format off
const CarDesign kDesigns[] = {
    // 1: yellow hatchback with a roof light
    {{{-374,-98},{-376,40},{-330,98},{-250,114},{-60,112},{40,98},{122,60},{300,50},{372,20},{376,-98}},
     {{-348,32},{-318,86},{-250,98},{-60,97},{24,86},{92,32}}, {-130}, 49, -62, 34, nothing, chequeredBand, roofLight, false},
    // 2: red sedan
    {{{-378,-96},{-380,20},{-342,64},{-222,78},{-152,104},{62,106},{142,68},{262,46},{352,16},{360,-96}},
     {{-214,54},{-146,94},{54,94},{126,54}}, {-46}, 49, -64, 30, nothing, lightStripe, nothing, false},
    // 3: blue sports car with a spoiler
    {{{-362,-104},{-364,40},{-322,82},{-200,102},{-80,106},{12,102},{112,62},{300,42},{372,2},{374,-104}},
     {{-304,40},{-270,80},{-190,92},{-40,94},{42,86},{96,40}}, {-110}, 49, -66, 30, spoiler, racingStripes, nothing, false},
    // 4: red jeep with a spare tyre
    {{{-372,-152},{-374,40},{-332,72},{-240,86},{-20,94},{40,90},{92,52},{300,38},{374,2},{380,-152}},
     {{-334,34},{-304,66},{-232,76},{-10,80},{28,76},{70,34}}, {-190,-80}, 53, -100, 20, spareWheel, nothing, nothing, true},
    // 5: purple coupe
    {{{-362,-114},{-364,10},{-332,46},{-252,64},{-172,98},{-100,110},{60,108},{152,86},{232,54},{332,36},{382,-20},{384,-114}},
     {{-246,42},{-168,86},{-100,96},{52,96},{134,72},{188,42}}, {-40}, 49, -74, 40, nothing, swoosh, nothing, false},
    // 6: green beetle
    {{{-370,-92},{-374,60},{-302,82},{-200,106},{-60,114},{60,106},{142,78},{242,54},{332,22},{378,-30},{380,-92}},
     {{-296,50},{-200,92},{-60,100},{52,92},{124,50}}, {-90}, 49, -60, 60, nothing, whiteCabin, nothing, false},
    // 7: red rescue SUV with a light bar
    {{{-382,-108},{-386,20},{-342,58},{-282,82},{-222,114},{-100,124},{40,120},{122,86},{202,58},{332,42},{380,0},{382,-108}},
     {{-306,48},{-264,78},{-212,102},{-100,108},{32,106},{104,48}}, {-190,-70}, 50, -76, 30, nothing, rescueBand, lightBar, false},
    // 8: orange minibus
    {{{-378,-128},{-380,40},{-342,102},{-252,136},{-80,148},{20,142},{122,98},{252,58},{342,28},{376,-30},{380,-128}},
     {{-336,52},{-304,102},{-242,122},{-80,130},{12,126},{100,82},{116,52}}, {-220,-110}, 49, -84, 36, nothing, lightStripe, roofRack, false},
};
// clang-format on
static_assert(std::size(kDesigns) == kCars, "every car of the layout table needs its design");

// Finds the row through g.number, so that must be set before any drawing function gets the
// geometry.
const CarDesign& designOf(const CarGeometry& g) {
    return kDesigns[g.number - 1];
}

// Serves both the paint items and the cars' own colours, which the layout picks by ownPaint.
// Changing the order changes body pictures, paint pictures and tins together.
const Rgb kPaints[kItems] = {rgb(0x3fa9f5), rgb(0xf0433a), rgb(0xff9a1f), rgb(0x34c759),
                             rgb(0x9b5de5), rgb(0xff6fb5), rgb(0x1fd1c1), rgb(0x9be22d),
                             rgb(0xf2f4f8), rgb(0xffd21f)};

Pt mid(Pt a, Pt b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
Pt sub(Pt a, Pt b) {
    return {a.x - b.x, a.y - b.y};
}

// Joins the design row of each car with the positions in its layout row. The half sizes worked out
// here are first estimates, which carGeometry replaces once it has measured the drawing.
std::vector<CarGeometry> buildGeometry() {
    std::vector<CarGeometry> cars;
    for (int c = 1; c <= kCars; ++c) {
        const CarLayout& p = layoutOf(c);
        const CarDesign& d = kDesigns[c - 1];
        CarGeometry g;
        g.number = c;
        g.outline = d.outline;
        g.window = d.window;
        g.pillars = d.pillars;
        g.wheelRadius = d.wheelRadius;
        g.sill = d.sill;
        g.corner = d.corner;
        g.paint = kPaints[p.ownPaint - 1];
        // Wheels sit half way between where the drive-in and the drive-off put the turning
        // wheel pictures, so the larger picture hides the body's own wheel in both.
        Pt inRear = sub(p.driveIn.rearWheel, p.driveIn.body),
           inFront = sub(p.driveIn.frontWheel, p.driveIn.body);
        // The drive-off row gives the place of the paint layer, not of the body, so the step from
        // paint to body is taken from the wash bay. If the body stands 5 right of the paint there,
        // it stands 5 right of it here too.
        Pt offBody = {p.driveOff.paint.x + p.washBay.body.x - p.washBay.paint.x,
                      p.driveOff.paint.y + p.washBay.body.y - p.washBay.paint.y};
        Pt offRear = sub(p.driveOff.rearWheel, offBody),
           offFront = sub(p.driveOff.frontWheel, offBody);
        g.rear = mid(inRear, offRear);
        g.front = mid(inFront, offFront);
        // The picture is centred on the body, so what counts is the largest distance from the
        // centre on either side, not the car's width.
        double hx = 0, hy = 0;
        for (const Pt& q : g.outline)
            hx = std::max(hx, std::fabs(q.x)), hy = std::max(hy, std::fabs(q.y));
        for (const Pt& w : {g.rear, g.front}) {
            hx = std::max(hx, std::fabs(w.x) + g.wheelRadius);
            hy = std::max(hy, std::fabs(w.y) + g.wheelRadius);
        }
        // Room for the outline, roof gear and the spoiler.
        g.halfWidth = std::ceil(hx + 14);
        g.halfHeight = std::ceil(hy + 40);
        cars.push_back(g);
    }
    return cars;
}

// A friendly face: a big eye in the front window and a smile above the front bumper.
void drawFace(cairo_t* cr, const CarGeometry& g, double bottom) {
    const double frontX = g.outline.back().x;
    double top = -1e9, winFront = -1e9;
    for (const Pt& q : g.window) top = std::max(top, q.y), winFront = std::max(winFront, q.x);
    const double belt = g.window.front().y;
    const double post = g.pillars.back();
    const double h = top - belt, w = winFront - post;
    // The eye is limited by the window's height or by the width in front of the last post. For car
    // 1 the height is 66 and the width 222, so r is the smaller of 30.4 and 66.6. The centre is
    // then 30.4 above the belt and the eye just touches it.
    const double r = std::min(h * 0.46, w * 0.3);
    const double ex = post + w * 0.42, ey = belt + h * 0.46;
    ellipse(cr, ex, ey, r * 0.86, r);
    fillStroke(cr, rgb(0xffffff), 5);
    // The pupil sits forward of the eye's centre, so the car looks the way it faces. The glint is
    // above it because y runs up here.
    circle(cr, ex + r * 0.28, ey - r * 0.08, r * 0.52);
    setColour(cr, kInk);
    cairo_fill(cr);
    circle(cr, ex + r * 0.42, ey + r * 0.16, r * 0.17);
    setColour(cr, rgb(0xffffff));
    cairo_fill(cr);
    // Keeps the arc from being joined by a line to an earlier point.
    cairo_new_sub_path(cr);
    // A dark skirt would hide a smile at the bumper: the car smiles higher up.
    const bool skirt = designOf(g).darkSkirt;
    const double sx = skirt ? frontX - 70 : frontX - 50;
    const double sy = skirt ? g.sill + 26 : bottom + 54;
    // With y up, angles between pi and 2 pi lie below the centre, which makes a smile. In a
    // picture with y down the same angles would draw a frown.
    cairo_arc(cr, sx, sy, 16, M_PI * 1.1, M_PI * 1.9);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// How far the body reaches: its rear and front ends and its lowest point.
struct Reach {
    double rearX, frontX, bottom;
};
Reach reachOf(const CarGeometry& g) {
    double bottom = 1e9;
    for (const Pt& q : g.outline) bottom = std::min(bottom, q.y);
    // The ends come from the first and last points, which is why the outline's order matters; the
    // bottom is searched for over the whole outline.
    return {g.outline.front().x, g.outline.back().x, bottom};
}

// Lower body a shade darker, a soft shine on the upper body and the sill line between them.
void shadeBody(cairo_t* cr, const CarGeometry& g, Rgb paint, const Reach& at) {
    // The height is chosen so the top edge falls exactly on the sill: on car 1 it starts at -118
    // and is 56 high, ending at -62. The overhang of 20 on the other sides is cut by the clip in
    // drawBody.
    cairo_rectangle(cr, at.rearX - 20, at.bottom - 20, at.frontX - at.rearX + 40,
                    g.sill - at.bottom + 20);
    setColour(cr, designOf(g).darkSkirt ? rgb(0x4b4f5c) : darker(paint, 0.14));
    cairo_fill(cr);
    cairo_pattern_t* shine = cairo_pattern_create_linear(0, 160, 0, g.sill);
    cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0);
    cairo_set_source(cr, shine);
    cairo_rectangle(cr, at.rearX, g.sill + 30, at.frontX - at.rearX, 200);
    cairo_fill(cr);
    // The context holds its own reference to the pattern it uses as source, so this gives up only
    // the one taken on creation.
    cairo_pattern_destroy(shine);
    cairo_move_to(cr, at.rearX, g.sill);
    cairo_line_to(cr, at.frontX, g.sill);
    setColour(cr, darker(paint, 0.35));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The car's own trim, then the door seam and handle under the window.
void drawDoor(cairo_t* cr, const CarGeometry& g, Rgb paint) {
    // Without a post the door seam falls back to -40.
    double doorX = g.pillars.empty() ? -40 : g.pillars.front();
    double belt = g.window.front().y;
    // The trim comes first so that the seam and the handle stay visible on top of it. Trims may
    // run past the body's edge because drawBody has set the clip.
    designOf(g).trim(cr, g, paint);
    cairo_move_to(cr, doorX, belt);
    cairo_line_to(cr, doorX, g.sill + 6);
    setColour(cr, darker(paint, 0.4));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    roundedRect(cr, doorX + 18, belt - 26, 38, 12, 6);
    fillStroke(cr, lighter(paint, 0.5), 3, darker(paint, 0.45));
}

// The painted body with everything drawn on it, kept inside its outline, then the outline.
void drawBody(cairo_t* cr, const CarGeometry& g, Rgb paint, const Reach& at) {
    outlinePath(cr, g);
    setColour(cr, paint);
    // Keeps the path, which the clip below uses up.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    shadeBody(cr, g, paint, at);
    drawDoor(cr, g, paint);
    for (const Pt& w : {g.rear, g.front}) {
        // A dark arch behind the wheel, 9 wider all round; drawBodyWheels later puts the wheel in
        // its middle.
        circle(cr, w.x, w.y, g.wheelRadius + 9);
        fillStroke(cr, darker(paint, 0.6), 5);
    }
    cairo_restore(cr);
    // The clip used up the path, so it is laid again. The stroke comes after the restore because
    // the clip would cut away the outer half of the line.
    outlinePath(cr, g);
    setColour(cr, kInk);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
}

// Windows with a glint, split by their posts.
void drawWindows(cairo_t* cr, const CarGeometry& g, Rgb paint) {
    roundedPolygon(cr, g.window, 14);
    setColour(cr, kGlass);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    for (double x : {-260.0, -60.0, 120.0}) {
        cairo_move_to(cr, x, 20);
        cairo_line_to(cr, x + 40, 20);
        cairo_line_to(cr, x + 110, 160);
        cairo_line_to(cr, x + 70, 160);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    for (double x : g.pillars) {
        // A bar 18 wide centred on the post's x. It runs from -200 to 200, beyond the top and
        // bottom of the windows in the table, and the clip cuts it to the glass.
        cairo_rectangle(cr, x - 9, -200, 18, 400);
        fillStroke(cr, paint, 4);
    }
    cairo_restore(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void drawLightsAndBumpers(cairo_t* cr, const CarGeometry& g, const Reach& at) {
    double lightY = g.sill + 40;
    // With its centre 16 inside the front end and a half width of 16, the headlight's edge meets
    // that end exactly.
    ellipse(cr, at.frontX - 16, lightY, 16, 20);
    fillStroke(cr, rgb(0xfff27a), 5);
    roundedRect(cr, at.rearX - 6, lightY - 22, 22, 40, 8);
    fillStroke(cr, rgb(0xff4d4d), 5);
    // Both bumpers stick out 14 beyond the body: this one runs from frontX - 60 to frontX + 14.
    // They can do so because the body's clip has been lifted by now.
    roundedRect(cr, at.frontX - 60, at.bottom + 4, 74, 26, 12);
    fillStroke(cr, kChrome, 5);
    roundedRect(cr, at.rearX - 14, at.bottom + 4, 70, 26, 12);
    fillStroke(cr, kChrome, 5);
}

// The wheels are drawn in picture coordinates (y down) so every picture of a wheel is the
// same way up.
void drawBodyWheels(cairo_t* cr, const CarGeometry& g) {
    for (const Pt& w : {g.rear, g.front}) {
        double x = w.x, y = w.y;
        // The centre is turned into device pixels before the transform is dropped. The radius is
        // passed on as it is, so the transform may flip and shift but must keep the scale at one
        // pixel a unit.
        cairo_user_to_device(cr, &x, &y);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        drawWheel(cr, x, y, g.wheelRadius, 1);
        cairo_restore(cr);
    }
}

// The whole car in one paint: body, glass, lights, bumpers, arches and (optionally) wheels.
void drawCar(cairo_t* cr, const CarGeometry& g, Rgb paint, bool wheels) {
    const Reach at = reachOf(g);
    // The order of these calls is the stacking order: gear behind the car is partly covered by the
    // body, and the face must follow the windows because the eye lies on the glass.
    designOf(g).behind(cr, g, paint);
    drawBody(cr, g, paint, at);
    drawWindows(cr, g, paint);
    drawLightsAndBumpers(cr, g, at);
    drawFace(cr, g, at.bottom);
    designOf(g).onTop(cr, g, paint);
    // The wheels cover the dark arches that drawBody leaves, so a car drawn without them shows
    // empty arches.
    if (wheels) drawBodyWheels(cr, g);
}

// Blotches of dust inside the body outline; a fixed seed per car keeps the picture the same.
void drawDust(cairo_t* cr, const CarGeometry& g) {
    // Each call starts the sequence afresh, so both dust pictures of a car carry the same
    // blotches. Every value drawn moves those after it: one more number a blotch, or another loop
    // count, rearranges the dust that follows.
    std::mt19937 random(1234 + g.number);
    std::uniform_real_distribution<double> u(0, 1);
    outlinePath(cr, g);
    cairo_save(cr);
    cairo_clip(cr);
    const Rgb browns[3] = {rgb(0xa8865a), rgb(0xc2a072), rgb(0x8f6c45)};
    for (int i = 0; i < 120; ++i) {
        // Maps 0 to 1 onto the car's full width: with a half width of 400, a value of 0.25 gives
        // -200. Centres may fall outside the body, where the clip cuts the blotch.
        double x = -g.halfWidth + u(random) * 2 * g.halfWidth;
        double y = -g.halfHeight + u(random) * 2 * g.halfHeight;
        double r = 14 + u(random) * 34;
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
        Rgb c = browns[i % 3];
        cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.95);
        // The brown stays strong over the inner 70 percent and then fades to nothing, which gives
        // the blotches soft edges.
        cairo_pattern_add_color_stop_rgba(p, 0.7, c.r, c.g, c.b, 0.75);
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, p);
        circle(cr, x, y, r);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // Small dark specks make it read as dirt, not as a shadow.
    for (int i = 0; i < 90; ++i) {
        double x = -g.halfWidth + u(random) * 2 * g.halfWidth;
        double y = -g.halfHeight + u(random) * 2 * g.halfHeight;
        circle(cr, x, y, 3 + u(random) * 5);
        setColour(cr, rgb(0x6b4e30), 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A picture of the car whose centre is `shift` (y up) away from the picture's centre; the
// picture is padded so that its centre can be placed where the game puts that layer.
struct Framed {
    int w, h;
    double cx, cy;  // where the body centre lands, in pixels
};
Framed frame(const CarGeometry& g, Pt shift) {
    Framed f;
    // The shift is added on both sides so the picture's middle stays the layer's position. With a
    // half width of 400 and a shift of 10 the picture is 820 wide, the body centre lands at 420
    // and the car spans 20 to 820.
    f.w = int(2 * (g.halfWidth + std::fabs(shift.x)));
    f.h = int(2 * (g.halfHeight + std::fabs(shift.y)));
    f.cx = f.w / 2.0 + shift.x;
    // Subtracted because pixel rows count downwards while the shift is given with y up.
    f.cy = f.h / 2.0 - shift.y;
    return f;
}

// --- wheels ---

const Rgb kHubGrey = rgb(0x8a92a3);
const Rgb kWhite = rgb(0xffffff);

// `count` round dots evenly on a ring about (x, y), the first at `firstAngle`.
void ringOfDots(cairo_t* cr, double x, double y, int count, double firstAngle, double ring,
                double dot, Rgb fill, double line) {
    for (int i = 0; i < count; ++i) {
        double a = firstAngle + i * 2 * M_PI / count;
        circle(cr, x + std::cos(a) * ring, y + std::sin(a) * ring, dot);
        fillStroke(cr, fill, line);
    }
}

// `count` straight spokes from the centre out to the rim's radius r.
void spokes(cairo_t* cr, double x, double y, double r, int count, Rgb colour, double width) {
    // The lines run out to r, under the rim's own line; the clip in drawRim trims them there.
    for (int i = 0; i < count; ++i) {
        double a = i * 2 * M_PI / count;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
    }
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The hubs of the tyre styles, drawn about (x, y) inside a rim of radius r (clipped to it).
void fiveBolts(cairo_t* cr, double x, double y, double r) {
    // -M_PI / 2 puts the first bolt at the top, since y runs down here.
    ringOfDots(cr, x, y, 5, -M_PI / 2, r * 0.5, r * 0.13, kHubGrey, 2);
}

void whiteStar(cairo_t* cr, double x, double y, double r) {
    star(cr, x, y, r * 0.78, r * 0.36, 5);
    fillStroke(cr, kWhite, 3);
}

void bigOrangeDots(cairo_t* cr, double x, double y, double r) {
    ringOfDots(cr, x, y, 6, 0, r * 0.5, r * 0.3, rgb(0xff7a1a), 3);
}

void threeSwirls(cairo_t* cr, double x, double y, double r) {
    for (int i = 0; i < 3; ++i) {
        double a = i * 2 * M_PI / 3;
        cairo_move_to(cr, x, y);
        // The control points turn further the further out they lie, by 0, 0.9 and 1.3 radians, so
        // each arm bends and ends about 74 degrees past its start.
        cairo_curve_to(cr, x + std::cos(a) * r * 0.6, y + std::sin(a) * r * 0.6,
                       x + std::cos(a + 0.9) * r * 0.9, y + std::sin(a + 0.9) * r * 0.9,
                       x + std::cos(a + 1.3) * r, y + std::sin(a + 1.3) * r);
    }
    setColour(cr, kWhite);
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
}

void sixWhiteSpokes(cairo_t* cr, double x, double y, double r) {
    spokes(cr, x, y, r, 6, kWhite, r * 0.16);
}

void smallYellowDots(cairo_t* cr, double x, double y, double r) {
    ringOfDots(cr, x, y, 6, 0, r * 0.6, r * 0.14, rgb(0xfff27a), 2);
}

void eightBlades(cairo_t* cr, double x, double y, double r) {
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        // Each blade is a triangle with its base at 0.4 r, 0.2 radians to either side, and its tip
        // at 0.95 r. The blades are 0.79 radians apart, so gaps of about 0.39 remain between their
        // bases.
        cairo_move_to(cr, x + std::cos(a - 0.2) * r * 0.4, y + std::sin(a - 0.2) * r * 0.4);
        cairo_line_to(cr, x + std::cos(a) * r * 0.95, y + std::sin(a) * r * 0.95);
        cairo_line_to(cr, x + std::cos(a + 0.2) * r * 0.4, y + std::sin(a + 0.2) * r * 0.4);
        cairo_close_path(cr);
    }
    setColour(cr, rgb(0xffe14d));
    cairo_fill(cr);
}

void whiteHeart(cairo_t* cr, double x, double y, double r) {
    heart(cr, x, y + r * 0.05, r * 1.1);
    fillStroke(cr, kWhite, 3);
}

void tenGreySpokes(cairo_t* cr, double x, double y, double r) {
    spokes(cr, x, y, r, 10, kHubGrey, r * 0.08);
}

void rainbowSlices(cairo_t* cr, double x, double y, double r) {
    static const Rgb bands[6] = {rgb(0xf0433a), rgb(0xff9a1f), rgb(0xffd21f),
                                 rgb(0x34c759), rgb(0x3fa9f5), rgb(0x9b5de5)};
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, x, y);
        // With the centre as current point, cairo_arc first draws a line to the start of the arc;
        // closing the path adds the other side of the slice.
        cairo_arc(cr, x, y, r, i * M_PI / 3, (i + 1) * M_PI / 3);
        cairo_close_path(cr);
        setColour(cr, bands[i]);
        cairo_fill(cr);
    }
}

// One row a tyre style, 1 to kItems.
struct TyreStyle {
    Rgb rim;
    void (*hub)(cairo_t* cr, double x, double y, double r);  // inside the rim
    Rgb cap;                                                 // at the centre of the hub
};
// clang-format off
const TyreStyle kTyreStyles[] = {
    {rgb(0xd5dae3), fiveBolts,       kHubGrey},
    {rgb(0xf0433a), whiteStar,       kWhite},
    {rgb(0xffd21f), bigOrangeDots,   kWhite},
    {rgb(0x3fa9f5), threeSwirls,     kWhite},
    {rgb(0x34c759), sixWhiteSpokes,  kWhite},
    {rgb(0x9b5de5), smallYellowDots, kWhite},
    {rgb(0xff9a1f), eightBlades,     kWhite},
    {rgb(0xff6fb5), whiteHeart,      kWhite},
    {rgb(0xeef1f6), tenGreySpokes,   kHubGrey},
    {rgb(0xffffff), rainbowSlices,   kWhite},
};
// clang-format on
static_assert(std::size(kTyreStyles) == kItems, "one tyre style an item");

// The rubber ring, `line` wide, with tread blocks that show the turn.
void drawTyre(cairo_t* cr, double x, double y, double radius, double rim, double line) {
    // Half the line lies outside the path, so the circle is pulled in by that much to end at
    // radius. A radius of 50 with a line of 4 gives 48, and the stroke reaches 50.
    const double rubberOuter = radius - line / 2;
    circle(cr, x, y, rubberOuter);
    fillStroke(cr, kTyreRubber, line);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // Both ends of a tread mark stop short of the rim and of the outer edge, so the twelve
        // marks, 30 degrees apart, stay within the rubber.
        cairo_move_to(cr, x + std::cos(a) * (rim + line * 1.2),
                      y + std::sin(a) * (rim + line * 1.2));
        cairo_line_to(cr, x + std::cos(a) * (rubberOuter - line * 0.8),
                      y + std::sin(a) * (rubberOuter - line * 0.8));
    }
    setColour(cr, rgb(0x272a35));
    cairo_set_line_width(cr, line * 0.8);
    cairo_stroke(cr);
}

void drawRim(cairo_t* cr, double x, double y, double rim, double line, const TyreStyle& style) {
    circle(cr, x, y, rim);
    fillStroke(cr, style.rim, line * 0.8);
    cairo_save(cr);
    // The rim's line is 0.8 * line wide and centred on rim, so its inner edge lies at rim - line *
    // 0.4. Clipping there keeps the hub, which is given the full rim radius, from painting over
    // that line.
    circle(cr, x, y, rim - line * 0.4);
    cairo_clip(cr);
    style.hub(cr, x, y, rim);
    cairo_restore(cr);
}

// The cap at the centre, with a glint.
void drawHubCap(cairo_t* cr, double x, double y, double rim, double line, Rgb cap) {
    // Drawn after the hub, so it covers the point where spokes, swirls or slices meet.
    circle(cr, x, y, rim * 0.2);
    fillStroke(cr, cap, line * 0.6);
    circle(cr, x - rim * 0.06, y - rim * 0.06, rim * 0.06);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
}

// --- stickers ---

// The stickers, drawn about (x, y) at size s with outlines `line` wide.
void starSticker(cairo_t* cr, double x, double y, double s, double line) {
    star(cr, x, y + s * 0.04, s * 0.5, s * 0.22, 5);
    fillStroke(cr, rgb(0xffd21f), line);
}

void heartSticker(cairo_t* cr, double x, double y, double s, double line) {
    heart(cr, x, y, s);
    fillStroke(cr, rgb(0xff4f8b), line);
}

void flowerSticker(cairo_t* cr, double x, double y, double s, double line) {
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + i * 2 * M_PI / 5;
        circle(cr, x + std::cos(a) * s * 0.26, y + std::sin(a) * s * 0.26, s * 0.2);
        fillStroke(cr, rgb(0xff8fd0), line);
    }
    // Comes last to cover the inner ends of the petals, which reach to 0.06 s from the middle
    // while this disc has a radius of 0.17 s.
    circle(cr, x, y, s * 0.17);
    fillStroke(cr, rgb(0xffd21f), line);
}

void smileSticker(cairo_t* cr, double x, double y, double s, double line) {
    circle(cr, x, y, s * 0.46);
    fillStroke(cr, rgb(0xffd21f), line);
    circle(cr, x - s * 0.15, y - s * 0.1, s * 0.06);
    circle(cr, x + s * 0.15, y - s * 0.1, s * 0.06);
    setColour(cr, kInk);
    cairo_fill(cr);
    // With y down, the angles from 0.2 pi to 0.8 pi lie below the centre, so this is a smile here,
    // unlike the range used in drawFace.
    cairo_arc(cr, x, y + s * 0.02, s * 0.25, 0.2 * M_PI, 0.8 * M_PI);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

void lightningSticker(cairo_t* cr, double x, double y, double s, double line) {
    std::vector<Pt> p = {{x + s * 0.1, y - s * 0.5},   {x - s * 0.3, y + s * 0.08},
                         {x - s * 0.02, y + s * 0.08}, {x - s * 0.12, y + s * 0.5},
                         {x + s * 0.32, y - s * 0.1},  {x + s * 0.04, y - s * 0.1}};
    roundedPolygon(cr, p, s * 0.03);
    fillStroke(cr, rgb(0xffe14d), line);
}

void rainbowSticker(cairo_t* cr, double x, double y, double s, double line) {
    static const Rgb bands[4] = {rgb(0xf0433a), rgb(0xffd21f), rgb(0x34c759), rgb(0x3fa9f5)};
    for (int i = 0; i < 4; ++i) {
        // Each band is 0.09 s thick and the radii drop by the same step, so the inner edge of one
        // is the outer edge of the next: 0.48, 0.39, 0.30 and 0.21, with an opening of 0.12 left.
        double r = s * (0.48 - i * 0.09);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y + s * 0.2, r, M_PI, 2 * M_PI);
        // Runs back along the inner edge in the other direction, so closing the path gives a half
        // ring instead of a filled half disc.
        cairo_arc_negative(cr, x, y + s * 0.2, r - s * 0.09, 2 * M_PI, M_PI);
        cairo_close_path(cr);
        fillStroke(cr, bands[i], line * 0.7);
    }
}

void pawSticker(cairo_t* cr, double x, double y, double s, double line) {
    ellipse(cr, x, y + s * 0.14, s * 0.24, s * 0.2);
    fillStroke(cr, rgb(0x9b5de5), line);
    for (int i = 0; i < 4; ++i) {
        // Spreads the toes from 1.15 pi to about 1.85 pi, evenly about 1.5 pi, which points
        // straight up with y down.
        double a = M_PI * (1.15 + i * 0.233);
        circle(cr, x + std::cos(a) * s * 0.36, y + s * 0.1 + std::sin(a) * s * 0.36, s * 0.1);
        fillStroke(cr, rgb(0x9b5de5), line);
    }
}

void noteSticker(cairo_t* cr, double x, double y, double s, double line) {
    ellipse(cr, x - s * 0.14, y + s * 0.28, s * 0.16, s * 0.12);
    fillStroke(cr, rgb(0x3fa9f5), line);
    // The stem runs down to y + 0.28 s, the height of the head's centre, so the two overlap and
    // read as one note.
    roundedRect(cr, x - s * 0.02, y - s * 0.42, s * 0.1, s * 0.7, s * 0.04);
    fillStroke(cr, rgb(0x3fa9f5), line);
    roundedRect(cr, x - s * 0.02, y - s * 0.42, s * 0.32, s * 0.14, s * 0.05);
    fillStroke(cr, rgb(0x3fa9f5), line);
}

void butterflySticker(cairo_t* cr, double x, double y, double s, double line) {
    for (int side : {-1, 1}) {
        ellipse(cr, x + side * s * 0.22, y - s * 0.13, s * 0.22, s * 0.2);
        fillStroke(cr, rgb(0xff9a1f), line);
        ellipse(cr, x + side * s * 0.18, y + s * 0.2, s * 0.16, s * 0.15);
        fillStroke(cr, rgb(0xff6fb5), line);
    }
    // The body is drawn last, over the place where the wings meet: the upper pair touches in the
    // middle and the lower pair stops 0.02 s short of it on each side.
    roundedRect(cr, x - s * 0.06, y - s * 0.36, s * 0.12, s * 0.68, s * 0.06);
    fillStroke(cr, rgb(0x5a3d7a), line);
}

void flameSticker(cairo_t* cr, double x, double y, double s, double line) {
    cairo_move_to(cr, x, y - s * 0.5);
    cairo_curve_to(cr, x + s * 0.5, y - s * 0.1, x + s * 0.4, y + s * 0.48, x, y + s * 0.48);
    cairo_curve_to(cr, x - s * 0.4, y + s * 0.48, x - s * 0.48, y, x - s * 0.12, y - s * 0.2);
    // Ends at the tip where the first curve began, with a dent on the left side that gives the
    // flame its lick.
    cairo_curve_to(cr, x - s * 0.1, y, x + s * 0.05, y - s * 0.2, x, y - s * 0.5);
    cairo_close_path(cr);
    fillStroke(cr, rgb(0xff5a1f), line);
    ellipse(cr, x, y + s * 0.26, s * 0.16, s * 0.18);
    fillStroke(cr, rgb(0xffd21f), line * 0.7);
}

// One drawing a sticker item, 1 to kItems.
using StickerDrawing = void (*)(cairo_t* cr, double x, double y, double s, double line);
// The place in this list is the item number used in the file names, so changing the order changes
// which picture an item shows. The assertion below checks the length, not the order.
const StickerDrawing kStickers[] = {
    starSticker,    heartSticker, flowerSticker, smileSticker,     lightningSticker,
    rainbowSticker, pawSticker,   noteSticker,   butterflySticker, flameSticker,
};
static_assert(std::size(kStickers) == kItems, "one sticker drawing an item");

}  // namespace

// Returns a reference into a list that is built once, at the first call, and lives until the
// program ends. car must lie between 1 and kCars.
const CarGeometry& carGeometry(int car) {
    static const std::vector<CarGeometry> cars = [] {
        std::vector<CarGeometry> list = buildGeometry();
        // The body picture is as large as what is drawn of the car, roof gear included.
        for (CarGeometry& g : list) {
            // A recording surface without extents has no edges, so nothing is cut off before the
            // drawing is measured. drawCar does not use the half sizes, which is why it can run
            // before they are final.
            cairo_surface_t* record =
                cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
            cairo_t* cr = cairo_create(record);
            cairo_scale(cr, 1, -1);
            drawCar(cr, g, g.paint, true);
            cairo_destroy(cr);
            double x, y, w, h;
            cairo_recording_surface_ink_extents(record, &x, &y, &w, &h);
            cairo_surface_destroy(record);
            // Takes the side that reaches further from the centre, as the picture must stay
            // centred on the body. Ink from -430 to 390 gives 430 + 2 = 432, so a picture 864
            // wide.
            g.halfWidth = std::ceil(std::max(-x, x + w)) + 2;
            g.halfHeight = std::ceil(std::max(-y, y + h)) + 2;
        }
        return list;
    }();
    return cars[car - 1];
}

// item runs from 1 to kItems, as in the file names.
Rgb paintColour(int item) {
    return kPaints[item - 1];
}

// Draws about (x, y) in pixels with y down; style runs from 1 to kItems. The line width and the
// rim both scale with the radius, so wheels of different sizes keep the same proportions. The tyre
// must come first because it is a filled disc that would cover the rim.
void drawWheel(cairo_t* cr, double x, double y, double radius, int style) {
    const TyreStyle& look = kTyreStyles[style - 1];
    const double line = radius * (1 - kRubberShare);
    const double rim = radius * 0.62;
    drawTyre(cr, x, y, radius, rim, line);
    drawRim(cr, x, y, rim, line, look);
    drawHubCap(cr, x, y, rim, line, look.cap);
}

void drawSticker(cairo_t* cr, double x, double y, double s, int item) {
    // Outlines are a twentieth of the size but at least 3 wide: 102 gives 5.1 and 84 gives 4.2,
    // while 50 would give 2.5 and gets 3.
    kStickers[item - 1](cr, x, y, s, std::max(3.0, s * 0.05));
}

// Writes 23 pictures a car: the body, ten paints, two of dust and ten pairs of tyres. Layers that
// the wash bay places away from the body are drawn off centre by the same distance, so they still
// line up with it.
void writeCar(Output& out, int car) {
    const CarGeometry& g = carGeometry(car);
    const CarLayout& p = layoutOf(car);
    auto carPicture = [&](Pt shift, Rgb paint, const std::string& name, const std::string& group) {
        Framed f = frame(g, shift);
        Canvas c(f.w, f.h);
        c.centreYUp(f.cx, f.cy);
        drawCar(c.cr(), g, paint, true);
        out.png(name, group, c);
    };
    carPicture({0, 0}, g.paint, formatName("Level_screen_car_%d.png", car), "cars");
    // If the body stands at x = 500 and the paint layer at 490, the shift is 10: the car is drawn
    // 10 right of the picture's middle and lands on the body again.
    for (int n = 1; n <= kItems; ++n)
        carPicture(sub(p.washBay.body, p.washBay.paint), kPaints[n - 1],
                   formatName("carcolor_%d_btn_3_decorate_%d.png", car, n), "paint");

    auto dustPicture = [&](Pt shift, const std::string& name) {
        Framed f = frame(g, shift);
        Canvas c(f.w, f.h);
        c.centreYUp(f.cx, f.cy);
        drawDust(c.cr(), g);
        out.png(name, "dust", c);
    };
    dustPicture({0, 0}, formatName("dust_car_%d.png", car));
    dustPicture(sub(p.washBay.body, p.washBay.dust), formatName("dust_%d-2.png", car));

    // Tyres: two wheels at the body's wheel centres, seen from the tyre position.
    Pt shift = sub(p.washBay.body, p.washBay.tyre);
    double hx = 0, hy = 0;
    for (const Pt& w : {g.rear, g.front}) {
        // The wheel further from the tyre position, on either side, sets the half size, because
        // the picture has to be centred on that position.
        hx = std::max(hx, std::fabs(w.x + shift.x));
        hy = std::max(hy, std::fabs(w.y + shift.y));
    }
    // Doubling after rounding up keeps the size even and the middle on a whole pixel. With hx at
    // 250.5 and a radius of 50 it is 2 * 303 = 606.
    const int tw = int(2 * std::ceil(hx + kWheelRadius + 2));
    const int th = int(2 * std::ceil(hy + kWheelRadius + 2));
    for (int n = 1; n <= kItems; ++n) {
        Canvas c(tw, th);
        // Wheel centres are in body coordinates with y up, so y is subtracted from the picture's
        // middle while x is added.
        for (const Pt& w : {g.rear, g.front})
            drawWheel(c.cr(), tw / 2.0 + w.x + shift.x, th / 2.0 - (w.y + shift.y), kWheelRadius,
                      n);
        out.png(formatName("cartire_%d_btn_1_decorate_%d.png", car, n), "tyres", c);
    }
}

// Writes one set of thumbnails; the names hold a fixed car_1 and vary with the style alone.
void writeWheelThumbnails(Output& out) {
    for (int n = 1; n <= kItems; ++n) {
        Canvas c(kWheelPicture, kWheelPicture);
        drawWheel(c.cr(), kWheelPicture / 2.0, kWheelPicture / 2.0, kWheelRadius, n);
        out.png(formatName("car_1_btn_1_decorate_%d.png", n), "thumbnails", c);
    }
}

void writeStickers(Output& out) {
    for (int n = 1; n <= kItems; ++n) {
        Canvas c(112, 112);
        // A sticker of 102 in a picture of 112 leaves 5 on each side for the outline. The fit
        // sheets draw stickers at the same size.
        drawSticker(c.cr(), 56, 56, 102, n);
        out.png(formatName("carstiker_1_btn_2_decorate_%d.png", n), "stickers", c);
        // The thumbnail is the sticker on a white card.
        Canvas t(120, 120);
        roundedRect(t.cr(), 6, 6, 108, 108, 22);
        fillStroke(t.cr(), rgb(0xffffff), 5);
        // The card spans 6 to 114 and the sticker, 84 wide about 60, spans 18 to 102, so a white
        // border stays round it.
        drawSticker(t.cr(), 60, 60, 84, n);
        out.png(formatName("car_1_btn_2_decorate_%d.png", n), "thumbnails", t);
    }
}

void writePaintThumbnails(Output& out) {
    for (int n = 1; n <= kItems; ++n) {
        Canvas c(92, 92);
        cairo_t* cr = c.cr();
        const Rgb paint = kPaints[n - 1];
        // A tin of paint, brimful, with a drip down its side.
        cairo_new_sub_path(cr);
        // The handle, drawn first so that the tin covers its lower ends.
        cairo_arc(cr, 46, 34, 30, M_PI * 1.05, M_PI * 1.95);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        roundedRect(cr, 14, 34, 64, 52, 10);
        fillStroke(cr, rgb(0xd5dae3), 5);
        roundedRect(cr, 14, 48, 64, 24, 4);
        fillStroke(cr, paint, 4);
        // The paint's surface is as wide as the tin, 32 to each side of 46. It has the same
        // lighter shade as the drip, so the two read as one flow.
        ellipse(cr, 46, 36, 32, 10);
        fillStroke(cr, lighter(paint, 0.15), 5);
        cairo_move_to(cr, 58, 40);
        cairo_curve_to(cr, 60, 52, 66, 54, 66, 62);
        cairo_curve_to(cr, 66, 70, 56, 70, 56, 62);
        cairo_curve_to(cr, 56, 54, 54, 48, 50, 42);
        cairo_close_path(cr);
        fillStroke(cr, lighter(paint, 0.15), 4);
        ellipse(cr, 34, 34, 9, 3);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_fill(cr);
        out.png(formatName("car_1_btn_3_decorate_%d.png", n), "thumbnails", c);
    }
}

// Composes two pictures from the layout's positions for checking by eye and writes them straight
// into dir, without an Output. dir must exist already, since fopen creates no directories; a sheet
// that cannot be opened is not written.
void writeFitSheet(const std::string& dir, int car) {
    const CarGeometry& g = carGeometry(car);
    const CarLayout& p = layoutOf(car);
    // Wash bay: body, own paint, first tyres, first sticker and dust at their positions.
    Canvas bay(kScreenW, kScreenH);
    cairo_t* cr = bay.cr();
    cairo_set_source_rgb(cr, 0.8, 0.9, 1.0);
    cairo_paint(cr);
    auto place = [&](cairo_t* target, Pt at, const std::function<void(cairo_t*)>& draw, Pt shift,
                     double alpha) {
        // Draws a layer on a canvas of its own, sized and shifted as writeCar does it, then puts
        // the canvas's middle at the layout position. Positions have y up, hence the subtraction
        // from kScreenH.
        Framed f = frame(g, shift);
        Canvas layer(f.w, f.h);
        layer.centreYUp(f.cx, f.cy);
        draw(layer.cr());
        cairo_set_source_surface(target, layer.surface(), at.x - f.w / 2.0,
                                 kScreenH - at.y - f.h / 2.0);
        cairo_paint_with_alpha(target, alpha);
    };
    place(
        cr, p.washBay.body, [&](cairo_t* c) { drawCar(c, g, g.paint, true); }, {0, 0}, 1);
    // From here on the layers go from back to front: paint over the body, then tyres, the sticker
    // and last the dust, which at 150 / 255 lets about two fifths of what lies beneath show
    // through.
    place(
        cr, p.washBay.paint, [&](cairo_t* c) { drawCar(c, g, g.paint, true); },
        sub(p.washBay.body, p.washBay.paint), 1);
    for (const Pt& w : {g.rear, g.front})
        drawWheel(cr, p.washBay.body.x + w.x, kScreenH - (p.washBay.body.y + w.y), kWheelRadius, 1);
    drawSticker(cr, p.washBay.sticker.x, kScreenH - p.washBay.sticker.y, 102, 1);
    place(
        cr, p.washBay.dust, [&](cairo_t* c) { drawDust(c, g); },
        sub(p.washBay.body, p.washBay.dust), 150 / 255.0);
    // Marks each wash point with a red square 8 wide, centred on it, so points that fall off the
    // body are easy to spot.
    for (const Pt& q : washPoints(car)) {
        cairo_rectangle(cr, q.x - 4, kScreenH - q.y - 4, 8, 8);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_fill(cr);
    }
    std::string bytes = pngBytes(bay.surface());
    FILE* f = std::fopen((dir + "/fit_bay_" + std::to_string(car) + ".png").c_str(), "wb");
    if (f) std::fwrite(bytes.data(), 1, bytes.size(), f), std::fclose(f);

    // Drive-in (top) and drive-off (bottom), shifted into view.
    Canvas road(kScreenW, kScreenH);
    cr = road.cr();
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.8);
    cairo_paint(cr);
    // Every position of the drive-in gets the same 1000 and 250 added, and those of the drive-off
    // 1000 and -150. A piece moved by other amounts would look misplaced when it is not.
    Pt inBody = {p.driveIn.body.x + 1000, p.driveIn.body.y + 250};
    place(
        cr, inBody, [&](cairo_t* c) { drawCar(c, g, g.paint, true); }, {0, 0}, 1);
    // Style 2, while the body's own wheels are drawn in style 1, so a body wheel that shows from
    // behind can be told apart.
    for (Pt w : {Pt(p.driveIn.rearWheel), Pt(p.driveIn.frontWheel)})
        drawWheel(cr, w.x + 1000, kScreenH - (w.y + 250), kWheelRadius, 2);
    Pt offColour = {p.driveOff.paint.x + 1000, p.driveOff.paint.y - 150};
    place(
        cr, offColour, [&](cairo_t* c) { drawCar(c, g, g.paint, true); },
        sub(p.washBay.body, p.washBay.paint), 1);
    for (Pt w : {Pt(p.driveOff.rearWheel), Pt(p.driveOff.frontWheel)})
        drawWheel(cr, w.x + 1000, kScreenH - (w.y - 150), kWheelRadius, 2);
    const Pt offSticker = cars::driveOffSticker(p);
    drawSticker(cr, offSticker.x + 1000, kScreenH - (offSticker.y - 150), 102, 2);
    bytes = pngBytes(road.surface());
    f = std::fopen((dir + "/fit_road_" + std::to_string(car) + ".png").c_str(), "wb");
    if (f) std::fwrite(bytes.data(), 1, bytes.size(), f), std::fclose(f);
}

// Prints each car's picture size and wheel places, then the wash points that have less than 10 of
// body round them.
void reportFit() {
    // One pixel is enough: nothing is painted, and cairo_in_fill takes no account of the surface's
    // size.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    for (int car = 1; car <= kCars; ++car) {
        const CarGeometry& g = carGeometry(car);
        const CarLayout& p = layoutOf(car);
        // Clears the previous car's outline, which would otherwise still count as inside.
        // cairo_in_fill leaves the path in place, so one outline serves all points of a car.
        cairo_new_path(cr);
        outlinePath(cr, g);
        auto inside = [&](double x, double y) {
            // Wheels count as part of the car even where they reach below the outline.
            for (const Pt& w : {g.rear, g.front})
                if (std::hypot(x - w.x, y - w.y) <= g.wheelRadius) return true;
            return bool(cairo_in_fill(cr, x, y));
        };
        std::printf("car %d: %dx%d wheels (%.1f,%.1f) (%.1f,%.1f) r=%.0f\n", car,
                    int(2 * g.halfWidth), int(2 * g.halfHeight), g.rear.x, g.rear.y, g.front.x,
                    g.front.y, g.wheelRadius);
        for (const Pt& q : washPoints(car)) {
            Pt r = sub(q, p.washBay.body);
            double margin = 0;
            // Tests rings of growing radius, 16 points each and 22.5 degrees apart, and keeps the
            // last radius whose points are all inside. If ring 7 fits and ring 8 does not, the
            // margin is 7. It stays 0 when the first ring fails and ends at 40 at most.
            for (double m = 1; m <= 40; m += 1) {
                bool all = true;
                for (int k = 0; k < 16 && all; ++k)
                    all =
                        inside(r.x + m * std::cos(k * M_PI / 8), r.y + m * std::sin(k * M_PI / 8));
                if (!all) break;
                margin = m;
            }
            if (margin < 10)
                std::printf("   point (%.0f,%.0f) rel (%.0f,%.0f) margin %.0f\n", q.x, q.y, r.x,
                            r.y, margin);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

}  // namespace assetgen
