/*
 * Packs drawn pictures as small PNG or JPEG bytes and measures how far the packed pixels are from
 * the drawn ones. straightOf first converts a cairo surface to straight RGBA, which both encoders
 * take. encodePng tries a palette picture, accepts it if the measure holds and it beats the plain
 * file, and otherwise packs full RGBA with several row filters. encodeJpeg codes the picture,
 * decodes it again and compares the two. Nothing in this code keeps state between calls.
 */
#include "tools/assetgen/encode.h"

#include <jpeglib.h>
#include <libdeflate.h>
#include <zlib.h>

extern "C" {
#include <libimagequant.h>
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace assetgen {

// Cairo stores a pixel as one native 32-bit word with alpha in the top byte and the colours
// already multiplied by it. Reading whole words keeps this independent of byte order.
Rgba straightOf(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    Rgba out;
    out.w = cairo_image_surface_get_width(surface);
    out.h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    out.px.resize(size_t(out.w) * out.h * 4);
    uint8_t* to = out.px.data();
    for (int y = 0; y < out.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < out.w; ++x, to += 4) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            // A clear pixel has no colour to recover and would divide by zero. Writing zeros also
            // makes all clear pixels identical, which packs better.
            if (a == 0) {
                to[0] = to[1] = to[2] = to[3] = 0;
                continue;
            }
            // Adding a / 2 rounds to the nearest value: a stored red of 64 at alpha 128 gives
            // (16320 + 64) / 128 = 128. Cairo's colours do not exceed their alpha, so the result
            // fits a byte.
            to[0] = uint8_t((((p >> 16) & 255) * 255 + a / 2) / a);
            to[1] = uint8_t((((p >> 8) & 255) * 255 + a / 2) / a);
            to[2] = uint8_t(((p & 255) * 255 + a / 2) / a);
            to[3] = uint8_t(a);
        }
    }
    return out;
}

namespace {

// PNG numbers are stored high byte first: 300 becomes 0, 0, 1, 44.
void put32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 255));
}

// The length counts the data alone, while the checksum covers the type and the data, so the two
// are joined before the CRC is taken.
void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// Picks the neighbour closest to a + b - c, where a is left, b above and c above left. The order
// on ties is part of the PNG format, and a decoder has to repeat it exactly. For a = 10, b = 20, c
// = 12 the estimate is 18 and b wins.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// One row filtered with PNG filter `type` (0 to 4) into `out`, which starts with the type byte.
void filterRow(int type, const uint8_t* row, const uint8_t* above, size_t length, int bpp,
               uint8_t* out) {
    out[0] = uint8_t(type);
    for (size_t i = 0; i < length; ++i) {
        // The left neighbour is the same channel of the previous pixel, bpp bytes back. Neighbours
        // outside the picture count as 0, as the format requires.
        const int a = i >= size_t(bpp) ? row[i - bpp] : 0;
        const int b = above ? above[i] : 0;
        const int c = above && i >= size_t(bpp) ? above[i - bpp] : 0;
        int predicted = 0;
        switch (type) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = paeth(a, b, c);
                break;
            default:
                break;
        }
        // The difference wraps modulo 256, and the decoder's addition wraps back: 3 minus a
        // prediction of 5 is stored as 254. Predictions use the unfiltered bytes, so a row's
        // filter does not depend on the choice made for the row above.
        out[i + 1] = uint8_t(row[i] - predicted);
    }
}

