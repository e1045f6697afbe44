// assetgen: draws every picture, particle file and sound of the game into one folder.
//   assetgen --out DIR [--contact-sheets DIR2] [--full DIR3] [--fast] [--fit-report]
// --full also writes the content with every picture as drawn, full RGBA, for the content
// tests to hold the written ones against; --fast deflates quickly, for trials.
// The output depends only on this program: fixed seeds, no dates in any file.
#ifdef ASSETGEN_OPENMP
#include <omp.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/cars.h"
#include "tools/assetgen/content.h"
#include "tools/assetgen/manifest.h"

using namespace assetgen;

int main(int argc, char** argv) {
    std::string outDir, sheetDir, fullDir;
    bool report = false, fast = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            outDir = argv[++i];
        else if (!std::strcmp(argv[i], "--contact-sheets") && i + 1 < argc)
            sheetDir = argv[++i];
        else if (!std::strcmp(argv[i], "--full") && i + 1 < argc)
            fullDir = argv[++i];
        else if (!std::strcmp(argv[i], "--fast"))
            fast = true;
        else if (!std::strcmp(argv[i], "--fit-report"))
            report = true;
        else {
            std::fprintf(
                stderr, "usage: assetgen --out DIR [--contact-sheets DIR] [--full DIR] [--fast]\n");
            return 2;
        }
    }
    if (report) {
        reportFit();
        if (outDir.empty()) return 0;
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: assetgen --out DIR [--contact-sheets DIR]\n");
        return 2;
    }
    for (const std::string& dir : {outDir, sheetDir, fullDir}) {
        std::error_code error;
        if (!dir.empty() && !std::filesystem::create_directories(dir, error) && error) {
            std::fprintf(stderr, "assetgen: cannot make %s: %s\n", dir.c_str(),
                         error.message().c_str());
            return 1;
        }
    }
    const auto start = std::chrono::steady_clock::now();

    Output out(outDir, !sheetDir.empty(), fullDir);
    if (fast) out.setDeflate(Deflate::Fast);
    // Independent jobs, biggest first so the threads finish together. Text needs one thread
    // of its own: font set-up is not worth sharing between threads.
    std::vector<std::function<void()>> jobs;
    jobs.push_back([&out] { writeText(out); });
    for (int car = 1; car <= kCars; ++car) jobs.push_back([&out, car] { writeCar(out, car); });
    jobs.push_back([&out] { writeMusic(out); });
    jobs.push_back([&out] { writeBackgrounds(out); });
    jobs.push_back([&out] { writeLoadingScreen(out); });
    jobs.push_back([&out] { writeButtons(out); });
    jobs.push_back([&out] { writeWashing(out); });
    jobs.push_back([&out] { writeParticles(out); });
    jobs.push_back([&out] { writeEffects(out); });
    jobs.push_back([&out] {
        writeWheelThumbnails(out);
        writeStickers(out);
        writePaintThumbnails(out);
    });
    if (!sheetDir.empty())
        for (int car = 1; car <= kCars; ++car)
            jobs.push_back([&out, &sheetDir, car] { writeFitSheet(sheetDir, car); });

    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto worker = [&] {
#ifdef ASSETGEN_OPENMP
        // libimagequant would start a team of OpenMP threads for every picture, which spin
        // while they wait: the jobs keep every core busy already.
        omp_set_num_threads(1);
#endif
        for (size_t i; (i = next++) < jobs.size();) {
            try {
                jobs[i]();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "assetgen: %s\n", e.what());
                failed = true;
            }
        }
    };
    const unsigned count = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    if (failed) return 1;

    std::vector<std::string> written = out.written();
    std::set<std::string> have(written.begin(), written.end());
    int missing = 0;
    for (const std::string& name : assetManifest())
        if (!have.count(name)) {
            std::fprintf(stderr, "assetgen: did not write %s\n", name.c_str());
            ++missing;
        }
    if (!sheetDir.empty()) {
        out.writeContactSheets(sheetDir);
        writeScreenPreviews(outDir, sheetDir);
    }
    if (missing) return 1;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.report();
    std::printf("assetgen: %zu files in %.2f s\n", written.size(), seconds);
    return 0;
}
