// The typed columns of the layout tables (CarLayouts.h, ToolLayout.h). Every column has a
// type of its own and every cell names it (the constructors are explicit), so a value in the
// wrong column does not compile. No dependencies: the generator reads the tables too.
#pragma once

namespace layout {

// A point that places one part; `Part` says which.
template <class Part>
struct At {
    constexpr explicit At(float atX, float atY) : x(atX), y(atY) {}
    template <class Point>
    constexpr Point to() const {
        return Point{x, y};
    }
    float x;
    float y;
};

// The content file of one picture; `Part` says which. A row of items (the paints, the tyres)
// is a printf pattern taking the item number, 1 to 10.
template <class Part>
struct Picture {
    constexpr explicit Picture(const char* fileName) : file(fileName) {}
    const char* file;
};

// The scale a picture is shown at; `Part` says when. Held as written (a double), so the
// generator's review pictures draw at exactly that scale; the screens take it as a float.
template <class Part>
struct Scale {
    constexpr explicit Scale(double scaleValue) : value(scaleValue) {}
    template <class Number>
    constexpr Number to() const {
        return static_cast<Number>(value);
    }
    double value;
};

}  // namespace layout
