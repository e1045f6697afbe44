// The idle title screen in a window at 60 frames a second: the desktop game
// left alone on its title screen against bare_title_loop, a plain SDL loop
// drawing every picture the idle title shows, paced the same way. Both are
// child processes in the display DISPLAY names (run it under Xvfb:
// xvfb-run -a -s "-screen 0 1024x768x24" ./idle_bench), on GLES2 and the
// software renderer. The game runs in English with a fixed seed, so that its
// title shows the car the bare loop is given. The CPU time of each (user and
// system, all threads, from wait4) is taken for a short and a long run, and
// the difference divided by the frames between them, so that start-up (the
// game's loading screen, the window, decoding) drops out. Game and bare loop
// run side by side, the same frames at the same time, so that both meet the
// same load of a shared machine (run one after the other, a pair's ratio
// went from 0.67 to 1.49 under a load of 60); which starts first alternates.
//
//   game_ms, bare_ms   CPU per frame of each, medians of the pairs
//   ratio              the median of the pairs' game / bare (goal: at most 1.05)
//   load               the one-minute load average when the run began
//
// PINWHEEL_GAME names another build of the game to measure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/bench/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// The game's title is still from its loading screen (10 s), the fade (1 s)
// and the car's drive onto the title (2 s) on: its short run ends after that.
// The bare loop runs as many frames, beside it.
constexpr long kWarm = 900;
// 30 s of idle title: the start-up's CPU (decoding on several threads) varies
// by tenths of a second from run to run, which over 10 s moved a software
// pair's ratio by up to 0.4.
constexpr long kMeasured = 1800;
constexpr int kPairs = 5;
// The showcase car the game's first random draw picks with this seed.
constexpr const char* kSeed = "1";
constexpr const char* kShowcaseCar = "6";

std::string game() {
    return bench::gameToMeasure(PINWHEEL_GAME);
}

struct Child {
    pid_t pid = 0;
    std::string name;
    std::string out;
};

// Starts a child in the display; a pid of 0 when it cannot start.
Child start(const std::vector<std::string>& args, const std::string& driver, const fs::path& folder,
            std::string& error) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=" + driver,
                                          "XDG_DATA_HOME=" + (folder / "data").string()};
    Child child{0, args[0], (folder / "out.txt").string()};
    child.pid = bench::startChild(args, env, {"SDL_", "XDG_DATA_HOME="}, child.out);
    if (child.pid == 0 && error.empty()) error = "cannot start " + args[0];
    return child;
}

// Waits for a child to end; its CPU seconds, or below 0.
double cpuSeconds(const Child& child, std::string& error) {
    const bench::ChildRun run = bench::waitChild(child.pid);
    if (!run.started) return -1;
    if (!run.succeeded()) {
        if (error.empty()) error = child.name + " failed: " + bench::childOutput(child.out);
        return -1;
    }
    const struct rusage& usage = run.usage;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void IdleTitle(benchmark::State& state, const char* driver) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run it under xvfb-run");
        return;
    }
    double load = 0;
    getloadavg(&load, 1);
    const fs::path folder =
        fs::temp_directory_path() / ("pinwheel-idle-" + std::to_string(getpid()));
    auto startGame = [&](long frames, std::string& error) {
        const fs::path own = folder / "game";
        return start({game(), "--store", (own / "store.db").string(), "--language", "en", "--seed",
                      kSeed, "--frames", std::to_string(frames)},
                     driver, own, error);
    };
    auto startBare = [&](long frames, std::string& error) {
        return start({BARE_TITLE_LOOP, PINWHEEL_ASSET_DIR, std::to_string(frames), kShowcaseCar},
                     driver, folder / "bare", error);
    };
    // Both side by side for `frames`: the CPU seconds of game and bare loop.
    auto playBoth = [&](long frames, bool gameFirst, double& gameCpu, double& bareCpu,
                        std::string& error) {
        Child g, b;
        if (gameFirst) {
            g = startGame(frames, error);
            b = startBare(frames, error);
        } else {
            b = startBare(frames, error);
            g = startGame(frames, error);
        }
        gameCpu = cpuSeconds(g, error);
        bareCpu = cpuSeconds(b, error);
    };
    std::vector<double> gameMs, bareMs, ratios;
    std::string error;
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs && error.empty(); ++pair) {
            double g0 = 0, g1 = 0, b0 = 0, b1 = 0;
            playBoth(kWarm, pair % 2 == 0, g0, b0, error);
            playBoth(kWarm + kMeasured, pair % 2 != 0, g1, b1, error);
            if (!error.empty()) break;
            gameMs.push_back((g1 - g0) * 1000.0 / kMeasured);
            bareMs.push_back((b1 - b0) * 1000.0 / kMeasured);
            ratios.push_back(gameMs.back() / bareMs.back());
        }
    }
    fs::remove_all(folder);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["game_ms"] = median(gameMs);
    state.counters["bare_ms"] = median(bareMs);
    state.counters["ratio"] = median(ratios);
    state.counters["load"] = load;
    std::string label;
    for (double r : ratios)
        label += (label.empty() ? "pairs " : " ") + std::to_string(r).substr(0, 4);
    state.SetLabel(label);
}

}  // namespace

BENCHMARK_CAPTURE(IdleTitle, gles2, "opengles2")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(IdleTitle, software, "software")->Iterations(1)->Unit(benchmark::kSecond);