// The picture's rows filtered: each with one type, or (type 5) each with the type whose
// bytes, taken as signed, sum smallest.
std::string filtered(const std::vector<uint8_t>& rows, size_t length, int height, int bpp,
                     int type) {
    // Each row grows by one byte, which holds its filter type.
    std::string out(size_t(height) * (length + 1), '\0');
    std::vector<uint8_t> trial(length + 1), best(length + 1);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + size_t(y) * length;
        const uint8_t* above = y ? row - length : nullptr;
        auto* to = reinterpret_cast<uint8_t*>(&out[size_t(y) * (length + 1)]);
        if (type < 5) {
            filterRow(type, row, above, length, bpp, to);
            continue;
        }
        long bestSum = -1;
        for (int t = 0; t < 5; ++t) {
            filterRow(t, row, above, length, bpp, trial.data());
            long sum = 0;
            // Read as signed, 254 counts as 2, so small steps up and down cost the same. The sum
            // is a cheap guess at how well the row will pack; the type byte at index 0 is left
            // out.
            for (size_t i = 1; i <= length; ++i) sum += std::abs(int(int8_t(trial[i])));
            if (bestSum < 0 || sum < bestSum) {
                bestSum = sum;
                // Swapping avoids a copy; the old best buffer becomes scratch space for the next
                // type. On equal sums the earlier type stays.
                best.swap(trial);
            }
        }
        std::copy(best.begin(), best.end(), to);
    }
    return out;
}

// libdeflate's slowest level searches as zopfli does, at a small part of its time (zopfli
// itself took the generation past a minute on two cores for 1.5% more).
std::string libdeflateBytes(const std::string& data, int level) {
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(level), libdeflate_free_compressor);
    if (!compressor) throw std::runtime_error("deflate set-up failed");
    // The bound is the largest size this compressor can need for the data, so a result of 0 below
    // means a real failure and not a short buffer.
    std::string out(libdeflate_zlib_compress_bound(compressor.get(), data.size()), '\0');
    const size_t size =
        libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), &out[0], out.size());
    if (size == 0) throw std::runtime_error("deflate failed");
    out.resize(size);
    return out;
}

// The IDAT of the filtering that packs smallest at a quick level, packed at the best.
std::string compressedRows(const std::vector<uint8_t>& rows, size_t length, int height, int bpp,
                           const std::vector<int>& types, Deflate effort) {
    std::string best;
    size_t smallest = 0;
    for (int type : types) {
        std::string data = filtered(rows, length, height, bpp, type);
        // A single candidate needs no trial, so its size is left at 0 and it wins through best
        // being empty. The list of types must hold at least one.
        const size_t size = types.size() > 1 ? libdeflateBytes(data, 4).size() : 0;
        if (best.empty() || size < smallest) {
            best = std::move(data);
            smallest = size;
        }
    }
    // The quick trial ranks the filterings and this pass makes the final bytes. 12 is libdeflate's
    // highest level.
    return libdeflateBytes(best, effort == Deflate::Best ? 12 : 6);
}

// Colour type 3 means palette indices and 6 means RGBA; the depth is the number of bits in an
// index or in a channel.
std::string header(int w, int h, int depth, int colourType) {
    std::string ihdr;
    put32(ihdr, uint32_t(w));
    put32(ihdr, uint32_t(h));
    ihdr += char(depth);
    ihdr += char(colourType);
    ihdr += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    // The signature holds no zero byte, so the plain literal gives all eight bytes.
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", ihdr);
    return png;
}

// An index is one byte, so the palette may hold at most 256 colours. quantise checks this before
// it fills either list.
struct Palette {
    std::vector<std::array<uint8_t, 4>> colours;  // straight RGBA
    std::vector<uint8_t> index;                   // one a pixel
};

// The numbers matter: they sort the palette in quantise as clear, in between, opaque.
int kindOf(int alpha) {
    return alpha == 0 ? 0 : alpha == 255 ? 2 : 1;
}

// Premultiplied RGBA of straight RGBA, packed, for nearest-entry searches.
std::array<int, 4> premultipliedOf(const uint8_t* c) {
    // Signed ints let nearest subtract two colours without wrapping.
    return {premultiplied(c[0], c[3]), premultiplied(c[1], c[3]), premultiplied(c[2], c[3]), c[3]};
}

