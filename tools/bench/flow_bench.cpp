// The game's own demo (--demo), played headless by the desktop game as a
// child process, on the GLES2 renderer (offscreen EGL, Mesa's llvmpipe here)
// and on SDL's software renderer, with its frame-time trace. Reports:
//
//   peak_texture_MB       the most texture bytes alive in one frame (decoded
//                         and uploaded, transition targets included)
//   two_scenes_MB         the largest sum of the texture bytes of two
//                         consecutive scenes (a transition draws both)
//   texture_ratio         peak / two scenes (goal: at most 1.2)
//   peak_rss_MB           the process's peak resident memory
//   p50_ms, p99_ms, longest_ms (longest_frame)   over the whole flow, its
//                         screenshot frames left out (counted in shot_frames)
//                         and the start's frames held at the clear colour
//                         (held_frames)
//   longest_over_median   the longest frame over the median one
//   over_interval         frames that took longer than the frame interval
//   longest_draw_ms       the longest draw of a frame (goal on GLES2: 4 ms)
//   largest_upload_MB     the most picture bytes uploaded in one frame (goal:
//                         at most the budget, 4 MiB at 60 Hz, half at 120 Hz)
//   peak_overdraw         the most pixels drawn in one frame over the
//                         screen's (goal: at most 2.5)
//   wash_bay_p50_ms       the median frame in the wash bay (Dress_up)
//   overdraw_<screen>     the median overdraw of the screen's frames (pixels
//                         drawn over the screen's pixels; goal at most 1.5)
//   peak_overdraw_<screen>  the largest (a transition's frames count to the
//                         screen coming in)
//
// Flow120/...: the same demo paced at 120 Hz (the fixed clock at 1/120 s,
// twice the frames, each with half the upload budget).
//
// Idle/...: the game left alone (no input) for 10 s and for 60 s of game
// time on GLES2; rss_growth = peak resident after 60 s / after 10 s (goal:
// at most 1.10).
//
// PINWHEEL_GAME names another build of the game to measure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/render/FrameTrace.h"
#include "tools/bench/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

struct Run {
    bool ok = false;
    std::string error;
    std::vector<engine::FrameSample> frames;
    double peakRssMb = 0;
};

std::string game() {
    return bench::gameToMeasure(PINWHEEL_GAME);
}

