/*
 * Keeps the requested surface settings and converts points between window pixels and the design
 * canvas, scaling each axis on its own.
 */
#include "engine/core/View.h"

namespace engine {

namespace {
SurfaceAttributes& surfaceAttributes() {
    // Created on first use, so it is ready even for calls made during static initialization.
    static SurfaceAttributes attributes;
    return attributes;
}
}  // namespace

void View::setSurfaceAttributes(const SurfaceAttributes& a) {
    surfaceAttributes() = a;
}
SurfaceAttributes View::getSurfaceAttributes() {
    return surfaceAttributes();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    designSize_ = Size(width, height);
}

Vec2 View::viewToDesign(Vec2 pixel) const {
    // An empty frame gives scale 1 instead of a division by zero.
    float sx = frameSize_.width > 0 ? designSize_.width / frameSize_.width : 1;
    float sy = frameSize_.height > 0 ? designSize_.height / frameSize_.height : 1;
    // With a 1000x500 frame and a 500x250 design, pixel (100, 100) becomes (50, 200), since y is
    // flipped before scaling.
    return {pixel.x * sx, (frameSize_.height - pixel.y) * sy};
}

Vec2 View::designToView(Vec2 point) const {
    float sx = designSize_.width > 0 ? frameSize_.width / designSize_.width : 1;
    float sy = designSize_.height > 0 ? frameSize_.height / designSize_.height : 1;
    return {point.x * sx, frameSize_.height - point.y * sy};
}

}  // namespace engine