// The palette's entry nearest to the colour by the measure (the largest difference of a
// premultiplied channel), among the entries of the colour's own kind.
int nearest(const std::vector<std::array<int, 4>>& entries, const std::vector<int>& kinds,
            const uint8_t* colour) {
    const std::array<int, 4> p = premultipliedOf(colour);
    const int kind = kindOf(colour[3]);
    int best = -1, bestMost = 0, bestSum = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Staying within the kind keeps clear pixels clear and opaque ones opaque, even if an
        // entry of another kind is closer in colour.
        if (kinds[i] != kind) continue;
        // Over black and over white, as the measure takes it.
        int most = 0, sum = 0;
        const int alpha = p[3] - entries[i][3];
        for (int c = 0; c < 3; ++c) {
            const int black = p[c] - entries[i][c];
            // Over white, a premultiplied channel p shows as p + 255 - alpha, so the difference
            // there is the one over black less the alpha difference. Channels 100 and 90 with
            // alphas 200 and 180 differ by 10 over black and by -10 over white.
            const int white = black - alpha;
            most = std::max({most, std::abs(black), std::abs(white)});
            sum += black * black + white * white;
        }
        // The smallest worst difference wins, then the smaller sum of squares, then the earlier
        // entry. The result is -1 if no entry has the colour's kind; quantise makes an entry for
        // each kind the picture contains.
        if (best < 0 || most < bestMost || (most == bestMost && sum < bestSum)) {
            best = int(i);
            bestMost = most;
            bestSum = sum;
        }
    }
    return best;
}

// libimagequant's palette for the picture, each entry then made fully see-through, opaque or
// in between as the pixels it serves are (an entry serving two kinds is split), ordered clear,
// in between, opaque, so that the transparency chunk stops before the opaque ones. Pixels take
// the entry nearest by the measure, without dithering: flat shades stay flat and pack best.
bool quantise(const Rgba& picture, int colours, int speed, Palette* out, int* needed) {
    // The unique_ptrs release the library's objects on the early returns as well. A failure before
    // the counting leaves *needed untouched, which is how the caller tells it from a palette that
    // is too large.
    std::unique_ptr<liq_attr, void (*)(liq_attr*)> attr(liq_attr_create(), liq_attr_destroy);
    if (!attr) return false;
    liq_set_max_colors(attr.get(), colours);
    liq_set_speed(attr.get(), speed);
    liq_set_quality(attr.get(), 0, 100);
    std::unique_ptr<liq_image, void (*)(liq_image*)> image(
        liq_image_create_rgba(attr.get(), picture.px.data(), picture.w, picture.h, 0),
        liq_image_destroy);
    if (!image) return false;
    liq_result* made = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &made) != LIQ_OK) return false;
    std::unique_ptr<liq_result, void (*)(liq_result*)> result(made, liq_result_destroy);
    liq_set_dithering_level(result.get(), 0);
    std::vector<uint8_t> remapped(size_t(picture.w) * picture.h);
    if (liq_write_remapped_image(result.get(), image.get(), remapped.data(), remapped.size()) !=
        LIQ_OK)
        return false;
    // The palette belongs to the result and must not outlive it. It is fetched after the remapping
    // because libimagequant still refines it during that step.
    const liq_palette* palette = liq_get_palette(result.get());

    // An entry used by both opaque and half-clear pixels appears under two keys and so takes two
    // places in the final palette.
    std::map<std::pair<int, int>, int> entry;  // (kind, liq index) in that order
    for (size_t i = 0; i < remapped.size(); ++i)
        entry[{kindOf(picture.px[i * 4 + 3]), remapped[i]}] = 0;
    // One clear entry serves every clear pixel.
    size_t count = 0;
    bool clear = false;
    for (auto& [key, at] : entry) {
        if (key.first == 0 && clear) continue;
        clear = clear || key.first == 0;
        ++count;
    }
    *needed = int(count);
    // *needed is already set here, so the caller can see by how much to lower its request.
    if (count > 256) return false;
    out->colours.clear();
    std::vector<std::array<int, 4>> entries;
    std::vector<int> kinds;
    for (auto& [key, at] : entry) {
        const liq_color c = palette->entries[key.second];
        // Holding alpha to 1 to 254 keeps an in-between entry in its own kind; rounded to 0 or 255
        // it would no longer match the pixels it is there for.
        std::array<uint8_t, 4> colour{c.r, c.g, c.b, uint8_t(std::clamp<int>(c.a, 1, 254))};
        if (key.first == 0) {
            // Clear keys sort first, so a non-empty list means that the one clear entry has been
            // added.
            if (!out->colours.empty()) continue;
            colour = {0, 0, 0, 0};
        } else if (key.first == 2) {
            colour[3] = 255;
        }
        out->colours.push_back(colour);
        entries.push_back(premultipliedOf(colour.data()));
        kinds.push_back(key.first);
    }
    out->index.resize(remapped.size());
    // Remembers the answer for each distinct colour, so the search through the palette runs once a
    // colour and not once a pixel.
    std::unordered_map<uint32_t, uint8_t> chosen;
    for (size_t i = 0; i < remapped.size(); ++i) {
        const uint8_t* c = &picture.px[i * 4];
        const uint32_t key =
            uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
        auto found = chosen.find(key);
        if (found == chosen.end())
            found = chosen.emplace(key, uint8_t(nearest(entries, kinds, c))).first;
        out->index[i] = found->second;
    }
    return true;
}

