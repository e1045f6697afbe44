// Decoding the content's pictures as a decoder's worker does (file bytes in memory to a
// surface of four bytes a pixel): time per megapixel of all the PNGs of a content folder.
// PINWHEEL_BENCH_ASSETS names another folder to hold against the built one (for example the
// content with every picture as drawn, build/assets-full).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/Decoder.h"

namespace {

struct Picture {
    std::vector<unsigned char> bytes;
    double megapixels = 0;
};

std::vector<Picture> picturesOf(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Picture> pictures;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        Picture p{{std::istreambuf_iterator<char>(in), {}}, 0};
        if (SDL_Surface* s = engine::decodePicture(p.bytes)) {
            p.megapixels = s->w * s->h / 1e6;
            SDL_FreeSurface(s);
            pictures.push_back(std::move(p));
        }
    }
    return pictures;
}

void BM_DecodeContentPngs(benchmark::State& state, const char* folder) {
    const char* other = std::getenv("PINWHEEL_BENCH_ASSETS");
    const std::vector<Picture> pictures = picturesOf(folder ? folder : other ? other : "");
    if (pictures.empty()) {
        state.SkipWithError("no pictures");
        return;
    }
    double megapixels = 0;
    size_t bytes = 0;
    for (const Picture& p : pictures) {
        megapixels += p.megapixels;
        bytes += p.bytes.size();
    }
    for (auto _ : state) {
        for (const Picture& p : pictures) {
            SDL_Surface* s = engine::decodePicture(p.bytes);
            benchmark::DoNotOptimize(s);
            SDL_FreeSurface(s);
        }
    }
    state.counters["ms_per_megapixel"] =
        benchmark::Counter(megapixels * 1e-3, benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
    state.counters["pictures"] = double(pictures.size());
    state.counters["megapixels"] = megapixels;
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK_CAPTURE(BM_DecodeContentPngs, built, PINWHEEL_ASSET_DIR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeContentPngs, other, nullptr)->Unit(benchmark::kMillisecond);

}  // namespace
