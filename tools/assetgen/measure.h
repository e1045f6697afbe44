// How far a written picture may stand from the picture as drawn, and the measure of it: the
// one definition that the generator holds each palette picture to and that the content tests
// check the decoded files against.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace assetgen {

// Straight (not premultiplied) RGBA, four bytes a pixel, row by row without padding.
struct Rgba {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
};

// The measure is taken on premultiplied red, green and blue and on alpha, in levels of 255: a
// pixel blended over the screen shows exactly its premultiplied colour, whatever its alpha.
// Seen as an eye sees it, over any 3x3 pixels (a tenth of a millimetre on a phone) the mean
// may move by at most 6 levels (2.4%, about one just-noticeable step of colour); a single
// pixel, an outline's smoothing mostly, by at most 32.
constexpr double kMostAreaLevels = 6;
constexpr int kMostLevels = 32;

struct Difference {
    int largest = 0;    // levels of 255, over every pixel and channel
    double area = 0;    // the same of the 3x3 neighbourhoods' means
    double mean = 0;    // levels of 255, over the channels of the pixels seen in either
    bool cover = true;  // see-through, opaque and in between where the drawn picture is
    bool sized = true;  // the same width and height
    bool within() const {
        return sized && cover && largest <= kMostLevels && area <= kMostAreaLevels;
    }
};

inline int premultiplied(int c, int a) {
    return (c * a + 127) / 255;
}

// The cover matters beyond colour: the renderer draws a picture's wholly opaque cells without
// blending and leaves out its clear ones, so a pixel may not move between the three.
inline Difference differenceOf(const Rgba& drawn, const Rgba& written) {
    Difference d;
    if (drawn.w != written.w || drawn.h != written.h || drawn.px.size() != written.px.size()) {
        d.sized = d.cover = false;
        return d;
    }
    auto kind = [](int a) { return a == 0 ? 0 : a == 255 ? 2 : 1; };
    double sum = 0;
    size_t seen = 0;
    for (size_t i = 0; i + 3 < drawn.px.size(); i += 4) {
        const int a0 = drawn.px[i + 3], a1 = written.px[i + 3];
        if (kind(a0) != kind(a1)) d.cover = false;
        if (a0 == 0 && a1 == 0) continue;
        int most = std::abs(a0 - a1);
        sum += most;
        for (int c = 0; c < 3; ++c) {
            const int diff =
                std::abs(premultiplied(drawn.px[i + c], a0) - premultiplied(written.px[i + c], a1));
            sum += diff;
            most = std::max(most, diff);
        }
        d.largest = std::max(d.largest, most);
        ++seen;
    }
    d.mean = seen ? sum / (4.0 * seen) : 0;
    // Signed differences, summed over each 3x3 neighbourhood through running sums.
    const int w = drawn.w, h = drawn.h;
    std::vector<int> diff(size_t(w) * h * 4);
    for (size_t i = 0; i + 3 < drawn.px.size(); i += 4) {
        const int a0 = drawn.px[i + 3], a1 = written.px[i + 3];
        for (int c = 0; c < 3; ++c)
            diff[i + c] = premultiplied(drawn.px[i + c], a0) - premultiplied(written.px[i + c], a1);
        diff[i + 3] = a0 - a1;
    }
    std::vector<int> rows(diff.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int s = 0;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = std::clamp(x + dx, 0, w - 1);
                    s += diff[(size_t(y) * w + xx) * 4 + c];
                }
                rows[(size_t(y) * w + x) * 4 + c] = s;
            }
    int most = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int s = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const int yy = std::clamp(y + dy, 0, h - 1);
                    s += rows[(size_t(yy) * w + x) * 4 + c];
                }
                most = std::max(most, std::abs(s));
            }
    d.area = most / 9.0;
    return d;
}

}  // namespace assetgen