// The most colours libimagequant may choose such that the split palette still fits.
bool quantise(const Rgba& picture, int most, int speed, Palette* out) {
    // `most` limits what libimagequant picks, while the split palette may hold up to 256 entries.
    // Each retry lowers the request by the excess over `most`: asking for 256 and needing 262 asks
    // for 250 next. After four tries, or below two colours, it gives up.
    int colours = most, needed = 0;
    for (int tries = 0; tries < 4; ++tries) {
        if (quantise(picture, colours, speed, out, &needed)) return true;
        if (needed <= 0) return false;
        colours -= needed - most;
        if (colours < 2) return false;
    }
    return false;
}

// Rebuilds the pixels a decoder would show, so that the measure compares real output with the
// drawing.
Rgba expanded(const Palette& palette, int w, int h) {
    Rgba out{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (size_t i = 0; i < palette.index.size(); ++i)
        std::copy(palette.colours[palette.index[i]].begin(),
                  palette.colours[palette.index[i]].end(), out.px.begin() + long(i) * 4);
    return out;
}

std::string indexedPng(const Palette& palette, int w, int h, Deflate effort) {
    const size_t n = palette.colours.size();
    // Takes the fewest bits that can hold the largest index, from the depths PNG allows. Ten
    // colours need 4 bits, and a row 5 pixels wide then takes 20 bits, rounded up to 3 bytes,
    // since rows start on a whole byte.
    const int depth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    const size_t length = (size_t(w) * depth + 7) / 8;
    std::vector<uint8_t> rows(length * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = palette.index[size_t(y) * w + x];
            const size_t bit = size_t(x) * depth;
            // The leftmost pixel goes into the highest bits. At depth 4, pixel 0 shifts by 4 and
            // pixel 1 by 0, both in byte 0. The rows start as zeros, so OR is enough.
            rows[size_t(y) * length + bit / 8] |= uint8_t(v << (8 - depth - bit % 8));
        }
    std::string plte, trns;
    for (const auto& c : palette.colours) {
        plte += {char(c[0]), char(c[1]), char(c[2])};
        // A decoder takes missing alphas as 255, so the opaque tail can be dropped. This saves the
        // most because quantise puts the opaque entries last.
        trns += char(c[3]);
    }
    while (!trns.empty() && uint8_t(trns.back()) == 255) trns.pop_back();
    std::string png = header(w, h, depth, 3);
    // The format wants PLTE before tRNS, and both before the pixel data.
    chunk(png, "PLTE", plte);
    if (!trns.empty()) chunk(png, "tRNS", trns);
    // PNG filters work on whole bytes, so bpp is 1 even when several pixels share a byte. Only no
    // filter and the adaptive choice are tried, as neighbouring indices need not be similar
    // colours.
    chunk(png, "IDAT", compressedRows(rows, length, h, 1, {0, 5}, effort));
    chunk(png, "IEND", "");
    return png;
}

}  // namespace

// The full picture as an ordinary PNG writer leaves it (the default level, adaptive filters):
// the yardstick of the bytes saved.
std::string plainPng(const Rgba& picture) {
    std::string png = header(picture.w, picture.h, 8, 6);
    chunk(png, "IDAT",
          libdeflateBytes(filtered(picture.px, size_t(picture.w) * 4, picture.h, 4, 5), 6));
    chunk(png, "IEND", "");
    return png;
}

