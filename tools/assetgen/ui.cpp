// Buttons, badges, stands and panels: round, glossy and without words.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/cars.h"
#include "tools/assetgen/content.h"

namespace assetgen {
namespace {

// A round glossy button face filling a size x size picture.
void roundButton(cairo_t* cr, double size, Rgb colour) {
    // The shadow disc is drawn first, 3 px below the middle, and the smaller face covers all but
    // its lower rim. Its lowest point is size / 2 + 3 + r = size - 2, so it stays 2 px inside the
    // picture at any size: for 96, r is 43 and the shadow ends at y 94.
    const double c = size / 2, r = size / 2 - 5;
    circle(cr, c, c + 3, r);
    setColour(cr, darker(colour, 0.35));
    cairo_fill(cr);
    circle(cr, c, c, r - 2);
    fillStroke(cr, colour, 6);
    // The face's circle is laid down again as the path for glossPath. At size 96 the two heights
    // passed with it are y 5 and y 56.6, so the gloss belongs to the upper part of the face.
    circle(cr, c, c, r - 2);
    glossPath(cr, 0, c - r, 0, c + r * 0.2, 0.45);
}

// One number, c, places the symbol on both axes. The cone starts at c - 26 while the outer sound
// wave ends near c + 37, so the symbol reaches further right than left and the caller has to allow
// for that.
void speaker(cairo_t* cr, double c, bool on) {
    std::vector<Pt> cone = {{c - 26, c - 12}, {c - 12, c - 12}, {c + 6, c - 28},
                            {c + 6, c + 28},  {c - 12, c + 12}, {c - 26, c + 12}};
    roundedPolygon(cr, cone, 4);
    fillStroke(cr, rgb(0xffffff), 5);
    if (on) {
        for (int i = 0; i < 2; ++i) {
            // Without a new sub-path, cairo_arc would join any current point to the arc's start
            // with a straight line. The two waves have radii 16 and 28 about the cone's front edge
            // and open 0.9 radians either side of straight right.
            cairo_new_sub_path(cr);
            cairo_arc(cr, c + 6, c, 16 + i * 12, -0.9, 0.9);
            setColour(cr, rgb(0xffffff));
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
        }
    } else {
        cairo_move_to(cr, c + 16, c - 14);
        cairo_line_to(cr, c + 38, c + 14);
        cairo_move_to(cr, c + 38, c - 14);
        cairo_line_to(cr, c + 16, c + 14);
        setColour(cr, rgb(0xf0433a));
        cairo_set_line_width(cr, 9);
        cairo_stroke(cr);
    }
}

// Both arms go into one path, stroked wide in ink and then narrower in white. Stroking them one at
// a time would lay the second arm's ink across the first arm's white. The extra 8 px of width
// leaves 4 px of ink along each side: width 10 gives an ink stroke of 18.
void cross(cairo_t* cr, double c, double arm, double width) {
    cairo_move_to(cr, c - arm, c - arm);
    cairo_line_to(cr, c + arm, c + arm);
    cairo_move_to(cr, c + arm, c - arm);
    cairo_line_to(cr, c - arm, c + arm);
    setColour(cr, kInk);
    cairo_set_line_width(cr, width + 8);
    cairo_stroke_preserve(cr);
    setColour(cr, rgb(0xffffff));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void gear(cairo_t* cr, double c, double r) {
    std::vector<Pt> teeth;
    // Points stand 11.25 degrees apart and change radius in pairs: i = 0 and 1 lie at r, 2 and 3
    // at 0.78 r, 4 and 5 at r again. Four points make one tooth and one gap, so 32 give eight
    // teeth. For r = 30 the radii are 30 and 23.4.
    for (int i = 0; i < 32; ++i) {
        double a = i * 2 * M_PI / 32 + M_PI / 32;
        double rr = (i / 2) % 2 ? r * 0.78 : r;
        teeth.push_back({c + rr * std::cos(a), c + rr * std::sin(a)});
    }
    roundedPolygon(cr, teeth, 3);
    circle(cr, c, c, r * 0.35);
    // The hole's circle is in the same path as the teeth. Under the even-odd rule the area inside
    // both outlines is left unfilled, whichever way each one runs, so the button's colour shows
    // through. The winding rule is put back afterwards because the setting stays with the context
    // and would affect later fills.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillStroke(cr, rgb(0xffffff), 5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void arrow(cairo_t* cr, double c, double size, bool right) {
    // The sign s mirrors the x offsets about c, so one list of points serves both directions. With
    // c = 56 and size = 64 the right arrow runs from x 24 to its tip at 91.2, and the left one
    // from 88 to 20.8.
    const double s = right ? 1 : -1;
    std::vector<Pt> p = {
        {c - s * size * 0.5, c - size * 0.18},  {c + s * 0.05 * size, c - size * 0.18},
        {c + s * 0.05 * size, c - size * 0.45}, {c + s * size * 0.55, c},
        {c + s * 0.05 * size, c + size * 0.45}, {c + s * 0.05 * size, c + size * 0.18},
        {c - s * size * 0.5, c + size * 0.18}};
    roundedPolygon(cr, p, size * 0.06);
    fillStroke(cr, rgb(0xffffff), 6);
}

void settingButtons(Output& out) {
    const int s = 96;
    {
        Canvas c(s, s);
        roundButton(c.cr(), s, rgb(0xff9a1f));
        gear(c.cr(), s / 2.0, 30);
        out.png("Setting_Setting.png", "buttons", c);
    }
    {
        Canvas c(s, s);
        roundButton(c.cr(), s, rgb(0x34c759));
        for (int i = 0; i < 4; ++i) {
            const int column = i % 2, row = i / 2;
            // Squares of 20 px with a 4 px gap span 26 to 70 on both axes, which leaves 26 px on
            // every side of the 96 px picture.
            roundedRect(c.cr(), 26 + column * 24, 26 + row * 24, 20, 20, 5);
            fillStroke(c.cr(), rgb(0xffffff), 4);
        }
        out.png("Setting_Menu.png", "buttons", c);
    }
    for (bool on : {true, false}) {
        Canvas c(s, s);
        roundButton(c.cr(), s, on ? rgb(0x3fa9f5) : rgb(0x8a92a3));
        // The shift of 4 px makes up for the waves or the red cross reaching further right than
        // the cone reaches left. As speaker takes one coordinate for both axes, it also raises the
        // symbol by 4 px.
        speaker(c.cr(), s / 2.0 - 4, on);
        out.png(on ? "Setting_Sound-On.png" : "Setting_Sound-Off.png", "buttons", c);
    }
    {
        Canvas c(s, s);
        roundButton(c.cr(), s, rgb(0x9b5de5));
        const Rgb dots[4] = {rgb(0xffd21f), rgb(0xff6fb5), rgb(0x34c759), rgb(0x5cc8ff)};
        for (int i = 0; i < 4; ++i) {
            const int column = i % 2, row = i / 2;
            circle(c.cr(), 34 + column * 28, 34 + row * 28, 11);
            fillStroke(c.cr(), dots[i], 4);
        }
        out.png("Setting_More.png", "buttons", c);
    }
    {
        Canvas c(s, s);
        cairo_t* cr = c.cr();
        roundButton(cr, s, rgb(0x1fd1c1));
        // The connecting lines come before the dots, so the discs cover their ends and the joint.
        // The loop below repeats the same three points; change both together.
        cairo_move_to(cr, 62, 30);
        cairo_line_to(cr, 34, 48);
        cairo_line_to(cr, 62, 66);
        setColour(cr, rgb(0xffffff));
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        for (Pt p : {Pt{62, 30}, Pt{34, 48}, Pt{62, 66}}) {
            circle(cr, p.x, p.y, 11);
            fillStroke(cr, rgb(0xffffff), 4);
        }
        out.png("Setting_Share.png", "buttons", c);
    }
    {
        Canvas c(s, s);
        roundButton(c.cr(), s, rgb(0xff6fb5));
        star(c.cr(), s / 2.0, s / 2.0 + 3, 32, 14, 5);
        fillStroke(c.cr(), rgb(0xffd21f), 5);
        out.png("Setting_Rate-Us.png", "buttons", c);
    }
    {
        Canvas c(100, 100);
        cairo_t* cr = c.cr();
        roundButton(cr, 100, rgb(0xf0433a));
        std::vector<Pt> house = {{28, 50}, {50, 26}, {72, 50}, {66, 50},
                                 {66, 74}, {34, 74}, {34, 50}};
        roundedPolygon(cr, house, 4);
        fillStroke(cr, rgb(0xffffff), 5);
        // The door's foot, 56 + 18 = 74, lies on the bottom line of the house, and its middle, 44
        // + 6 = 50, is the middle of the picture.
        roundedRect(cr, 44, 56, 12, 18, 3);
        fillStroke(cr, rgb(0xffd21f), 3);
        out.png("Setting_Home.png", "buttons", c);
    }
    // The same picture is written under two names.
    for (const char* name : {"Setting_Close_new.png", "PopUp_Close.png"}) {
        Canvas c(s, s);
        roundButton(c.cr(), s, rgb(0xf0433a));
        cross(c.cr(), s / 2.0, 16, 10);
        out.png(name, "buttons", c);
    }
}

void navigation(Output& out) {
    for (bool right : {true, false}) {
        Canvas c(112, 112);
        roundButton(c.cr(), 112, rgb(0x34c759));
        arrow(c.cr(), 56, 64, right);
        out.png(right ? "next_level.png" : "prev_level.png", "buttons", c);
    }
    {
        Canvas c(190, 116);
        cairo_t* cr = c.cr();
        // The shadow lies 4 px lower than the face and is 2 px taller, so 6 px of it show below:
        // it ends at y 110 and the face at 104.
        roundedRect(cr, 6, 10, 178, 100, 46);
        setColour(cr, darker(rgb(0x34c759), 0.35));
        cairo_fill(cr);
        roundedRect(cr, 6, 6, 178, 98, 46);
        fillStroke(cr, rgb(0x34c759), 6);
        roundedRect(cr, 6, 6, 178, 98, 46);
        glossPath(cr, 0, 6, 0, 60, 0.45);
        std::vector<Pt> a = {{60, 30}, {130, 55}, {60, 80}};
        roundedPolygon(cr, a, 8);
        fillStroke(cr, rgb(0xffffff), 6);
        out.png("Next-Button.png", "buttons", c);
    }
    {
        Canvas c(260, 260);
        cairo_t* cr = c.cr();
        roundButton(cr, 260, rgb(0xffd21f));
        circle(cr, 130, 130, 96);
        setColour(cr, rgb(0xffb000), 0.6);
        cairo_fill(cr);
        // The triangle's corners average (100 + 186 + 100) / 3, about 128.7, close to the middle
        // at 130. Centring its bounding box instead would make the sign look too far left.
        std::vector<Pt> a = {{100, 74}, {186, 130}, {100, 186}};
        roundedPolygon(cr, a, 14);
        fillStroke(cr, rgb(0xf0433a), 8);
        out.png("Main_scren_Play.png", "buttons", c);
    }
    {
        Canvas c(100, 100);
        cairo_t* cr = c.cr();
        roundButton(cr, 100, rgb(0x3fa9f5));
        circle(cr, 50, 50, 28);
        fillStroke(cr, rgb(0x9be22d), 5);
        // Meridians and the equator of a little globe.
        ellipse(cr, 50, 50, 12, 28);
        // The ellipse is still in the path here, so one stroke draws it together with the equator,
        // which spans the disc's full width, 50 - 28 to 50 + 28.
        cairo_move_to(cr, 22, 50);
        cairo_line_to(cr, 78, 50);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        out.png("Multi_Button.png", "buttons", c);
    }
    {
        // Unlock badge: a gold medal with a padlock and a little play sign.
        Canvas c(150, 150);
        cairo_t* cr = c.cr();
        star(cr, 75, 75, 72, 60, 16);
        fillStroke(cr, rgb(0xffb000), 6);
        circle(cr, 75, 75, 52);
        fillStroke(cr, rgb(0xffd21f), 6);
        cairo_new_sub_path(cr);
        // With y pointing down, the angles from pi to 2 pi run from the left over the top to the
        // right, which makes the upper half ring of the shackle. Its ends at y 66 disappear under
        // the lock's body, which starts at y 64 and must therefore be drawn later.
        cairo_arc(cr, 75, 66, 18, M_PI, 2 * M_PI);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 16);
        cairo_stroke_preserve(cr);
        setColour(cr, rgb(0xd5dae3));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        roundedRect(cr, 49, 64, 52, 40, 10);
        fillStroke(cr, rgb(0xf0433a), 6);
        std::vector<Pt> play = {{68, 74}, {86, 84}, {68, 94}};
        roundedPolygon(cr, play, 3);
        setColour(cr, rgb(0xffffff));
        cairo_fill(cr);
        out.png("Getfree.png", "buttons", c);
    }
}

// A stand whose top is an ellipse `half` wide each side of `cx`, its outline outside that.
constexpr double kStandStroke = 5;
// The side is drawn first so that the ellipse, reaching from y 6 to 30, hides the box's upper edge
// and rounded corners at y 18. The box is 4 px narrower than the top at each end.
void stand(cairo_t* cr, double cx, double half, Rgb side, Rgb top) {
    roundedRect(cr, cx - half + 4, 18, 2 * (half - 4), 26, 10);
    fillStroke(cr, side, kStandStroke);
    ellipse(cr, cx, 18, half, 12);
    fillStroke(cr, top, kStandStroke);
}

void stands(Output& out) {
    {
        Canvas c(112, 48);
        stand(c.cr(), 56, 50, rgb(0x3fa9f5), rgb(0x9fd8ff));
        out.png("Stand.png", "buttons", c);
    }
    // The category buttons' stands stand a little right of their buttons, near the screen's
    // right edge: drawn under the button, and a pixel short of the edge.
    const Pt button = washbay::kCategoryButtons[0].at, at = washbay::kCategoryButtons[0].standAt;
    // The picture is taken to be centred on standAt, so its left edge is at.x - w / 2 on the
    // screen. The ellipse is moved off the picture's middle by the button's offset, which puts it
    // under the button. Both positions come from the first category button alone, so one picture
    // suits the others only while they share its x positions.
    const int w = 124;
    const double cx = w / 2.0 + (button.x - at.x);
    const double edge = kScreenW - at.x + w / 2.0;  // the screen's right edge, in the picture
    // Half the stroke lies outside the ellipse and has to be taken off as well. With the edge at
    // 112 and cx at 57, half becomes 112 - 1 - 2.5 - 57 = 51.5, and the outline ends at 57 + 51.5
    // + 2.5 = 111, a pixel short of the edge.
    const double half = std::min(56.0, edge - 1 - kStandStroke / 2 - cx);
    Canvas c(w, 48);
    stand(c.cr(), cx, half, rgb(0x9b5de5), rgb(0xc9a4ff));
    out.png("Stand_copy.png", "buttons", c);
}

// The language popup's panel. The popup centres it on the screen, and its inner frame stands
// an even margin around the language buttons at their largest pulse; the buttons' grid is not
// centred on the screen, so neither is the frame in its picture.
void popupPanel(Output& out) {
    const double halfW = kLanguageButtonW * kLanguagePeakScale / 2;
    const double halfH = kLanguageButtonH * kLanguagePeakScale / 2;
    // Each limit starts at the opposite side of the screen, so the first button replaces it and
    // later ones can only widen the box.
    double left = kScreenW, right = 0, bottom = kScreenH, top = 0;  // canvas, y up
    for (Pt b : kLanguageButtons) {
        left = std::min(left, b.x - halfW), right = std::max(right, b.x + halfW);
        bottom = std::min(bottom, b.y - halfH), top = std::max(top, b.y + halfH);
    }
    const double margin = 26, border = 28, shadow = 6;
    const double x0 = left - margin - border, x1 = right + margin + border;
    const double y0 = bottom - margin - border, y1 = top + margin + border;
    // The popup centres the picture on kPopupCentre, so the picture must reach equally far both
    // ways even though the panel does not. The further side decides: reaches of 300 and 320.4 give
    // 2 * 321 + 16 = 658 px. The 16 leaves at least 8 px a side for the outline, and the shadow
    // counts downwards only.
    const double reachX = std::max(kPopupCentre.x - x0, x1 - kPopupCentre.x);
    const double reachY = std::max(kPopupCentre.y - y0 + shadow, y1 - kPopupCentre.y);
    Canvas c(2 * int(std::ceil(reachX)) + 16, 2 * int(std::ceil(reachY)) + 16);
    cairo_t* cr = c.cr();
    // Canvas x and the top edge of a canvas y, in the picture's pixels (y down).
    const double left0 = kPopupCentre.x - c.width() / 2.0, top0 = kPopupCentre.y + c.height() / 2.0;
    // Takes the panel's outer box, shrinks it by inset on all four sides and moves it by down
    // pixels. The canvas's y points up and the picture's down, so the top of the box is top0 - y1.
    auto rect = [&](double inset, double down, double radius) {
        roundedRect(cr, x0 + inset - left0, top0 - y1 + inset + down, x1 - x0 - 2 * inset,
                    y1 - y0 - 2 * inset, radius);
    };
    rect(0, shadow, 60);
    setColour(cr, rgb(0xd98a00));
    cairo_fill(cr);
    rect(0, 0, 60);
    fillStroke(cr, rgb(0xffe9a8), 10);
    // The inset equals the border, which leaves exactly the margin between this frame and the
    // outermost buttons at their peak.
    rect(border, 0, 40);
    fillStroke(cr, rgb(0xfff7dc), 5, rgb(0xffc94d));
    // A star on each rounded corner of the border, half way across it.
    const double corner = 60 - (60 - border / 2) / std::sqrt(2.0);
    // The corner's arc has its centre 60 px in from both edges. The middle of the border is 60 -
    // 14 = 46 px from that centre, and along the diagonal that is 46 / sqrt(2), about 32.5 px on
    // each axis, so the star sits about 27.5 px in from both edges. The 60 must match the radius
    // given to the outer rect.
    for (double x : {x0 + corner, x1 - corner})
        for (double y : {y0 + corner, y1 - corner}) {
            star(cr, x - left0, top0 - y, 16, 16 * 0.45, 5);
            fillStroke(cr, rgb(0xff6fb5), 4);
        }
    out.png("popup.png", "buttons", c);
}

void panels(Output& out) {
    {
        Canvas c(kScreenW, kScreenH);
        // Black at 55 percent opacity over the whole screen, so what lies behind is dimmed and not
        // hidden.
        cairo_set_source_rgba(c.cr(), 0, 0, 0, 0.55);
        cairo_paint(c.cr());
        out.png("black_bg.png", "buttons", c);
    }
    popupPanel(out);
}

void categoryButtons(Output& out) {
    const Rgb colours[3] = {rgb(0x3fa9f5), rgb(0xff6fb5), rgb(0xffd21f)};
    // i counts from 1 because it goes into the file name, hence colours[i - 1]. Numbers 4 to 6 of
    // the same name are taken by the soap, shower and dryer in washing.cpp.
    for (int i = 1; i <= 3; ++i) {
        Canvas c(112, 112);
        cairo_t* cr = c.cr();
        roundButton(cr, 112, colours[i - 1]);
        if (i == 1) {
            drawWheel(cr, 56, 56, 34, 2);
        } else if (i == 2) {
            roundedRect(cr, 30, 30, 52, 52, 12);
            fillStroke(cr, rgb(0xffffff), 5);
            drawSticker(cr, 56, 56, 44, 1);
        } else {
            // A brush with a blob of paint.
            cairo_move_to(cr, 78, 30);
            cairo_line_to(cr, 52, 60);
            setColour(cr, kInk);
            cairo_set_line_width(cr, 18);
            cairo_stroke_preserve(cr);
            setColour(cr, rgb(0x9a6236));
            cairo_set_line_width(cr, 10);
            cairo_stroke(cr);
            // The bristles are painted after the handle to cover its lower end at (52, 60).
            std::vector<Pt> bristles = {{44, 52}, {58, 64}, {44, 84}, {28, 80}};
            roundedPolygon(cr, bristles, 6);
            fillStroke(cr, rgb(0xf0433a), 5);
            circle(cr, 76, 78, 9);
            fillStroke(cr, rgb(0x34c759), 4);
            circle(cr, 30, 40, 7);
            fillStroke(cr, rgb(0x9b5de5), 4);
        }
        out.png("Dress_up_btn_" + std::to_string(i) + ".png", "buttons", c);
    }
}

// The grown-ups' gate: the spot to press and follow (a fingerprint on a
// button), and the three stars that light up, one a second of holding.
void gateParts(Output& out) {
    {
        Canvas c(130, 130);
        cairo_t* cr = c.cr();
        roundButton(cr, 130, rgb(0x3fa9f5));
        for (int i = 0; i < 4; ++i) {
            // All four arcs collect in one path, so each needs its own sub-path; otherwise a line
            // would run from the end of one arc to the start of the next. The radii are 8, 17, 26
            // and 35, and the sweep shrinks from 1.3 pi for the innermost to pi for the outermost,
            // all open at the bottom.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 65, 70, 8 + i * 9, M_PI * (0.85 + 0.05 * i), M_PI * (2.15 - 0.05 * i));
        }
        setColour(cr, rgb(0xffffff));
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        out.png("Gate_spot.png", "buttons", c);
    }
    {
        Canvas c(48, 48);
        star(c.cr(), 24, 25, 20, 9, 5);
        fillStroke(c.cr(), rgb(0xffd21f), 4);
        out.png("Gate_pip.png", "buttons", c);
    }
    // The path the spot will glide along: dots, and a ring where it comes to rest.
    {
        Canvas c(24, 24);
        circle(c.cr(), 12, 12, 7);
        fillStroke(c.cr(), rgb(0xffffff), 4);
        out.png("Gate_trail.png", "buttons", c);
    }
    {
        Canvas c(130, 130);
        cairo_t* cr = c.cr();
        circle(cr, 65, 65, 56);
        const double dash[] = {14, 10};
        // The dash pattern stays set for both strokes, so the white dashes fall exactly on the ink
        // ones and leave 3 px of ink along each side.
        cairo_set_dash(cr, dash, 2, 0);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 11);
        cairo_stroke_preserve(cr);
        setColour(cr, rgb(0xffffff));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        out.png("Gate_goal.png", "buttons", c);
    }
    // A pointing hand that shows how: its fingertip at (40, 6) of the picture.
    {
        Canvas c(96, 124);
        cairo_t* cr = c.cr();
        const Rgb skin = rgb(0xffd3a8);
        // The parts overlap and are painted from back to front: thumb, palm, finger, nail. The
        // finger runs down to y 76, well into the palm that starts at 56, so its outline shows on
        // the palm. Its middle is x 28 + 12 = 40; moving it moves the fingertip point given above.
        std::vector<Pt> thumb = {{24, 70}, {8, 58}, {4, 66}, {20, 88}};
        roundedPolygon(cr, thumb, 8);
        fillStroke(cr, skin, 5);
        roundedRect(cr, 20, 56, 66, 62, 20);
        fillStroke(cr, skin, 5);
        roundedRect(cr, 28, 4, 24, 72, 12);
        fillStroke(cr, skin, 5);
        roundedRect(cr, 32, 9, 16, 14, 6);
        fillStroke(cr, rgb(0xfff1e4), 3);
        for (int i = 0; i < 3; ++i) {
            // Creases at x 56, 65 and 74, to the right of the finger's edge at 52, mark the folded
            // fingers.
            cairo_move_to(cr, 56 + i * 9, 66);
            cairo_line_to(cr, 56 + i * 9, 82);
        }
        setColour(cr, kInk);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        out.png("Gate_hand.png", "buttons", c);
    }
}

}  // namespace

// The steps share nothing but out, and each picture has its own canvas, so none depends on what an
// earlier one drew.
void writeButtons(Output& out) {
    settingButtons(out);
    navigation(out);
    stands(out);
    panels(out);
    categoryButtons(out);
    gateParts(out);
}

}  // namespace assetgen