// Runs the game headless with the given renderer and arguments, in a data
// folder of its own, and reads its trace back.
Run play(const std::string& driver, std::vector<std::string> arguments) {
    Run run;
    fs::path folder = fs::temp_directory_path() / ("pinwheel-flow-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string trace = (folder / "frames.txt").string();

    std::vector<std::string> args = {
        game(),          "--headless", "--store",          (folder / "store.db").string(),
        "--frame-times", trace,        "--screenshot-dir", (folder / "shots").string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                          "SDL_RENDER_DRIVER=" + driver,
                                          "XDG_DATA_HOME=" + (folder / "data").string()};
    const std::string out = (folder / "out.txt").string();
    const bench::ChildRun child =
        bench::runChild(args, env, {"SDL_", "XDG_DATA_HOME=", "DISPLAY=", "WAYLAND_DISPLAY="}, out);
    if (!child.started) {
        run.error = "cannot start " + game();
        return run;
    }
    run.peakRssMb = static_cast<double>(child.usage.ru_maxrss) / 1024.0;
    if (!child.succeeded()) {
        run.error = "the game failed: " + bench::childOutput(out);
        return run;
    }
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        engine::FrameSample s;
        if (engine::FrameTrace::parse(line, s)) run.frames.push_back(s);
    }
    fs::remove_all(folder);
    run.ok = !run.frames.empty();
    if (!run.ok) run.error = "no frames in the trace";
    return run;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Flow(benchmark::State& state, const char* driver, int hz) {
    Run run;
    // At 60 Hz as the game runs unasked, so an older build measures too.
    std::vector<std::string> arguments = {"--demo"};
    if (hz != 60) arguments.insert(arguments.end(), {"--frame-rate", std::to_string(hz)});
    for (auto _ : state) run = play(driver, arguments);
    if (!run.ok) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    engine::FrameSummary s = engine::summarize(run.frames);
    // Each scene's largest texture bytes, in the order the scenes came.
    std::map<int, size_t> sceneBytes;
    std::vector<double> washBay;
    std::map<std::string, std::vector<double>> overdraw;
    const double intervalMs = 1000.0 / hz;
    long overInterval = 0;
    for (const engine::FrameSample& f : run.frames) {
        sceneBytes[f.scene] = std::max(sceneBytes[f.scene], f.sceneBytes);
        if (f.shot || f.held) continue;
        overInterval += f.totalMs() > intervalMs;
        if (f.sceneName == "Dress_up") washBay.push_back(f.totalMs());
        overdraw[f.sceneName].push_back(f.overdraw);
    }
    for (const auto& screen : overdraw) {
        state.counters["overdraw_" + screen.first] = median(screen.second);
        state.counters["peak_overdraw_" + screen.first] =
            *std::max_element(screen.second.begin(), screen.second.end());
    }
    size_t twoScenes = 0;
    for (auto it = sceneBytes.begin(); it != sceneBytes.end(); ++it) {
        auto next = std::next(it);
        size_t sum = it->second + (next == sceneBytes.end() ? 0 : next->second);
        twoScenes = std::max(twoScenes, sum);
    }
    state.counters["peak_texture_MB"] = static_cast<double>(s.peakTextureBytes) / 1e6;
    state.counters["two_scenes_MB"] = static_cast<double>(twoScenes) / 1e6;
    state.counters["texture_ratio"] =
        twoScenes ? static_cast<double>(s.peakTextureBytes) / static_cast<double>(twoScenes) : 0;
    state.counters["peak_rss_MB"] = run.peakRssMb;
    state.counters["p50_ms"] = s.p50Ms;
    state.counters["p99_ms"] = s.p99Ms;
    state.counters["longest_ms"] = s.longestMs;
    state.counters["longest_over_median"] = s.p50Ms > 0 ? s.longestMs / s.p50Ms : 0;
    state.counters["over_interval"] = static_cast<double>(overInterval);
    state.counters["held_frames"] = static_cast<double>(s.heldFrames);
    state.counters["peak_overdraw"] = s.peakOverdraw;
    state.counters["longest_frame"] = static_cast<double>(s.longestFrame);
    state.counters["longest_draw_ms"] = s.longestDrawMs;
    state.counters["longest_draw_frame"] = static_cast<double>(s.longestDrawFrame);
    state.counters["largest_upload_MB"] = static_cast<double>(s.largestUploadBytes) / 1e6;
    state.counters["shot_frames"] = static_cast<double>(s.shotFrames);
    state.counters["wash_bay_p50_ms"] = median(washBay);
    state.SetLabel(std::to_string(run.frames.size()) + " frames, " +
                   std::to_string(sceneBytes.size()) + " scenes");
}

void Idle(benchmark::State& state, const char* driver) {
    Run shortRun, longRun;
    for (auto _ : state) {
        shortRun = play(driver, {"--seconds", "10"});
        longRun = play(driver, {"--seconds", "60"});
    }
    if (!shortRun.ok || !longRun.ok) {
        state.SkipWithError((shortRun.error + longRun.error).c_str());
        return;
    }
    state.counters["rss_10s_MB"] = shortRun.peakRssMb;
    state.counters["rss_60s_MB"] = longRun.peakRssMb;
    state.counters["rss_growth"] = longRun.peakRssMb / shortRun.peakRssMb;
}

}  // namespace

BENCHMARK_CAPTURE(Flow, gles2, "opengles2", 60)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Flow, software, "software", 60)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Flow, gles2_120hz, "opengles2", 120)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Flow, software_120hz, "software", 120)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Idle, gles2, "opengles2")->Iterations(1)->Unit(benchmark::kSecond);