static std::string fullPng(const Rgba& picture, Deflate effort) {
    std::string png = header(picture.w, picture.h, 8, 6);
    // The best effort tries each filter type on the whole picture as well as the choice by row;
    // the fast one goes straight to the choice by row.
    const std::vector<int> types =
        effort == Deflate::Best ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{5};
    chunk(png, "IDAT",
          compressedRows(picture.px, size_t(picture.w) * 4, picture.h, 4, types, effort));
    chunk(png, "IEND", "");
    return png;
}

EncodedPng encodePng(const Rgba& picture, Deflate effort) {
    EncodedPng out;
    out.plain = plainPng(picture);
    const std::string& full = out.plain;
    // Fewer colours pack smaller: half a palette where it holds the measure, else a whole one.
    for (const auto& [colours, speed] : {std::make_pair(128, 3), std::make_pair(256, 1)}) {
        Palette palette;
        // A palette that cannot be made, or one that misses the measure below, moves on to the
        // larger size.
        if (!quantise(picture, colours, speed, &palette)) continue;
        out.colours = int(palette.colours.size());
        out.difference = differenceOf(picture, expanded(palette, picture.w, picture.h));
        // The difference stays in the result even when the palette is turned down, so it describes
        // the returned bytes only if indexed is set.
        if (!out.difference.within()) continue;
        std::string small = indexedPng(palette, picture.w, picture.h, effort);
        // Leaves the loop instead of trying the larger palette, and falls back to full colour.
        if (small.size() >= full.size()) break;
        out.bytes = std::move(small);
        out.indexed = true;
        return out;
    }
    out.bytes = fullPng(picture, effort);
    // Guarantees that the result is no larger than the plain picture, which the savings in
    // Output::report depend on.
    if (out.bytes.size() > full.size()) out.bytes = full;
    return out;
}

namespace {

std::string jpegOf(const Rgba& picture, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler must be in place before the create call, which can already report errors
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Starting from a null buffer makes libjpeg allocate and grow the memory itself; it then
    // belongs to this function, which frees it below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(picture.w);
    info.image_height = JDIMENSION(picture.h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also reset the
    // quality, so that comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Huffman tables made for the picture: the same pixels in fewer bytes.
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    // Copies red, green and blue and leaves out alpha. Output::jpg has already refused pictures
    // that are not fully opaque.
    std::vector<unsigned char> row(size_t(picture.w) * 3);
    for (int y = 0; y < picture.h; ++y) {
        const uint8_t* from = &picture.px[size_t(y) * picture.w * 4];
        for (int x = 0; x < picture.w; ++x)
            std::copy(from + x * 4, from + x * 4 + 3, row.begin() + x * 3);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    // Finishing writes out the remaining data and settles buffer and size, so neither may be read
    // before it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    free(buffer);
    return bytes;
}

Rgba decodedJpeg(const std::string& bytes) {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Reading the header picks a default output colour space, so this has to follow it and come
    // before the start, which also settles the output size.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Rgba out{int(info.output_width), int(info.output_height), {}};
    // Presets alpha to 255; the loop below fills in the three colours alone.
    out.px.assign(size_t(out.w) * out.h * 4, 255);
    std::vector<unsigned char> row(size_t(out.w) * 3);
    while (info.output_scanline < info.output_height) {
        // The row number is taken before the read, because reading moves output_scanline on.
        const int y = int(info.output_scanline);
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&info, &r, 1);
        for (int x = 0; x < out.w; ++x)
            std::copy(row.begin() + x * 3, row.begin() + x * 3 + 3,
                      out.px.begin() + (long(y) * out.w + x) * 4);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

}  // namespace

// The difference is reported, not enforced: the JPEG is returned at the requested quality whatever
// the measure says.
EncodedJpeg encodeJpeg(const Rgba& picture, int quality) {
    EncodedJpeg out;
    out.quality = quality;
    out.bytes = jpegOf(picture, quality);
    out.difference = differenceOf(picture, decodedJpeg(out.bytes));
    return out;
}

}  // namespace assetgen
