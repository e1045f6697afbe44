// The eight cars: each car's geometry is derived once, here, and every picture of that car
// (body, dust, paint, tyres) is drawn from it.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/draw.h"

namespace assetgen {

// Outer radius of the wheel pictures ("car_1_btn_1_decorate_%d.png") and of the tyres laid
// over the car; their picture is kWheelPicture pixels square and turns about its centre.
constexpr double kWheelRadius = 60;
constexpr int kWheelPicture = 124;
// The rubber of every tyre has this one colour, so the content tests can find the wheels.
constexpr Rgb kTyreRubber = rgb(0x3a3f4e);
// Share of a wheel's radius inside its outline ring: the rubber reaches this far.
constexpr double kRubberShare = 0.91;

struct CarGeometry {
    int number;                    // 1 to 8
    std::vector<Pt> outline;       // body outline, body centre at (0, 0), y up
    std::vector<Pt> window;        // side window area
    std::vector<double> pillars;   // x of the posts between the windows
    Pt rear, front;                // wheel centres
    double wheelRadius;            // of the wheels drawn on the body itself
    double sill;                   // y below which the body is drawn darker
    double corner;                 // radius of the outline's corners
    double halfWidth, halfHeight;  // body picture extent around its centre
    Rgb paint;                     // the car's own paint
};

const CarGeometry& carGeometry(int car);
Rgb paintColour(int item);  // paint items 1 to 10

// Every picture of one car, and the shared wheel, tyre-thumbnail and sticker pictures.
void writeCar(Output& out, int car);
void writeWheelThumbnails(Output& out);
void writeStickers(Output& out);
void writePaintThumbnails(Output& out);
void drawWheel(cairo_t* cr, double x, double y, double radius, int style);  // y-down picture
void drawSticker(cairo_t* cr, double x, double y, double size, int item);   // y-down picture
// Prints, per car, how far each wash point lies inside the body outline (tuning aid).
void reportFit();

}  // namespace assetgen
