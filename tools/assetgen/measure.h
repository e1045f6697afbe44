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

// The measure is taken on each pixel's red, green and blue as it shows over black and over
// white, in levels of 255: blended over any screen a pixel shows a mix of those two (its
// premultiplied colour plus the screen's share), so a difference within the bound over both
// is within it over every background.
// Seen as an eye sees it, over any 3x3 pixels (a tenth of a millimetre on a phone) the mean
// may move by at most 6 levels (2.4%, about one just-noticeable step of colour); a single
// pixel, an outline's smoothing mostly, by at most 32. Sampled half way between pixels (a
// turned or scaled picture), where a see-through pixel's straight colour counts with its
// neighbours' alpha, the 3x3 mean may move by at most 10: at the scales the game draws, the
// screen's own 3x3 mean then stays within 6 (the demo's screenshots are held to it).
constexpr double kMostAreaLevels = 6;
constexpr int kMostLevels = 32;
constexpr double kMostBetweenLevels = 10;

struct Difference {
    int largest = 0;     // levels of 255, over every pixel (and point between), channel, ground
    double area = 0;     // the largest of the 3x3 neighbourhoods' means
    double between = 0;  // the same of the points half way between pixels
    double mean = 0;     // over the pixels seen in either
    bool cover = true;   // see-through, opaque and in between where the drawn picture is
    bool sized = true;   // the same width and height
    bool within() const {
        return sized && cover && largest <= kMostLevels && area <= kMostAreaLevels &&
               between <= kMostBetweenLevels;
    }
};

inline int premultiplied(int c, int a) {
    return (c * a + 127) / 255;
}

// The largest difference and the largest 3x3 mean of differences laid out as a grid of w by h
// points of kParts signed values; at the grid's border a neighbourhood holds the points it has.
constexpr int kParts = 6;  // red, green and blue over black, then over white

inline void spreadOf(const std::vector<int>& diff, int w, int h, int* largest, double* area) {
    std::vector<int> rows(diff.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < kParts; ++c) {
                const int v = diff[(size_t(y) * w + x) * kParts + c];
                *largest = std::max(*largest, std::abs(v));
                int s = 0;
                for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx)
                    s += diff[(size_t(y) * w + xx) * kParts + c];
                rows[(size_t(y) * w + x) * kParts + c] = s;
            }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int across = std::min(w - 1, x + 1) - std::max(0, x - 1) + 1;
            const int down = std::min(h - 1, y + 1) - std::max(0, y - 1) + 1;
            for (int c = 0; c < kParts; ++c) {
                int s = 0;
                for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy)
                    s += rows[(size_t(yy) * w + x) * kParts + c];
                *area = std::max(*area, std::abs(s) / double(across * down));
            }
        }
}

// What a colour (straight, alpha) shows over black and over white, into six values.
inline void shown(const int c[3], int a, int* out) {
    for (int k = 0; k < 3; ++k) {
        out[k] = premultiplied(c[k], a);
        out[3 + k] = out[k] + 255 - a;
    }
}

// The cover matters beyond colour: the renderer draws a picture's wholly opaque cells without
// blending and leaves out its clear ones, so a pixel may not move between the three. The
// pictures are also sampled between their pixels (turned, scaled, moved by part of a pixel),
// where the GPU mixes straight colours and alphas apart: a pixel's straight colour then counts
// with its neighbour's alpha, so the measure is taken at the points half way between each four
// pixels too.
inline Difference differenceOf(const Rgba& drawn, const Rgba& written) {
    Difference d;
    if (drawn.w != written.w || drawn.h != written.h || drawn.px.size() != written.px.size()) {
        d.sized = d.cover = false;
        return d;
    }
    auto kind = [](int a) { return a == 0 ? 0 : a == 255 ? 2 : 1; };
    const int w = drawn.w, h = drawn.h;
    std::vector<int> diff(size_t(w) * h * kParts);
    double sum = 0;
    size_t seen = 0;
    for (size_t i = 0, j = 0; i + 3 < drawn.px.size(); i += 4, j += kParts) {
        const int a0 = drawn.px[i + 3], a1 = written.px[i + 3];
        if (kind(a0) != kind(a1)) d.cover = false;
        if (a0 == 0 && a1 == 0) continue;
        const int c0[3] = {drawn.px[i], drawn.px[i + 1], drawn.px[i + 2]};
        const int c1[3] = {written.px[i], written.px[i + 1], written.px[i + 2]};
        int s0[kParts], s1[kParts];
        shown(c0, a0, s0);
        shown(c1, a1, s1);
        for (int k = 0; k < kParts; ++k) {
            diff[j + k] = s0[k] - s1[k];
            sum += std::abs(diff[j + k]);
        }
        ++seen;
    }
    d.mean = seen ? sum / (double(kParts) * seen) : 0;
    spreadOf(diff, w, h, &d.largest, &d.area);
    if (w < 2 || h < 2) return d;
    std::vector<int> between(size_t(w - 1) * (h - 1) * kParts);
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            int c0[3] = {0, 0, 0}, c1[3] = {0, 0, 0}, a0 = 0, a1 = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const size_t i = (size_t(y + dy) * w + x + dx) * 4;
                    for (int k = 0; k < 3; ++k) {
                        c0[k] += drawn.px[i + k];
                        c1[k] += written.px[i + k];
                    }
                    a0 += drawn.px[i + 3];
                    a1 += written.px[i + 3];
                }
            for (int k = 0; k < 3; ++k) {
                c0[k] = (c0[k] + 2) / 4;
                c1[k] = (c1[k] + 2) / 4;
            }
            int s0[kParts], s1[kParts];
            shown(c0, (a0 + 2) / 4, s0);
            shown(c1, (a1 + 2) / 4, s1);
            for (int k = 0; k < kParts; ++k)
                between[(size_t(y) * (w - 1) + x) * kParts + k] = s0[k] - s1[k];
        }
    spreadOf(between, w - 1, h - 1, &d.largest, &d.between);
    return d;
}

}  // namespace assetgen
